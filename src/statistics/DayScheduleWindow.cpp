/*
 * Draws a month as a calendar in which each weekday has two columns, a narrow one for the date and
 * a wide one for the entries. ReadyData is the centre: it reads the chosen year and month, loads
 * month_ and redraws the cells, and month changes, refreshing, saved records and returning to the
 * window lead to it. Clicking a day's entries opens a menu built from month_, which opens records
 * directly or through a list dialog. EntriesCell and CellDay convert between days and cells and
 * must stay each other's inverse.
 */
#include "statistics/DayScheduleWindow.h"

#include <QMdiSubWindow>

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "billboards/BillboardStatusWindow.h"
#include "common/AppState.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "statistics/DayEntriesDialog.h"

using namespace FormKit;
using DaySchedule::Entry;
using DaySchedule::Kind;

namespace {

// Seven weekdays with two columns each.
constexpr int kColumns = 14;
// The weekday header and six weeks, the most a month can touch: 31 days starting on a Saturday
// need all six.
constexpr int kRows = 7;
constexpr int kYearsAround = 50;
// The light orange of a day with entries (stored colour value 10339837, BGR).
const QColor kEntriesColour(0xFD, 0xC6, 0x9D);

// Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0, the first column.
int Weekday(const QDate& day) { return day.dayOfWeek() % 7; }  // 0 Sunday .. 6 Saturday

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment, int pointSize) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment);
  // Enabled only, so a cell can be clicked but neither selected nor edited.
  item->setFlags(Qt::ItemIsEnabled);
  QFont font = item->font();
  font.setPointSize(pointSize);
  item->setFont(font);
  return item;
}

}  // namespace

DayScheduleWindow::DayScheduleWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmRCTable"));
  setWindowTitle(QStringLiteral("日程表"));

  const QDate today = Dates::CurrentDate();
  cmbYear = new QComboBox(this);
  cmbYear->setObjectName(QStringLiteral("cmbYear"));
  for (int y = today.year() - kYearsAround; y <= today.year() + kYearsAround; ++y)
    cmbYear->addItem(QString::number(y), y);
  cmbMonth = new QComboBox(this);
  cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
  for (int m = 1; m <= 12; ++m) cmbMonth->addItem(QString::number(m), m);
  cmdPrevious = Button(this, "前一月", "cmdPrevious");
  cmdNext = Button(this, "下一月", "cmdNext");
  cmdThisMonth = Button(this, "本月", "cmdThisMonth");
  cmdRefresh = Button(this, "刷新", "cmdRefresh");
  cmdExit = Button(this, "退出(&X)", "cmdExit");
  auto* top = new QHBoxLayout;
  top->addWidget(cmbYear);
  top->addWidget(new QLabel(QStringLiteral("年"), this));
  top->addWidget(cmbMonth);
  top->addWidget(new QLabel(QStringLiteral("月"), this));
  top->addSpacing(12);
  for (QPushButton* b : {cmdPrevious, cmdNext, cmdThisMonth, cmdRefresh, cmdExit})
    top->addWidget(b);
  top->addStretch();

  calendar = new QTableWidget(kRows, kColumns, this);
  calendar->setObjectName(QStringLiteral("calendar"));
  calendar->horizontalHeader()->hide();
  calendar->verticalHeader()->hide();
  calendar->setSelectionMode(QAbstractItemView::NoSelection);
  calendar->setEditTriggers(QAbstractItemView::NoEditTriggers);
  calendar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  calendar->setWordWrap(true);
  calendar->setTextElideMode(Qt::ElideNone);
  // The cells are sized from the viewport, so its own resize events are the ones to watch.
  calendar->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(calendar, 1);

  {
    const QSignalBlocker quietYear(cmbYear), quietMonth(cmbMonth);
    cmbYear->setCurrentIndex(cmbYear->findData(today.year()));
    cmbMonth->setCurrentIndex(today.month() - 1);
  }
  connect(cmbYear, &QComboBox::currentIndexChanged, this, [this] { ReadyData(); });
  connect(cmbMonth, &QComboBox::currentIndexChanged, this, [this] { ReadyData(); });
  connect(cmdPrevious, &QPushButton::clicked, this, [this] { StepMonth(-1); });
  connect(cmdNext, &QPushButton::clicked, this, [this] { StepMonth(1); });
  connect(cmdThisMonth, &QPushButton::clicked, this, [this] {
    const QDate t = Dates::CurrentDate();
    ShowMonth(t.year(), t.month());
  });
  connect(cmdRefresh, &QPushButton::clicked, this, [this] { ReadyData(); });
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
  connect(calendar, &QTableWidget::cellClicked, this, [this](int row, int column) {
    const QDate day = CellDay(row, column);
    // Even columns hold the dates; only the entries column of a day that has entries opens a menu.
    if (!day.isValid() || column % 2 == 0 || month_.On(day).empty()) return;
    std::unique_ptr<QMenu> menu(EntriesMenu(day));
    menu->exec(QCursor::pos());
  });
  resize(sizeHint());
}

// The cell of a day's entries as x = column, y = row; the date sits one column to the left. For 15
// March 2024, a Friday in a month that starts on a Friday: row 1 + (5 + 14) / 7 = 3, column 2 * 5
// + 1 = 11.
QPoint DayScheduleWindow::EntriesCell(const QDate& day) {
  const QDate first(day.year(), day.month(), 1);
  const int row = 1 + (Weekday(first) + day.day() - 1) / 7;
  return QPoint(2 * Weekday(day) + 1, row);
}

// Gives the day for either of its two columns, and an invalid date for the header, for cells
// outside the month and before the first load. In March 2024, row 3 and column 11 give index 2 * 7
// + 5 - 5 = 14, which is the 15th.
QDate DayScheduleWindow::CellDay(int row, int column) const {
  if (row < 1 || year_ == 0) return {};
  const QDate first(year_, monthNumber_, 1);
  const int index = (row - 1) * 7 + column / 2 - Weekday(first);
  const QDate day = first.addDays(index);
  return index >= 0 && day.month() == monthNumber_ ? day : QDate();
}

void DayScheduleWindow::StepMonth(int months) {
  // Counts from the month on display and lets addMonths cross the year: one month after December
  // 2024 is January 2025. Before the first load the current year and January stand in.
  const QDate day =
      QDate(year_ ? year_ : Dates::CurrentDate().year(), monthNumber_ ? monthNumber_ : 1, 1)
          .addMonths(months);
  ShowMonth(day.year(), day.month());
}

void DayScheduleWindow::ShowMonth(int year, int month) {
  const int yearIndex = cmbYear->findData(year);
  if (yearIndex < 0) return;  // outside the years offered
  {
    // Each box reloads the calendar when it changes. Blocking both gives one load below instead of
    // two, the first of them for a mix of the old and new month.
    const QSignalBlocker quietYear(cmbYear), quietMonth(cmbMonth);
    cmbYear->setCurrentIndex(yearIndex);
    cmbMonth->setCurrentIndex(month - 1);
  }
  ReadyData();
}

// Returns false only when the schedule could not be read; without a database the calendar is drawn
// with no entries and the result is true.
bool DayScheduleWindow::ReadyData() {
  leftSinceLoad_ = false;
  // Kept apart from the boxes so that CellDay works with the month that is drawn.
  year_ = cmbYear->currentData().toInt();
  monthNumber_ = cmbMonth->currentData().toInt();
  const QDate today = Dates::CurrentDate();
  // Destroys the old entries, so pointers from earlier On or Groups calls must not be used past
  // this point.
  month_ = {};
  bool ok = true;
  if (Db()) {
    const Parameters& para = App().para;
    month_ = DaySchedule::LoadMonth(
        Db()->Connection(), year_, monthNumber_,
        {para.pictureChangeHintDays, para.upPictureHintDays, para.expiryHintDays}, today);
    // A read error leaves the days empty, as an empty month.
    ok = month_.ok;
  }

  // Removes the weekday header too, which is why it is written again below.
  calendar->clearContents();
  static const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                          "星期四", "星期五", "星期六"};
  for (int w = 0; w < 7; ++w)
    calendar->setItem(0, 2 * w + 1, Cell(QString::fromUtf8(kWeekdays[w]), Qt::AlignCenter, 16));

  const QDate first(year_, monthNumber_, 1);
  // Ends when adding a day leads into the next month, so month lengths need no table.
  for (QDate day = first; day.month() == monthNumber_; day = day.addDays(1)) {
    const QPoint at = EntriesCell(day);
    // Centred in the cell rather than framed by line breaks, which would push
    // the number out of a short row.
    auto* date = Cell(QString::number(day.day()), Qt::AlignCenter, 23);
    if (day == today) {
      date->setBackground(Qt::blue);
      date->setForeground(Qt::red);
      QFont bold = date->font();
      bold.setBold(true);
      date->setFont(bold);
    }
    calendar->setItem(at.y(), at.x() - 1, date);

    const std::vector<DaySchedule::DayGroup> groups = month_.Groups(day);
    if (groups.empty()) continue;
    QString text;
    for (const DaySchedule::DayGroup& group : groups) {
      text += QStringLiteral("\n") + group.CountText() + QStringLiteral("\n");
      // A larger group shows just its count line; the click menu leads to its entries.
      if (group.Listed())
        for (const Entry* e : group.entries) text += e->text + QStringLiteral("\n");
    }
    auto* cell = Cell(text, Qt::AlignLeft | Qt::AlignTop, font().pointSize());
    cell->setBackground(kEntriesColour);
    // The full text, as a short row may cut it off in the cell.
    cell->setToolTip(text.trimmed());
    calendar->setItem(at.y(), at.x(), cell);
  }
  FitCells();
  return ok;
}

// One action for each entry of a small group, and one that opens a list for a larger group. The
// caller deletes the menu; the window as parent is only a fallback.
QMenu* DayScheduleWindow::EntriesMenu(const QDate& day) {
  auto* menu = new QMenu(this);
  for (const DaySchedule::DayGroup& group : month_.Groups(day)) {
    if (!group.Listed()) {
      const Kind kind = group.kind;
      menu->addAction(
          QStringLiteral("%1%2…").arg(group.entries.size()).arg(DaySchedule::CountLabel(kind)),
          this, [this, day, kind] {
            std::unique_ptr<DayEntriesDialog> list(EntriesList(day, kind));
            list->ReadyData();
            list->exec();
          });
      continue;
    }
    for (const Entry* e : group.entries) {
      // Copied, since the action runs later and its ReadyData call replaces the entries that e
      // points into.
      const Entry entry = *e;
      menu->addAction(entry.text, this, [this, entry] {
        if (OpenEntry(entry)) ReadyData();
      });
    }
  }
  return menu;
}

// The caller owns the dialog. It gets two callbacks: current picks the entries of the day and kind
// out of month_ at the time of the call, and open opens a record.
DayEntriesDialog* DayScheduleWindow::EntriesList(const QDate& day, Kind kind) {
  auto current = [this, day, kind] {
    std::vector<Entry> entries;
    for (const Entry* e : month_.On(day))
      if (e->kind == kind) entries.push_back(*e);
    return entries;
  };
  auto open = [this](const Entry& entry) {
    const bool saved = OpenEntry(entry);
    // Reload before returning: on true the dialog lists its entries again through current, which
    // must already find the new month_.
    if (saved) ReadyData();
    return saved;
  };
  // The count is taken once, so the title keeps it even if the list gets shorter.
  const QString caption = QStringLiteral("%1 %2%3")
                              .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                              .arg(current().size())
                              .arg(DaySchedule::CountLabel(kind));
  return new DayEntriesDialog(this, caption, current, open);
}

// True is taken by the callers as saved and makes them reload the month.
bool DayScheduleWindow::OpenEntry(const Entry& entry) {
  switch (entry.kind) {
    case Kind::FollowUp:
      return Nav().EditProspect(this, entry.recordId);
    case Kind::Collection:
    case Kind::PutUp:
    case Kind::Expiry:
      // Production orders have collections too; the navigator opens each
      // record of TContract in the editor of its kind.
      return Nav().EditContract(this, entry.recordId);
    case Kind::LeasePayment:
      return Nav().EditLease(this, entry.recordId);
    case Kind::PictureChange:
      return Nav().EditPictureChange(this, entry.recordId);
  }
  return false;
}

void DayScheduleWindow::FitCells() {
  const int width = calendar->viewport()->width();
  // A quarter of a weekday's width goes to the date and three quarters to the entries. A viewport
  // of 1099 pixels gives (1092 / 7) / 4 = 39, so columns of 39 and 117.
  const int x = ((width - 7) / 7) / 4;
  for (int c = 0; c < kColumns; ++c) calendar->setColumnWidth(c, c % 2 == 0 ? x : 3 * x);
  calendar->setRowHeight(0, 30);
  // Six equal weeks share what the header leaves: a height of 640 gives 600 / 6 = 100 each. Below
  // 20 the rows stop shrinking and the calendar scrolls vertically.
  const int rowHeight = std::max(20, (calendar->viewport()->height() - 40) / 6);
  for (int r = 1; r < kRows; ++r) calendar->setRowHeight(r, rowHeight);
}

// Switching back to the schedule shows what was entered elsewhere meanwhile,
// as "刷新" does.
void DayScheduleWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // A window can be shown many times; the flag keeps the connection to one, as a second would run
  // the handler twice. Outside an MDI subwindow there is no activation to follow.
  if (!sub || watchingActivation_) return;
  watchingActivation_ = true;
  connect(sub, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            const bool was = before & Qt::WindowActive, is = now & Qt::WindowActive;
            // Only a real change of the active state counts, since the signal also comes for
            // minimizing or maximizing. Returning reloads only if the window was left after the
            // last load, and ReadyData clears the mark.
            if (was && !is) leftSinceLoad_ = true;
            if (!was && is && leftSinceLoad_) ReadyData();
          });
}

QSize DayScheduleWindow::sizeHint() const { return ChildSize({1100, 720}); }

// The cells follow the calendar's own size, which the layout sets after the
// window's.
bool DayScheduleWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == calendar->viewport() && e->type() == QEvent::Resize) FitCells();
  // The event is passed on, so the table still handles its own resize.
  return QWidget::eventFilter(watched, e);
}

void ShowDaySchedule() { OpenChild<DayScheduleWindow>(); }
