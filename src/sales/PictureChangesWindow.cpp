/*
 * Shows contracts in an upper grid and, beneath it, the picture-change records of the contract on
 * its current row. The filter fields feed the upper query; when that grid moves or reloads,
 * ShowChanges reopens the lower grid by BillID and then sets the buttons. Adding, editing and
 * deleting go through the editor or the store and rerun the upper query, since its rows carry
 * change data as well, and the lower grid follows from there.
 */
#include "sales/PictureChangesWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "billboards/BillboardStatusWindow.h"
#include "common/AppState.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "sales/PictureChangeEditor.h"

namespace {

// Serves the contract grid, which shows bare dates; the changes grid sets its own format because
// it shows the time too.
GridColumn Day(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 80).Format(QStringLiteral("yyyy-MM-dd"));
}

// Fields the changes grid gets when it has no rows to read. They include every field its columns
// name, spelled the same way (OcrTIme too), so a column added there belongs here as well.
const QStringList kChangeFields{"ID", "MainBillID", "OcrTIme", "ChgContent", "ChgDate", "DealStu"};

}  // namespace

PictureChangesWindow::PictureChangesWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmHHHint"));
  setWindowTitle(QStringLiteral("换画登记提醒(更功能应用于合同期内多次换画的情况)"));

  ListPanel* p = Panel();
  registered = p->AddDateRange(QStringLiteral("登记时间"), true, 90);
  editBillId = p->AddFilterEdit(QStringLiteral("业务号"));
  editContractNo = p->AddFilterEdit(QStringLiteral("合同号"));
  editClient = p->AddFilterEdit(QStringLiteral("客户名称"), 140);
  chkDueOnly = p->AddFilterCheck(QStringLiteral("即将换画"));
  editBillId->setObjectName(QStringLiteral("EditBillID"));
  editContractNo->setObjectName(QStringLiteral("EditContractNo"));
  editClient->setObjectName(QStringLiteral("EditClient"));
  chkDueOnly->setObjectName(QStringLiteral("chkNeedHH"));
  p->SetReadErrorText(QString());  // an empty list, no message

  cmdViewContract = p->AddCommand(QStringLiteral("查看合同"), [this] { ViewContract(); });
  cmdAdd = p->AddCommand(QStringLiteral("新增"), [this] { AddChange(); });
  cmdEdit = p->AddCommand(QStringLiteral("修改"), [this] { EditChange(); });
  cmdDelete = p->AddCommand(QStringLiteral("删除"), [this] { DeleteChange(); });
  cmdViewContract->setObjectName(QStringLiteral("cmdViewContract"));
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  p->cmdPrint->setText(QStringLiteral("打印"));

  // BillID, not ID, ties the two grids together: CurrentBillId reads it from here by field name.
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", QStringLiteral("业务号"), 120).FooterText(QStringLiteral("合计")),
      GridColumn("TrueContractNo", QStringLiteral("工商批号"), 90),
      Day("RecDate", QStringLiteral("登记日期")).FooterCount(QStringLiteral("0条")),
      GridColumn("ClientName", QStringLiteral("客户名称"), 170),
      GridColumn("SalerName", QStringLiteral("业务员"), 60),
      GridColumn("PubContent", QStringLiteral("发布内容简述"), 170),
      GridColumn("ChgContent", QStringLiteral("换画内容"), 170),
      Day("ChgDate", QStringLiteral("换画日期")),
      GridColumn("ClientID").Hidden(),
      GridColumn("SalerID").Hidden(),
      GridColumn("FinStu", QStringLiteral("结算状态"))
          .Lookup({QStringLiteral("执行中"), QStringLiteral("已完成")})
          .Hidden(),
  });

  changesBox = new QGroupBox(QStringLiteral("换画登记详情"), this);
  changesGrid = new DataGrid(changesBox);
  changesGrid->setObjectName(QStringLiteral("DBGridEh2"));
  changesGrid->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("OcrTIme", QStringLiteral("登记时间"), 130)
          .Format(QStringLiteral("yyyy-MM-dd hh:mm")),
      GridColumn("ChgContent", QStringLiteral("换画内容"), 300),
      GridColumn("ChgDate", QStringLiteral("约定换画日期"), 130)
          .Format(QStringLiteral("yyyy-MM-dd hh:mm")),
      GridColumn("DealStu", QStringLiteral("执行状态"), 70)
          .Lookup({QStringLiteral("未执行"), QStringLiteral("已执行")}),
  });
  auto* box = new QVBoxLayout(changesBox);
  box->setContentsMargins(4, 4, 4, 4);
  box->addWidget(changesGrid);
  p->Body()->addWidget(changesBox);
  p->Body()->setStretchFactor(0, 3);
  p->Body()->setStretchFactor(1, 1);

  connect(Grid(), &DataGrid::RowActivated, this, [this] { ViewContract(); });
  connect(Grid(), &DataGrid::CurrentRowChanged, this, [this] { ShowChanges(); });
  // A reload can leave a different contract, or none, on the current row, so it refreshes the
  // changes as a row change does. ShowChanges starts from the current row each time, so repeated
  // calls end in the same state.
  connect(Grid(), &DataGrid::Reloaded, this, [this] { ShowChanges(); });
  connect(changesGrid, &DataGrid::RowActivated, this, [this] { EditChange(); });
  connect(changesGrid, &DataGrid::CurrentRowChanged, this, [this] { UpdateCommands(); });
  // Called once by hand, before any signal, so the lower grid has its fields and the buttons their
  // state from the start.
  ShowChanges();
  p->LoadLayout();
  resize(sizeHint());
}

QSize PictureChangesWindow::sizeHint() const { return ChildSize({1100, 700}); }

PictureChangeFilter PictureChangesWindow::CurrentFilter() const {
  PictureChangeFilter f;
  // With the range switched off both dates keep the filter's defaults.
  if (registered.Active()) {
    f.registeredFrom = registered.from->date();
    f.registeredTo = registered.to->date();
  }
  f.billId = editBillId->text();
  f.contractNo = editContractNo->text();
  f.client = editClient->text();
  f.dueOnly = chkDueOnly->isChecked();
  return f;
}

GridQuery PictureChangesWindow::BuildQuery() {
  // The hint days are read anew for each query, so a changed setting counts from the next one.
  return PictureChangeStore::ContractListQuery(CurrentFilter(), App().para.pictureChangeHintDays);
}

// Empty without a current row; ShowChanges and AddChange test for that.
QString PictureChangesWindow::CurrentBillId() const {
  return Grid()->HasCurrentRow() ? Grid()->CurrentValue(QStringLiteral("BillID")).toString()
                                 : QString();
}

void PictureChangesWindow::ShowChanges() {
  const QString billId = CurrentBillId();
  // Read before reopening, which replaces the rows it comes from.
  const int current = changesGrid->CurrentId();
  // No contract, no database and a failed query all end in an empty grid without a message. The
  // order matters: Db() is tested before it is used.
  if (billId.isEmpty() || !Db() ||
      !changesGrid->Open(Db()->Connection(), PictureChangeStore::ChangesQuery(billId)))
    changesGrid->OpenEmpty(kChangeFields);
  if (current > 0) changesGrid->LocateId(current);
  UpdateCommands();
}

void PictureChangesWindow::UpdateCommands() {
  const bool contract = Grid()->HasCurrentRow();
  EnableIfOffered(cmdViewContract, Navigator::Destination::Contracts, contract);
  cmdAdd->setEnabled(contract);
  // Editing and deleting depend on the lower grid's row, the other two commands on the contract.
  cmdEdit->setEnabled(changesGrid->HasCurrentRow());
  cmdDelete->setEnabled(changesGrid->HasCurrentRow());
}

void PictureChangesWindow::ViewContract() {
  const int id = Grid()->CurrentId();
  if (id > 0 && Nav().EditContract(this, id)) Panel()->RunQuery();
}

void PictureChangesWindow::AddChange() {
  const QString billId = CurrentBillId();
  if (billId.isEmpty()) return;
  // -1 stands where EditChange passes an existing record's ID, which is above 0.
  if (EditPictureChange(this, billId, -1)) Panel()->RunQuery();
}

void PictureChangesWindow::EditChange() {
  const int id = changesGrid->CurrentId();
  if (id <= 0) return;
  if (EditPictureChange(this, CurrentBillId(), id)) {
    Panel()->RunQuery();
    // The query refills the lower grid, so the edited record is looked up again by its ID.
    changesGrid->LocateId(id);
  }
}

void PictureChangesWindow::DeleteChange() {
  const int id = changesGrid->CurrentId();
  // Tested before the question, so nobody is asked to confirm a deletion that has no record.
  if (id <= 0 || !Db()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定的换画提醒记录吗？"))) return;
  QString error;
  if (!PictureChangeStore(*Db()).Delete(id, &error))
    ShowError(this, QStringLiteral("删除数据失败！\n") + error);
  // Runs after a failed deletion too, so both grids show what the database holds.
  Panel()->RunQuery();
}
