/*
 * Shows the day's counts in a small frameless window, and only when there is something to show.
 * ShowDailySummary reads the counts first and creates the note afterwards, so no empty note
 * appears. The topic buttons know nothing of the windows they open: they look up a menu command by
 * its name in CommandRegistry and run it with the note's parent.
 */
#include "reminders/DailySummaryNote.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "shell/CommandRegistry.h"

namespace {

struct TopicButton {
  const char* caption;  // on two lines
  const char* command;  // the menu entry whose window it opens
};

// In the order of Topic, since the button at index t is enabled by count t. The second text is the
// lookup key and must match the registered name exactly.
const TopicButton kButtons[DailySummary::kTopicCount] = {
    {"收款\n提醒", "合同回款跟踪"},   {"客户\n跟踪", "潜在顾客跟踪"},
    {"空闲\n提醒", "空闲报警"},       {"到期\n提醒", "到期提醒"},
    {"上画\n提醒", "上画提醒"},       {"换画\n提醒", "换画登记提醒"},
    {"付款\n提醒", "付款提醒与登记"},
};

// The command is looked up at the click, not here. It gets the note's parent, because the note
// itself is deleted when closed and should not own the window that opens.
QPushButton* CommandButton(QWidget* parent, const char* caption, const char* command) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setEnabled(false);
  const QString key = QString::fromUtf8(command);
  QObject::connect(b, &QPushButton::clicked, parent, [parent, key] {
    if (const auto* run = CommandRegistry::Find(key)) (*run)(parent->parentWidget());
  });
  return b;
}

bool Registered(const char* command) {
  return CommandRegistry::Find(QString::fromUtf8(command)) != nullptr;
}

}  // namespace

DailySummaryNote::DailySummaryNote(QWidget* parent)
    // A tool window floats above the main window and its lists; a dialog
    // opened later still comes above it. Kept above every window, it covered
    // the save bar of modal editors while they blocked its close button.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmHint"));
  setWindowTitle(QStringLiteral("当日事务提醒"));
  // ShowDailySummary creates the note with new and keeps no pointer, so closing has to free it.
  setAttribute(Qt::WA_DeleteOnClose);
  setToolTip(QStringLiteral("点右上角红色X按钮关闭本提示"));
  setStyleSheet(
      QStringLiteral("DailySummaryNote { background: #FFF8D6; border: 1px solid #C8B560; }"
                     "QPushButton { min-width: 44px; }"));
  // A QWidget subclass needs this to paint the background and border of its style sheet. The
  // selector above matches the class name, so renaming the class would lose them.
  setAttribute(Qt::WA_StyledBackground);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("事务提醒"), this);
  heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
  cmdClose = new QPushButton(QStringLiteral("X"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setToolTip(QStringLiteral("关闭提醒窗口"));
  cmdClose->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold; min-width: 20px;"));
  cmdClose->setFlat(true);
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
  top->addWidget(heading);
  top->addStretch(1);
  top->addWidget(cmdClose);
  layout->addLayout(top);

  lblMessage = new QLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setTextFormat(Qt::PlainText);
  layout->addWidget(lblMessage);

  auto* row = new QGridLayout;
  for (int t = 0; t < DailySummary::kTopicCount; ++t) {
    buttons[t] = CommandButton(this, kButtons[t].caption, kButtons[t].command);
    row->addWidget(buttons[t], 0, t);
  }
  cmdSchedule = CommandButton(this, "日程\n安排", "日程表");
  // No count belongs to this button, so it is set once here and Show leaves it alone. It takes
  // column 7, after the topics in columns 0 to 6.
  cmdSchedule->setEnabled(Registered("日程表"));
  row->addWidget(cmdSchedule, 0, DailySummary::kTopicCount);
  layout->addLayout(row);
}

void DailySummaryNote::Show(const DailySummary::Counts& counts) {
  // Trimming drops the line break after the last line, which would show as an empty line.
  lblMessage->setText(DailySummary::Message(counts).trimmed());
  for (int t = 0; t < DailySummary::kTopicCount; ++t)
    buttons[t]->setEnabled(counts.n[static_cast<size_t>(t)] > 0 && Registered(kButtons[t].command));
  // The position below is worked out from the size, so the size must fit the new text first.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // QRect::right() is one less than the edge, hence the + 1. On a screen 1920 wide starting at
    // 0, a note 400 wide goes to 1919 + 1 - 400 - 5 = 1515, leaving 5 pixels at the right; 30 stay
    // free below.
    move(area.right() + 1 - width() - 5, area.bottom() + 1 - height() - 30);
  }
  show();
}

bool ShowDailySummary(QWidget* parent) {
  Database* db = Db();
  if (!db) return false;
  DailySummary::Counts counts;
  // Read stands first, so AnyDue only sees completely filled counts. The error text is not asked
  // for.
  if (!DailySummary::Read(*db, Dates::CurrentDate(), DailySummary::Horizons::From(App().para),
                          &counts, nullptr) ||
      !counts.AnyDue())
    return false;
  auto* note = new DailySummaryNote(parent);
  note->Show(counts);
  return true;
}

void RegisterDailySummaryCommand() {
  // The result is dropped, so choosing the entry with nothing due shows nothing.
  CommandRegistry::Register(QStringLiteral("弹出综合提醒"),
                            [](QWidget* mainWindow) { ShowDailySummary(mainWindow); });
}
