/*
 * Checks the shared dialogs and the Enter-as-Tab handling with key events, clicks and focus
 * changes. The openers, such as SelectDate and InputNumber, do not return until their dialog is
 * closed, so a test first queues a driver with WhenShown and then calls the opener. The driver
 * runs while the dialog is up, works its fields and closes it; the checks after the call look at
 * the result and at the variables passed in, which carry both the starting and the final values.
 * The wording and unset-date tests build a ScheduleItemDialog directly and need no driver.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "common/ui/DateDialog.h"
#include "common/ui/NumberDialog.h"
#include "common/ui/ScheduleItemDialog.h"
#include "common/ui/UiRoutines.h"
#include "support/QtPrint.h"

namespace {

// Lets the test drive the modal dialog an opener shows. Whatever the driver
// does, the dialog is closed afterwards so that a failing check cannot hang.
template <typename T>
void WhenShown(std::function<void(T&)> drive) {
  // A zero timer fires only when an event loop runs, here the dialog's own, so WhenShown must come
  // before the opener. The driver is captured by value because WhenShown has returned by then.
  QTimer::singleShot(0, [drive] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      ADD_FAILURE() << "no modal dialog of the expected kind";
      // A modal dialog of another kind has to be closed too, or the opener would never return.
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    // The drivers check and use QApplication::focusWidget(), which is null while no window of the
    // program is active.
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    drive(*w);
    if (w->isVisible()) {
      ADD_FAILURE() << "the driver left the dialog open";
      w->reject();
    }
  });
}

// Typed characters, also those QTest cannot name as keys.
void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    // The key code is 0 and the character travels as the event's text, one event for each UTF-16
    // unit.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// Sends Enter to whichever widget has the focus, so a test that calls it repeatedly also proves
// where the focus went.
void PressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

TEST(DateDialogTest, HandsBackTheDateEitherWay) {
  // A default-constructed QLocale is a copy of the current default. It is put back at the end
  // because the default holds for the whole process.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));  // as in the program
  QDate date(2025, 3, 7);
  WhenShown<DateDialog>([](DateDialog& w) {
    EXPECT_EQ(w.windowTitle(), "选择日期");
    EXPECT_EQ(w.MonthCalendar1->selectedDate(), QDate(2025, 3, 7));
    EXPECT_EQ(w.cmdEnsure->text(), "确认(&E)");
    EXPECT_EQ(w.cmdCancel->text(), "取消(&C)");
    w.grab().save(QStringLiteral("/tmp/routines-selectdate.png"));
    w.MonthCalendar1->setSelectedDate(QDate(2025, 4, 18));
    w.cmdEnsure->click();
  });
  EXPECT_TRUE(SelectDate(nullptr, date));
  EXPECT_EQ(date, QDate(2025, 4, 18));

  WhenShown<DateDialog>([](DateDialog& w) {
    w.MonthCalendar1->setSelectedDate(QDate(2025, 5, 1));
    w.cmdCancel->click();
  });
  // Cancel returns false, yet the date has already taken the day picked in the calendar. A caller
  // that wants the old date must keep a copy.
  EXPECT_FALSE(SelectDate(nullptr, date));
  EXPECT_EQ(date, QDate(2025, 5, 1));

  WhenShown<DateDialog>([](DateDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  EXPECT_FALSE(SelectDate(nullptr, date));
  QLocale::setDefault(saved);
}

TEST(NumberDialogTest, PromptMaskAndConfirmedValue) {
  double value = 12.5;
  WhenShown<NumberDialog>([](NumberDialog& w) {
    EXPECT_EQ(w.windowTitle(), "请输入新的销售价格");
    EXPECT_EQ(w.lblPrompt->text(), "请输入新的销售价格");
    EXPECT_EQ(w.EditValue->displayText(), "12.50");
    EXPECT_EQ(w.cmdEnsure->text(), "确认");
    EXPECT_EQ(w.cmdCancel->text(), "取消");
    EXPECT_EQ(QApplication::focusWidget(), w.EditValue);
    w.grab().save(QStringLiteral("/tmp/routines-inputafloat.png"));
    // Typing replaces the whole number; the mask keeps six integer digits.
    QTest::keyClicks(w.EditValue, QStringLiteral("12345678"));
    // No point was typed: the seventh digit passes over it by itself, so 12345678 reads 123456.78.
    EXPECT_EQ(w.EditValue->displayText(), "123456.78");
    w.cmdEnsure->click();
  });
  EXPECT_TRUE(
      InputNumber(QStringLiteral("请输入新的销售价格"), QStringLiteral("999999.99"), value));
  EXPECT_DOUBLE_EQ(value, 123456.78);
}

TEST(NumberDialogTest, EnterConfirmsAndCancelStillHandsBack) {
  double value = 0;
  WhenShown<NumberDialog>([](NumberDialog& w) {
    QTest::keyClicks(w.EditValue, QStringLiteral("7.5"));
    PressEnter();
  });
  EXPECT_TRUE(InputNumber(QStringLiteral("批量修改单价"), QStringLiteral("9999999.99;1;_"), value));
  EXPECT_DOUBLE_EQ(value, 7.5);

  WhenShown<NumberDialog>([](NumberDialog& w) {
    QTest::keyClicks(w.EditValue, QStringLiteral("3"));
    w.cmdCancel->click();
  });
  // As with SelectDate, a cancelled dialog still overwrites the value.
  EXPECT_FALSE(
      InputNumber(QStringLiteral("批量修改单价"), QStringLiteral("9999999.99;1;_"), value));
  EXPECT_DOUBLE_EQ(value, 3);

  // An emptied field reads as 0.
  WhenShown<NumberDialog>([](NumberDialog& w) {
    // One Delete empties the field because the whole number is selected when the dialog opens.
    QTest::keyClick(w.EditValue, Qt::Key_Delete);
    EXPECT_EQ(w.EditValue->displayText(), "");
    w.cmdEnsure->click();
  });
  EXPECT_TRUE(InputNumber(QStringLiteral("批量修改单价"), QStringLiteral("9999999.99;1;_"), value));
  EXPECT_DOUBLE_EQ(value, 0);
}

TEST(NumberDialogTest, WholeNumberMask) {
  double value = 3;
  WhenShown<NumberDialog>([](NumberDialog& w) {
    EXPECT_EQ(w.EditValue->displayText(), "3");
    QTest::keyClicks(w.EditValue, QStringLiteral("12.5"));  // no point in this mask
    // The point is dropped and does not end the number, so 12.5 becomes 125 and not 12.
    EXPECT_EQ(w.EditValue->displayText(), "125");
    w.cmdEnsure->click();
  });
  EXPECT_TRUE(InputNumber(QStringLiteral("请输入新的子位置数"), QStringLiteral("99999"), value));
  EXPECT_DOUBLE_EQ(value, 125);
}

// The texts one use of the dialog must show; the collection wording goes with an empty window
// title.
struct Wording {
  bool collection;
  const char* caption;
  const char* desp;
  const char* date;
  const char* total;
  const char* hint;
};

TEST(ScheduleItemDialogTest, BothWordings) {
  const Wording wordings[] = {
      {false, "新增/修改支付约定", "支付说明", "支付日期", "支付金额",
       "剩余待分解支付金额：1500.50"},
      {true, "", "收款说明", "收款日期", "收款金额", "剩余待分解收款金额：1500.50"},
  };
  for (const Wording& wd : wordings) {
    SCOPED_TRACE(wd.collection ? "collection" : "payment");
    ScheduleItemDialog w;
    // The wording is chosen before SetItem fills in the values; the hint shows both together.
    if (wd.collection) w.UseCollectionWording();
    w.SetItem(QStringLiteral("定金"), QDateTime(QDate(2025, 3, 7), QTime(9, 30)), 500, 1500.5);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(wd.caption));
    EXPECT_EQ(w.lblPayDesp->text(), QString::fromUtf8(wd.desp));
    EXPECT_EQ(w.lblPayDate->text(), QString::fromUtf8(wd.date));
    EXPECT_EQ(w.lblPayTotal->text(), QString::fromUtf8(wd.total));
    EXPECT_EQ(w.lblOpenAmount->text(), QString::fromUtf8(wd.hint));
    EXPECT_EQ(w.cmbPayDesp->currentText(), "定金");
    EXPECT_EQ(w.EditPayTotal->displayText(), "500.00");
    EXPECT_EQ(w.cmdEnsure->text(), "保存(&S)");
    EXPECT_EQ(w.cmdCancel->text(), "取消(&X)");
    EXPECT_EQ(w.cmbPayDesp->count(), 11);
    // Index 10 is the last of the 11 entries, so the count and this text together pin the end of
    // the list.
    EXPECT_EQ(w.cmbPayDesp->itemText(10), "第六期");
    w.grab().save(wd.collection ? QStringLiteral("/tmp/routines-loanpayedit-collection.png")
                                : QStringLiteral("/tmp/routines-loanpayedit-payment.png"));
  }
}

TEST(ScheduleItemDialogTest, EnterWalksTheFieldsAndSaves) {
  QString desp;
  // The odd time of day is deliberate: the driver changes only the date, and 14:35:12 has to
  // survive the edit.
  QDateTime date(QDate(2025, 3, 7), QTime(14, 35, 12));
  double amount = 0;
  WhenShown<ScheduleItemDialog>([](ScheduleItemDialog& w) {
    EXPECT_EQ(QApplication::focusWidget(), w.cmbPayDesp);
    // This text goes beyond the list's last entry, so the box has to accept free text.
    TypeText(w.cmbPayDesp, QStringLiteral("第七期"));
    PressEnter();
    EXPECT_EQ(QApplication::focusWidget(), w.dtPay);
    w.dtPay->setDate(QDate(2025, 6, 30));
    PressEnter();
    EXPECT_EQ(QApplication::focusWidget(), w.EditPayTotal);
    // Lets events queued by the focus change run before typing starts.
    QApplication::processEvents();
    // More than the remaining amount is accepted.
    QTest::keyClicks(w.EditPayTotal, QStringLiteral("2000.5"));
    PressEnter();
    EXPECT_EQ(QApplication::focusWidget(), w.cmdEnsure);
    EXPECT_TRUE(w.isVisible());
    PressEnter();  // a focused button takes Enter: saves
  });
  // Only 100 is left to allot here, while the driver enters 2000.5.
  EXPECT_TRUE(EditCollectionItem(desp, date, amount, 100, nullptr));
  EXPECT_EQ(desp, "第七期");
  EXPECT_EQ(date, QDateTime(QDate(2025, 6, 30), QTime(14, 35, 12)));
  EXPECT_DOUBLE_EQ(amount, 2000.5);
}

TEST(ScheduleItemDialogTest, CancelReturnsFalseAndBlankAmountReadsZero) {
  QString desp = QStringLiteral("尾款");
  QDateTime date(QDate(2025, 3, 7), QTime(9, 0));
  double amount = 800;
  WhenShown<ScheduleItemDialog>([](ScheduleItemDialog& w) {
    EXPECT_EQ(w.windowTitle(), "新增/修改支付约定");
    w.EditPayTotal->clear();
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  EXPECT_FALSE(EditPaymentItem(desp, date, amount, 0, nullptr));
  EXPECT_EQ(desp, "尾款");
  EXPECT_EQ(date, QDateTime(QDate(2025, 3, 7), QTime(9, 0)));
  // The call returned false, but the cleared amount still came back as 0; the two untouched fields
  // came back as they were.
  EXPECT_DOUBLE_EQ(amount, 0);

  // The cancelled run left 0 here. Without a new starting value the last check would pass even if
  // nothing were written.
  amount = 800;
  WhenShown<ScheduleItemDialog>([](ScheduleItemDialog& w) {
    w.EditPayTotal->clear();
    w.cmdEnsure->click();
  });
  EXPECT_TRUE(EditPaymentItem(desp, date, amount, 0, nullptr));
  EXPECT_DOUBLE_EQ(amount, 0);
}

TEST(ScheduleItemDialogTest, UnsetDateComesBackUnset) {
  ScheduleItemDialog w;
  w.SetItem(QString(), QDateTime(), 0, 0);
  // A null date-time comes back as this valid one, so callers must compare with day 0 and not rely
  // on isValid().
  EXPECT_EQ(w.PayDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));  // day number 0
}

TEST(EnterAsTab, MultiLineEditorsKeepEnterUnlessCtrl) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* memo = new QPlainTextEdit(&window);
  auto* last = new QLineEdit(&window);
  auto* hidden = new QLineEdit(&window);
  hidden->hide();
  auto* disabled = new QLineEdit(&window);
  disabled->setEnabled(false);
  layout->addWidget(first);
  layout->addWidget(memo);
  layout->addWidget(hidden);
  layout->addWidget(disabled);
  layout->addWidget(last);
  // The hidden and the disabled field are put between memo and last, so that leaving the memo has
  // to skip both.
  QWidget::setTabOrder(first, memo);
  QWidget::setTabOrder(memo, hidden);
  QWidget::setTabOrder(hidden, disabled);
  QWidget::setTabOrder(disabled, last);
  InstallEnterAsTab(&window);
  window.show();
  window.activateWindow();
  // Without an active window each focus check below would fail for the wrong reason, so the test
  // stops here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  first->setFocus();
  QTest::keyClick(first, Qt::Key_Enter);  // the keypad key too
  EXPECT_EQ(QApplication::focusWidget(), memo);
  TypeText(memo, QStringLiteral("甲"));
  // Plain Enter stays in the memo and breaks the line; only Ctrl+Enter moves on, and it must leave
  // the text as it is.
  QTest::keyClick(memo, Qt::Key_Return);
  TypeText(memo, QStringLiteral("乙"));
  EXPECT_EQ(memo->toPlainText(), "甲\n乙");
  QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(memo->toPlainText(), "甲\n乙");
  EXPECT_EQ(QApplication::focusWidget(), last);  // hidden and disabled ones are passed over
  QTest::keyClick(last, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), first);  // round to the first again
}

}  // namespace
