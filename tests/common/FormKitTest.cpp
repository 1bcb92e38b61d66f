#include "common/ui/FormKit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/UiRoutines.h"

namespace {

using namespace FormKit;

// Where a widget sits in the grid: row, column, column span.
struct Cell {
  int row = -1, column = -1, span = 0;
  bool operator==(const Cell&) const = default;
};
Cell CellOf(QGridLayout* grid, QWidget* w) {
  const int i = grid->indexOf(w);
  if (i < 0) return {};
  int row, column, rowSpan, columnSpan;
  grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
  return {row, column, columnSpan};
}

TEST(FormKitTest, FormGridFillsLinesAndWrapsWhatDoesNotFit) {
  QWidget owner;
  auto* a = LineEdit(&owner, "a");
  auto* b = LineEdit(&owner, "b");
  auto* wide = LineEdit(&owner, "wide");
  auto* c = LineEdit(&owner, "c");
  auto* after = LineEdit(&owner, "after");
  auto* memo = Memo(&owner, "memo", 100);
  FormGrid form(&owner, 2);
  form.Required("名称：", a).Field("简码：", b);  // one line
  form.Field("单独：", c);                        // half a line ...
  form.Field("地址：", wide, 2);                  // ... so the wide field starts the next
  form.Field("其后：", after).NextLine();
  form.Field("备注：", memo, 2);
  QGridLayout* g = form.Layout();

  EXPECT_EQ(CellOf(g, a), (Cell{0, 1, 1}));
  EXPECT_EQ(CellOf(g, b), (Cell{0, 3, 1}));
  EXPECT_EQ(CellOf(g, c), (Cell{1, 1, 1}));
  EXPECT_EQ(CellOf(g, wide), (Cell{2, 1, 3}));
  EXPECT_EQ(CellOf(g, after), (Cell{3, 1, 1}));
  EXPECT_EQ(CellOf(g, memo), (Cell{4, 1, 3}));

  // Each label sits left of its field, points at it and is right-aligned; the
  // memo's label stays at the top of the memo.
  for (QWidget* field : {static_cast<QWidget*>(a), static_cast<QWidget*>(memo)}) {
    const Cell cell = CellOf(g, field);
    auto* label = qobject_cast<QLabel*>(g->itemAtPosition(cell.row, cell.column - 1)->widget());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->buddy(), field);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
  }
  auto* memoLabel = qobject_cast<QLabel*>(g->itemAtPosition(4, 0)->widget());
  EXPECT_TRUE(memoLabel->alignment() & Qt::AlignTop);
  EXPECT_TRUE(qobject_cast<QLabel*>(g->itemAtPosition(0, 0)->widget())->text().contains("*"));
}

TEST(FormKitTest, TextLimitsHoldForTypingAndPastingButNotForStoredValues) {
  QWidget owner;
  QLineEdit* edit = LineEdit(&owner, "edit", 5);
  QTest::keyClicks(edit, "abcdefgh");
  EXPECT_EQ(edit->text(), "abcde");

  // A longer stored value is shown whole, so that saving untouched keeps it ...
  SetStoredText(edit, "0123456789");
  EXPECT_EQ(edit->text(), "0123456789");
  // ... and a short one brings the limit back.
  SetStoredText(edit, "ab");
  QTest::keyClicks(edit, "cdefgh");
  EXPECT_EQ(edit->text(), "abcde");

  QPlainTextEdit* memo = Memo(&owner, "memo", 4);
  memo->insertPlainText("第一行\n第二行");  // as a paste arrives
  EXPECT_EQ(memo->toPlainText(), "第一行\n");

  QLineEdit* number = NumberBox(&owner, "number", 3, 2);
  QTest::keyClicks(number, "12345.678");
  EXPECT_EQ(number->text(), "123.67");
}

TEST(FormKitTest, ChoiceListFallsBackToItsFirstEntry) {
  QWidget owner;
  QComboBox* list = ChoiceList(&owner, "list", {"一", "二", "三"});
  for (const auto& [stored, shown] : {std::pair{2, 2}, {3, 0}, {-1, 0}}) {
    SelectEntry(list, stored);
    EXPECT_EQ(list->currentIndex(), shown) << stored;
  }
}

TEST(FormKitTest, SaveCancelBarClosesOnlyAfterASuccessfulSave) {
  QDialog dialog;
  QLineEdit* field = LineEdit(&dialog, "field");
  bool saveSucceeds = false;
  int saves = 0;
  const SaveCancelBar bar = AddSaveCancelBar(&dialog, "确认(&E)", "cmdEnsure", [&] {
    ++saves;
    return saveSucceeds;
  });
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(field);
  layout->addLayout(bar.layout);
  EXPECT_EQ(bar.save->objectName(), "cmdEnsure");
  EXPECT_EQ(bar.cancel->objectName(), "cmdCancel");
  EXPECT_EQ(bar.cancel->text(), "取消(&X)");

  int result = -1;
  QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
  dialog.show();

  // Enter in a field never saves: neither button is a default button.
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(saves, 0);

  bar.save->click();  // refused: the dialog stays
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(dialog.isVisible());
  saveSucceeds = true;
  bar.save->click();
  EXPECT_EQ(result, QDialog::Accepted);

  dialog.show();
  bar.cancel->click();
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(saves, 2);
}

}  // namespace
