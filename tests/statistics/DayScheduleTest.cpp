/*
 * Checks the month schedule of reminders, from the database rows up to the calendar window. The
 * first tests insert contracts, payments, prospects and picture changes, load a month and compare
 * the days on which a record shows. The later ones open the window, its menu and its list dialog
 * on the same kind of rows, and check that an entry leads to its own record and that the view is
 * rebuilt after an edit or a return to the window. Dates are reckoned from a fixed today, so the
 * expected days never move.
 */
#include "statistics/DaySchedule.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "StatisticsFixture.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "statistics/DayEntriesDialog.h"
#include "statistics/DayScheduleWindow.h"

namespace {

using DaySchedule::Kind;

// Today is 2026-04-15; reminders look ahead 10 days for picture changes and
// putting up, 7 days for expiry.
class DayScheduleTest : public StatisticsFixture {
 protected:
  void SetUp() override {
    StatisticsFixture::SetUp();
    // The parameters are global, so they are saved here and put back in TearDown. The windows are
    // given no look-ahead days by the tests, which is why they are set here; Load passes the same
    // figures itself.
    saved_ = App().para;
    App().para.pictureChangeHintDays = 10;
    App().para.upPictureHintDays = 10;
    App().para.expiryHintDays = 7;
    client_ = Client(QStringLiteral("青禾茶饮"));
  }
  void TearDown() override {
    App().para = saved_;
    StatisticsFixture::TearDown();
  }

  // Adds one instalment of 100 to a contract and returns its id. The collected flag goes into
  // DealStu, where 1 marks it as paid.
  int Item(int contract, double date, int collected = 0) {
    return Row(QStringLiteral("TContractDetailSK"),
               {{"MainID", contract}, {"SKDate", date}, {"SKTotal", 100}, {"DealStu", collected}});
  }
  DaySchedule::Month Load(int month) {
    const auto m = DaySchedule::LoadMonth(f.Db(), 2026, month, {10, 10, 7}, Today());
    EXPECT_TRUE(m.ok) << m.error.toStdString();
    return m;
  }
  // The days of the month on which record id of kind shows.
  static QList<int> DaysOf(const DaySchedule::Month& m, Kind kind, int id) {
    QList<int> days;
    // Keeps the order of the entries, so comparing with an ascending Range also requires that a
    // record's days come in date order and without duplicates.
    for (const auto& e : m.entries)
      if (e.kind == kind && e.recordId == id) days << e.day.day();
    return days;
  }
  static QList<int> Range(int from, int to) {
    QList<int> days;
    for (int d = from; d <= to; ++d) days << d;
    return days;
  }

  Parameters saved_;
  int client_ = 0;
};

TEST_F(DayScheduleTest, OverdueCollectionShowsEveryDayUntilCollected) {
  // Far in the past so that no put-up or expiry entry shows.
  const int contract = Contract(At(D(1, 1)), At(D(1, 31)), {{"ClientID", client_}});
  // Already collected, so it must not pull the start of the range back to 10 March.
  Item(contract, At(D(3, 10)), 1);
  const int overdue = Item(contract, At(D(4, 3), 9));
  // Still open, yet it must not show while the item of 3 April is overdue: the contract appears on
  // days 3 to 15 and not on 20. An overdue item is repeated up to today, the 15th, and no further.
  Item(contract, At(D(4, 20)));
  const int fromMarch = Contract(At(D(1, 1)), At(D(1, 31)), {{"ClientID", client_}});
  // An item overdue since 25 March fills the rest of March and goes on from 1 April to today, so
  // loading April has to look at dates before the month begins.
  Item(fromMarch, At(D(3, 25)));

  auto april = Load(4);
  EXPECT_EQ(DaysOf(april, Kind::Collection, contract), Range(3, 15));
  EXPECT_EQ(DaysOf(april, Kind::Collection, fromMarch), Range(1, 15));
  EXPECT_EQ(DaysOf(Load(3), Kind::Collection, fromMarch), Range(25, 31));
  EXPECT_TRUE(DaysOf(Load(5), Kind::Collection, contract).isEmpty());
  ASSERT_FALSE(april.On(D(4, 3)).empty());
  EXPECT_EQ(april.On(D(4, 3)).front()->text, QStringLiteral("收款:青禾茶饮"));

  // Collected, the next item due shows on its own date only.
  f.Exec("update TContractDetailSK set DealStu = 1 where ID = ?", {overdue});
  // With the overdue item paid, the one of 20 April becomes the next due. It lies after today, so
  // it gives a single entry and no range.
  EXPECT_EQ(DaysOf(Load(4), Kind::Collection, contract), QList<int>{20});
}

TEST_F(DayScheduleTest, EachKindShowsOnItsDay) {
  const int supplier =
      Row(QStringLiteral("TProvider"), {{"ClientName", QStringLiteral("远扬广告")}});
  // A lease payment behaves like a collection: due on the 10th and unpaid, it is repeated until
  // the 15th.
  const int lease = Row(QStringLiteral("TLoan"), {{"BillID", "L1"}, {"ProvID", supplier}});
  Row(QStringLiteral("TLoanDetailZF"), {{"MainID", lease}, {"ZFDate", At(D(4, 10))}});
  const int prospect =
      Row(QStringLiteral("TBuy"),
          {{"Name", QStringLiteral("禾丰食品")}, {"TrackStu", 0}, {"TrackDate", At(D(4, 18), 10)}});
  // A prospect with TrackStu 2 is left out. Its id is not kept, so the list of texts for 18 April
  // further down is what proves its absence.
  Row(QStringLiteral("TBuy"),
      {{"Name", QStringLiteral("已放弃")}, {"TrackStu", 2}, {"TrackDate", At(D(4, 18))}});
  // The expiry reminder stands 7 days before the end, 20 - 7 = 13 April, and on that day alone,
  // although today is already the 15th.
  const int expiring = Contract(At(D(3, 1)), At(D(4, 20)), {{"ClientID", client_}});
  // Its reminder would fall on 14 - 7 = 7 April, but the contract ended before today, so nothing
  // is shown.
  const int ended = Contract(At(D(3, 1)), At(D(4, 14)), {{"ClientID", client_}});
  // Putting up is announced 10 days before the start: 25 - 10 = 15 April.
  const int starting = Contract(At(D(4, 25)), At(D(6, 30)), {{"ClientID", client_}});
  // Announced on 22 - 10 = 12 April. The row carries no client, so the client name expected in the
  // caption has to be found through MainBillID.
  const int change = Row(QStringLiteral("TChgRec"), {{"MainBillID", "C20260001"},
                                                     {"ChgDate", At(D(4, 22))},
                                                     {"ChgContent", QStringLiteral("春季画面")},
                                                     {"DealStu", 0}});
  const int order = Contract(0, 0, {{"BillType", 1}, {"ClientID", client_}});
  Item(order, At(D(4, 16)));
  // Differs from the order above in WasteStu, which must keep its open item off the schedule.
  const int discarded = Contract(0, 0, {{"BillType", 1}, {"WasteStu", 1}});
  Item(discarded, At(D(4, 16)));

  const auto april = Load(4);
  EXPECT_EQ(DaysOf(april, Kind::LeasePayment, lease), Range(10, 15));
  EXPECT_EQ(DaysOf(april, Kind::FollowUp, prospect), QList<int>{18});
  EXPECT_EQ(DaysOf(april, Kind::Expiry, expiring), QList<int>{13});
  EXPECT_TRUE(DaysOf(april, Kind::Expiry, ended).isEmpty());
  EXPECT_EQ(DaysOf(april, Kind::PutUp, starting), QList<int>{15});
  EXPECT_EQ(DaysOf(april, Kind::PictureChange, change), QList<int>{12});
  EXPECT_EQ(DaysOf(april, Kind::Collection, order), QList<int>{16});
  EXPECT_TRUE(DaysOf(april, Kind::Collection, discarded).isEmpty());

  QStringList texts;
  for (const auto* e : april.On(D(4, 18))) texts << e->text;
  EXPECT_EQ(texts, QStringList{QStringLiteral("跟踪顾客:禾丰食品")});
  texts.clear();
  for (const auto* e : april.On(D(4, 12))) texts << e->text;
  // The lease payment overdue since the 10th comes before the picture change, so the order of the
  // kinds within a day is checked as well.
  EXPECT_EQ(texts, (QStringList{QStringLiteral("付款:远扬广告"),
                                QStringLiteral("换画:青禾茶饮:春季画面")}));
}

TEST_F(DayScheduleTest, CalendarPlacesDaysByWeekday) {
  // A weekday takes two columns and its entries stand in the second: with Sunday as 0, the column
  // is 2 * weekday + 1. Wednesday gives 7 and Saturday 13. Rows count from 1, and 31 August 2026,
  // a Monday in the sixth week, lands in column 3, row 6.
  struct Case {
    QDate day;
    QPoint cell;  // entries column, row
  };
  for (const Case& c :
       {Case{D(3, 1), {1, 1}},                          // a Sunday starts March
        Case{D(4, 1), {7, 1}},                          // a Wednesday
        Case{D(4, 4), {13, 1}},                         // Saturday ends the row
        Case{D(4, 5), {1, 2}}, Case{D(8, 1), {13, 1}},  // August starts on a Saturday ...
        Case{D(8, 31), {3, 6}},                         // ... and reaches row 6
        Case{QDate(1976, 4, 1), {9, 1}}}) {
    SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(DayScheduleWindow::EntriesCell(c.day), c.cell);
  }
}

TEST_F(DayScheduleTest, WindowOpensEntriesByRecordAndSteps) {
  const int expiring = Contract(At(D(3, 1)), At(D(4, 20)), {{"ClientID", client_}});
  const int order = Contract(0, 0, {{"BillType", 1}, {"ClientID", client_}});
  Item(order, At(D(4, 13)));
  DayScheduleWindow w;
  ASSERT_TRUE(w.ReadyData());
  const QPoint cell = DayScheduleWindow::EntriesCell(D(4, 13));
  QTableWidgetItem* item = w.calendar->item(cell.y(), cell.x());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("\n需跟踪：1个收款\n收款:青禾茶饮\n"
                                         "\n需跟踪：1个到期\n到期:青禾茶饮\n"));
  const QPoint today = DayScheduleWindow::EntriesCell(Today());
  // The column to the left of the entries belongs to the same day, and today is marked there in
  // blue.
  EXPECT_EQ(w.calendar->item(today.y(), today.x() - 1)->background().color(), QColor(Qt::blue));

  // Each entry opens its own record, whatever its caption says.
  int saves = 0;
  // Stands in for the contract editor: it counts the calls and returns true, as for a saved edit.
  nav.editContract = [&](int) { return ++saves > 0; };
  std::unique_ptr<QMenu> menu(w.EntriesMenu(D(4, 13)));
  ASSERT_EQ(menu->actions().size(), 2);
  menu->actions()[0]->trigger();
  menu->actions()[1]->trigger();
  // The menu follows the order of the cell, collection before expiry. Both captions name the same
  // client, so the ids are what shows that the right contract was opened.
  EXPECT_EQ(nav.calls, (QStringList{QStringLiteral("EditContract(%1)").arg(order),
                                    QStringLiteral("EditContract(%1)").arg(expiring)}));
  EXPECT_EQ(saves, 2);

  // December and January are the months where a step must also change the year, forwards and back.
  w.ShowMonth(2026, 12);
  w.cmdNext->click();
  EXPECT_EQ(w.cmbYear->currentText(), QStringLiteral("2027"));
  EXPECT_EQ(w.cmbMonth->currentText(), QStringLiteral("1"));
  w.cmdPrevious->click();
  EXPECT_EQ(w.cmbYear->currentText(), QStringLiteral("2026"));
  EXPECT_EQ(w.cmbMonth->currentText(), QStringLiteral("12"));
  w.cmdThisMonth->click();
  EXPECT_EQ(w.cmbMonth->currentText(), QStringLiteral("4"));
}

// Four overdue collections on a day stand behind one line and one menu item
// whose list opens each contract; three or fewer are listed one by one.
TEST_F(DayScheduleTest, ManyEntriesOfAKindStandBehindOneLine) {
  QList<int> overdue;
  for (int i = 0; i < 4; ++i) {
    // The four contracts have the same client and dates and thus the same caption; only the id can
    // tell them apart.
    const int contract = Contract(At(D(1, 1)), At(D(1, 31)), {{"ClientID", client_}});
    overdue << contract;
    Item(contract, At(D(4, 2)));
  }
  Row(QStringLiteral("TBuy"),
      {{"Name", QStringLiteral("禾丰食品")}, {"TrackStu", 0}, {"TrackDate", At(D(4, 9))}});
  DayScheduleWindow w;
  ASSERT_TRUE(w.ReadyData());
  const QPoint cell = DayScheduleWindow::EntriesCell(D(4, 9));
  // The heading with the count stays, but the four lines under it are dropped. The single prospect
  // is still written out, so the limit applies to each kind and not to the day as a whole.
  EXPECT_EQ(w.calendar->item(cell.y(), cell.x())->text(),
            QStringLiteral("\n需跟踪：1个顾客\n跟踪顾客:禾丰食品\n\n需跟踪：4个收款\n"));
  std::unique_ptr<QMenu> menu(w.EntriesMenu(D(4, 9)));
  QStringList items;
  for (QAction* a : menu->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("跟踪顾客:禾丰食品"), QStringLiteral("4个收款…")}));

  std::unique_ptr<DayEntriesDialog> list(w.EntriesList(D(4, 9), Kind::Collection));
  ASSERT_TRUE(list->ReadyData());
  EXPECT_EQ(list->windowTitle(), QStringLiteral("2026-04-09 4个收款"));
  ASSERT_EQ(list->Grid()->RowCount(), 4);
  // Collecting the one opened takes it off the list and the day, which then
  // lists the three left one by one.
  nav.editContract = [&](int id) {
    f.Exec("update TContractDetailSK set DealStu = 1 where MainID = ?", {id});
    return true;
  };
  // Picks the third contract, so code that opened the first row whatever was selected would fail.
  ASSERT_TRUE(list->Grid()->LocateId(overdue[2]));
  list->cmdOpen->click();
  EXPECT_EQ(nav.calls, QStringList{QStringLiteral("EditContract(%1)").arg(overdue[2])});
  EXPECT_EQ(list->Grid()->RowCount(), 3);
  // One edit must refresh both the dialog and the calendar behind it. Three collections are within
  // the limit, so their lines return.
  EXPECT_EQ(w.calendar->item(cell.y(), cell.x())->text(),
            QStringLiteral("\n需跟踪：1个顾客\n跟踪顾客:禾丰食品\n"
                           "\n需跟踪：3个收款\n收款:青禾茶饮\n收款:青禾茶饮\n收款:青禾茶饮\n"));
}

TEST_F(DayScheduleTest, SwitchingBackToTheWindowRebuildsTheMonth) {
  QMdiArea area;
  auto* w = new DayScheduleWindow;
  ASSERT_TRUE(w->ReadyData());
  // The sub-window takes over the schedule window, and the area deletes both when it goes out of
  // scope.
  QMdiSubWindow* schedule = area.addSubWindow(w);
  QMdiSubWindow* other = area.addSubWindow(new QWidget);
  area.show();
  area.setActiveSubWindow(schedule);
  Row(QStringLiteral("TBuy"),
      {{"Name", QStringLiteral("禾丰食品")}, {"TrackStu", 0}, {"TrackDate", At(D(4, 9))}});
  // The row was added behind the window's back, so the loaded month does not know it yet. This
  // also proves that the entry found at the end comes from the switch.
  EXPECT_TRUE(w->Entries().On(D(4, 9)).empty());
  // Another window has to become active first; activating the schedule again while it is still the
  // active one would change nothing.
  area.setActiveSubWindow(other);
  area.setActiveSubWindow(schedule);
  EXPECT_EQ(w->Entries().On(D(4, 9)).size(), 1u);
}

}  // namespace
