/*
 * Two billboard lists share one base class here. It builds the filter bar, the row commands and
 * the grid, and the Kind given to its constructor picks the captions, the date column and the
 * query. A change in the filter bar runs the panel's query, which BuildQuery makes from the
 * filters of that moment; the grid's signals then set the buttons through the virtual
 * UpdateCommands. The detail, contract and schedule commands work on the billboard in ID, while
 * marking works on the contract in ContractID.
 */
#include "reminders/BoardReminderWindow.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardStore.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/reports/Report.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "reminders/InstallerList.h"
#include "reminders/ReminderStore.h"

// Leaves the layout and the window size to the subclass constructors, so that they can add their
// own commands first. The signal handlers below call the virtual UpdateCommands when they run, so
// on a finished window they reach the subclass's version.
BoardReminderWindow::BoardReminderWindow(Kind kind, QWidget* parent)
    : ListWindow(parent), kind_(kind) {
  const bool up = kind == Kind::UpPicture;
  setObjectName(up ? QStringLiteral("frmSHHint") : QStringLiteral("frmDQHint"));
  setWindowTitle(up ? QStringLiteral("上画提醒") : QStringLiteral("广告牌到期提醒"));

  ListPanel* p = Panel();
  using Box = BillboardFilterBar::Box;
  filterBar = new BillboardFilterBar({{Box::Code, QStringLiteral("编码")},
                                      {Box::Place, QStringLiteral("位置")},
                                      {Box::Type, QStringLiteral("类型")},
                                      {Box::Style, QStringLiteral("样式")},
                                      {Box::Size, QStringLiteral("尺寸")},
                                      {Box::Salesperson, QStringLiteral("业务员")},
                                      {Box::Position, QStringLiteral("方位")},
                                      {Box::Route, QStringLiteral("线路")}},
                                     p);
  filterBar->PlaceIn(p);
  connect(filterBar, &BillboardFilterBar::Changed, p, &ListPanel::RunQuery);
  p->SetReadErrorText(QString());  // an empty list, no message

  cmdDetail = p->AddCommand(QStringLiteral("广告位详情"), [this] { ShowDetail(); });
  cmdContract = p->AddCommand(QStringLiteral("广告位最新合同"), [this] { ShowLatestContract(); });
  cmdSchedule = p->AddCommand(QStringLiteral("广告位发布排期状态"), [this] { ShowSchedule(); });
  cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
  cmdContract->setObjectName(QStringLiteral("cmdContract"));
  cmdSchedule->setObjectName(QStringLiteral("cmdSchedule"));
  p->cmdPrint->hide();  // the list's print preview is in its menu

  DataGrid* g = Grid();
  g->setObjectName(QStringLiteral("DBGridEh1"));
  // ContractID has no column here, yet CurrentContractId reads it from the row by name, so the
  // query has to deliver that field as well.
  g->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("ClassCode", QStringLiteral("分类编码")).Hidden(),
      GridColumn("GGPCode", QStringLiteral("广告位编码"), 90).FooterText(QStringLiteral("合计")),
      GridColumn("AreaClass", QStringLiteral("所属区域"), 80).FooterCount(QStringLiteral("0条")),
      GridColumn("GGPName", up ? QStringLiteral("广告牌名称") : QStringLiteral("广告位名称"), 150),
      GridColumn("Address", QStringLiteral("广告位地址"), 180),
      GridColumn("DPosition", QStringLiteral("方位"), 50),
      GridColumn("DRoute", QStringLiteral("线路"), 70),
      GridColumn("MideaType", QStringLiteral("分类"), 70),
      GridColumn("MideaStyle", QStringLiteral("样式"), 70),
      GridColumn("Size", QStringLiteral("规格尺寸"), 70),
      GridColumn("Price", QStringLiteral("价格(月)"), 76).Format(QStringLiteral("0.00")).Hidden(),
      GridColumn("UseStu", QStringLiteral("启用状态")).Hidden(),
      up ? GridColumn("PubStart", QStringLiteral("上画时间"), 80)
               .Format(QStringLiteral("yyyy-MM-dd"))
         : GridColumn("PubEnd", QStringLiteral("到期时间"), 80)
               .Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn("BillID", QStringLiteral("合同号"), 120),
      GridColumn("ClientName", QStringLiteral("合同顾客"), 140),
      GridColumn("PubContent", QStringLiteral("发布内容"), 160),
  });
  connect(g, &DataGrid::CurrentRowChanged, this, [this] { UpdateCommands(); });
  // A reload can change the number of rows, on which the print command of the up-picture window
  // depends, so following the current row alone would not be enough.
  connect(g, &DataGrid::Reloaded, this, [this] { UpdateCommands(); });
  connect(g, &DataGrid::RowActivated, this, [this] { ShowSchedule(); });
}

QSize BoardReminderWindow::sizeHint() const { return ChildSize({1130, 680}); }

void BoardReminderWindow::UpdateCommands() {
  const bool row = Grid()->HasCurrentRow();
  for (QPushButton* b : {cmdDetail, cmdSchedule}) b->setEnabled(row);
  EnableIfOffered(cmdContract, Navigator::Destination::Contracts, row);
}

// False means that there is no database. The suggestions are filled in before the base class loads
// the list.
bool BoardReminderWindow::ReadyData() {
  if (!Db()) return false;
  filterBar->SetSuggestions(BillboardStore(*Db()).FilterSuggestions());
  UpdateCommands();
  // Its outcome does not change the result, so true does not tell that the list could be read.
  ListWindow::ReadyData();
  return true;
}

BillboardFilter BoardReminderWindow::CurrentFilters() const { return filterBar->Filter(); }

// A missing or non-numeric value becomes 0 through toInt, which MarkPicturesUp takes as "no
// contract".
int BoardReminderWindow::CurrentContractId() const {
  return Grid()->CurrentValue(QStringLiteral("ContractID")).toInt();
}

GridQuery BoardReminderWindow::BuildQuery() {
  // The reminder days are taken from the parameters at each query, so a changed value counts from
  // the next run on.
  const Parameters& para = App().para;
  return kind_ == Kind::UpPicture
             ? ReminderStore::UpPictureQuery(CurrentFilters(), para.upPictureHintDays)
             : ReminderStore::ExpiryQuery(CurrentFilters(), para.expiryHintDays);
}

void BoardReminderWindow::ShowDetail() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().EditBillboard(this, id);
}

void BoardReminderWindow::ShowLatestContract() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().ShowLatestContract(this, id);
}

// Activating a row also leads here, past the enabled state of the button, so the id is checked
// again; 0 or less opens nothing.
void BoardReminderWindow::ShowSchedule() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().ShowScheduleChart(this, id);
}

// ---------------------------------------------------------------- up-picture

UpPictureRemindersWindow::UpPictureRemindersWindow(QWidget* parent)
    : BoardReminderWindow(Kind::UpPicture, parent) {
  ListPanel* p = Panel();
  cmdMarkUp = p->AddCommand(QStringLiteral("上画执行"), [this] { MarkPicturesUp(true); });
  cmdUndoMark = p->AddCommand(QStringLiteral("撤消执行"), [this] { MarkPicturesUp(false); });
  cmdPrintList = p->AddCommand(QStringLiteral("打印"), [this] { PrintInstallerList(); });
  cmdMarkUp->setObjectName(QStringLiteral("cmdMarkUp"));
  cmdUndoMark->setObjectName(QStringLiteral("cmdUndoMark"));
  cmdPrintList->setObjectName(QStringLiteral("cmdPrintList"));
  p->LoadLayout();
  resize(sizeHint());
}

void UpPictureRemindersWindow::UpdateCommands() {
  BoardReminderWindow::UpdateCommands();
  const bool row = Grid()->HasCurrentRow();
  cmdMarkUp->setEnabled(row);
  cmdUndoMark->setEnabled(row);
  // Printing needs rows but no current row. The flag matters because grid signals can call this
  // while a list is being prepared and would otherwise enable the button again.
  cmdPrintList->setEnabled(!printing_ && Grid()->RowCount() > 0);
}

void UpPictureRemindersWindow::MarkPicturesUp(bool up) {
  // Taken before the question is asked, so the answer applies to the row the user saw. The
  // contract's id is passed on, not the board's, which is why the question speaks of the
  // contract's other boards too.
  const int contractId = CurrentContractId();
  if (contractId <= 0 || !Db()) return;
  const QString question =
      up ? QStringLiteral(
               "您确认选定广告位，以及所属合同的其他广告位都已经上画完成吗？\n"
               "确认上画执行完成后，该合同的广告位将不再进入上画提醒！")
         : QStringLiteral("您确认选定广告位，以及所属合同的其他广告位都撤消上画完成状态吗？");
  if (!Prompt().Confirm(this, question)) return;
  QString error;
  if (!ReminderStore(*Db()).SetPicturesUp(contractId, up, &error))
    ShowError(this, QStringLiteral("存储数据发生错误！\n") + error);
  // Runs after a failed write as well, so the list is read afresh in either case.
  Panel()->RunQuery();
}

void UpPictureRemindersWindow::PrintInstallerList() {
  if (printing_ || !Db()) return;
  DataGrid* g = Grid();
  const int count = g->RowCount();
  if (count == 0) return;
  // Set only after the checks above, since their returns would leave it on. Each way out from here
  // on must clear it and call UpdateCommands, or printing stays disabled for this window.
  printing_ = true;
  UpdateCommands();

  QList<int> boardIds;
  // Entry r belongs to grid row r, which the loop below relies on. A board listed under two
  // contracts is in here twice, and both rows find the same picture by its id.
  for (int r = 0; r < count; ++r) boardIds << g->Value(r, QStringLiteral("ID")).toInt();
  QHash<int, QString> pictures;
  ReminderStore(*Db()).FirstPictures(boardIds, &pictures);  // no picture: rows print without

  // Reading and scaling the pictures takes a while on a long list.
  QProgressDialog progress(QStringLiteral("正在准备上画清单…"), QStringLiteral("取消"), 0, count,
                           this);
  // A modal QProgressDialog handles waiting events in setValue, so a click on cancel gets through
  // during the loop. It also blocks user input to this window while its rows are being read.
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  ReportDataSet rows;
  bool cancelled = false;
  for (int r = 0; r < count && !cancelled; ++r) {
    const QString file = pictures.value(boardIds[r]);
    QImage picture;
    // Without a picture name, or when the file is missing or cannot be loaded, the image stays
    // null and the row is still added.
    if (!file.isEmpty()) {
      const QString path = AttachmentFiles::PathOf(file, Db());
      if (QFileInfo(path).isFile()) picture.load(path);
    }
    rows.rows << InstallerList::Row(g->RowValues(r), picture);
    // With three rows the values are 1, 2 and 3, the last being the maximum. The cancel state is
    // read right after this call because the call is what lets the click in.
    progress.setValue(r + 1);
    cancelled = progress.wasCanceled();
  }
  // Closing a QProgressDialog counts as cancelling it, so the code below tests the local flag and
  // not wasCanceled.
  progress.close();

  // A cancelled run prints nothing, not even the rows already prepared.
  if (!cancelled) {
    Report rpt;
    if (rpt.Load(QStringLiteral("ML.RAV"), this)) {
      rpt.SetDataSet(QStringLiteral("RvDataSetConnection1"), rows);
      rpt.Run(this);
    }
  }
  printing_ = false;
  UpdateCommands();
}

// ---------------------------------------------------------------- expiry

ExpiryRemindersWindow::ExpiryRemindersWindow(QWidget* parent)
    : BoardReminderWindow(Kind::Expiry, parent) {
  Panel()->LoadLayout();
  resize(sizeHint());
}
