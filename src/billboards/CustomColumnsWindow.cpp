/*
 * Builds the settings dialog as blocks of rows and moves values between its boxes and
 * CustomColumnStore. The constructor fills the rows with start values, ReadyData replaces them
 * with the stored settings, and SaveData collects them again for the store. ReadyData has to run
 * before a save, since it records in asRead_ the state that the store compares with the table.
 */
#include "billboards/CustomColumnsWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"

namespace {

// Must divide CustomColumns::kCount without remainder: the number of blocks is an integer
// division, 24 / 12 = 2. Left-over columns would get no boxes, and the loops up to kCount in
// ReadyData and SaveData would run past the ends of the lists.
constexpr int kRowsPerColumn = 12;

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

CustomColumnsWindow::CustomColumnsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelfDefDataSet"));
  setWindowTitle(QStringLiteral("自定义数据列设置"));

  auto* hint = new QLabel(
      QStringLiteral(
          "勾选“显示”的列将出现在广告位列表和广告位编辑窗口中，名称为列标题，宽度以像素计。"),
      this);
  hint->setWordWrap(true);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(12);
  // Lets the user type digits only, but also accepts an empty box, which SaveData then fills with
  // the default width.
  const auto* digits =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (int block = 0; block < CustomColumns::kCount / kRowsPerColumn; ++block) {
    // Column numbers start at 1: block 0 covers 1 to 12, block 1 covers 13 to 24.
    const int first = block * kRowsPerColumn + 1;
    auto* box = new QGroupBox(
        QStringLiteral("自定义列 %1 - %2").arg(first).arg(first + kRowsPerColumn - 1), this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->addWidget(Heading(QStringLiteral("列"), box), 0, 0);
    grid->addWidget(Heading(QStringLiteral("名称"), box), 0, 1);
    grid->addWidget(Heading(QStringLiteral("宽度"), box), 0, 2, 1, 2);
    for (int r = 0; r < kRowsPerColumn; ++r) {
      const int n = first + r;
      auto* name = new QLineEdit(box);
      name->setObjectName(QStringLiteral("EditName%1").arg(n));
      // The same limit at which the store cuts names, so a typed name is saved as it appears.
      name->setMaxLength(CustomColumns::kNameLength);
      name->setText(QStringLiteral("自定义%1").arg(n));
      name->setFixedWidth(130);
      auto* width = new QLineEdit(QString::number(CustomColumns::kDefaultWidth), box);
      width->setObjectName(QStringLiteral("EditWidth%1").arg(n));
      width->setValidator(digits);
      width->setMaxLength(4);
      width->setFixedWidth(48);
      width->setAlignment(Qt::AlignRight);
      auto* show = new QCheckBox(QStringLiteral("显示"), box);
      show->setObjectName(QStringLiteral("chkShow%1").arg(n));
      grid->addWidget(new QLabel(QStringLiteral("自定义列%1").arg(n), box), r + 1, 0);
      grid->addWidget(name, r + 1, 1);
      grid->addWidget(width, r + 1, 2);
      grid->addWidget(new QLabel(QStringLiteral("像素"), box), r + 1, 3);
      grid->addWidget(show, r + 1, 4);
      // Appended in ascending n across both blocks, which is what makes index n - 1 belong to
      // column n in the three lists.
      EditName << name;
      EditWidth << width;
      chkShow << show;
    }
    columns->addWidget(box);
  }

  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(this, QStringLiteral("保存(&S)"),
                                                               QStringLiteral("cmdEnsure"), [this] {
                                                                 // IsCancel changes only after a successful save, so
                                                                 // whoever opened the dialog still reads true after a
                                                                 // refused or failed one.
                                                                 if (!SaveData()) return false;
                                                                 IsCancel = false;
                                                                 return true;
                                                               });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  QHBoxLayout* buttons = bar.layout;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(10);
  layout->addWidget(hint);
  layout->addLayout(columns);
  layout->addLayout(buttons);
  InstallEnterAsTab(this);
}

bool CustomColumnsWindow::ReadyData() {
  const CustomColumns s = CustomColumns::Current();
  // Taken before the test of found, so that a missing row is remembered too: if another seat
  // creates it meanwhile, the save is refused. It comes from the store and not from the boxes,
  // whose length limits may shorten a stored text.
  asRead_ = s;
  if (!s.found) return true;
  for (int i = 0; i < CustomColumns::kCount; ++i) {
    EditName[i]->setText(s.field[i].name);
    EditWidth[i]->setText(s.field[i].widthText);
    chkShow[i]->setChecked(s.field[i].show);
  }
  return true;
}

bool CustomColumnsWindow::SaveData() {
  CustomColumns s;
  for (int i = 0; i < CustomColumns::kCount; ++i) {
    // The default goes into the box first and is read from there below, so the user sees the width
    // that gets stored.
    if (EditWidth[i]->text().isEmpty())
      EditWidth[i]->setText(QString::number(CustomColumns::kDefaultWidth));
    s.field[i].show = chkShow[i]->isChecked();
    s.field[i].name = EditName[i]->text();
    s.field[i].widthText = EditWidth[i]->text();
  }
  QString error;
  // Without a database the store is not called and error stays empty. After any failure the boxes
  // and asRead_ keep their contents, so the entries are not lost.
  if (!Db() || !CustomColumnStore(*Db()).Save(&s, &error, &asRead_)) {
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), error);
    return false;
  }
  // Save has normalised s and set its found flag, so it now matches the row. With the old asRead_,
  // a second save from this window would take the first one for another user's change and be
  // refused.
  asRead_ = s;
  return true;
}
