/*
 * Shows repair records in a filterable modal list and lets the user add, copy, edit or delete
 * them. A query starts from the filter controls: Filters() gathers them, BuildQuery() passes them
 * to RepairStore, and the panel loads the grid. The commands take the repair's ID from the current
 * grid row, hand the work to an editor, the navigator or RepairStore, then rerun the query so the
 * grid shows what is stored. SelBillboardCode must be set before ReadyData, which copies it into
 * the code filter; it also supplies the default billboard for new repairs.
 */
#include "billboards/RepairsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "billboards/BillboardStore.h"
#include "billboards/RepairEditor.h"
#include "billboards/RepairStore.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"

namespace {

const char* const kLayoutFile = "XZList.Txt";
constexpr int kPeriodDays = 30;

// This entry goes in front of the work types in the combo, which shifts them one place; Filters()
// takes the shift out again.
QString NotAll() { return QStringLiteral("不限"); }

}  // namespace

RepairsWindow::RepairsWindow(QWidget* parent) : ListDialog(parent) {
  setObjectName(QStringLiteral("frmXZList"));
  setWindowTitle(QStringLiteral("修整情况表"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);

  ListPanel* p = Panel();
  p->SetLayoutFile(QString::fromLatin1(kLayoutFile));
  p->SetReadErrorText(QStringLiteral("导入休整情况数据列表数据失败!"));

  EditCode = p->AddFilterEdit(QStringLiteral("广告位编码"), 100);
  EditCode->setObjectName(QStringLiteral("EditCode"));
  EditAddress = p->AddFilterEdit(QStringLiteral("广告位名称"), 150);
  EditAddress->setObjectName(QStringLiteral("EditAddress"));
  // The contractor box with its picker beside it.
  auto* contractorBox = new QWidget(this);
  auto* contractorLayout = new QHBoxLayout(contractorBox);
  contractorLayout->setContentsMargins(0, 0, 0, 0);
  contractorLayout->setSpacing(2);
  EditProv = new QLineEdit(contractorBox);
  EditProv->setObjectName(QStringLiteral("EditProv"));
  EditProv->setFixedWidth(150);
  EditProv->setToolTip(QStringLiteral("受托单位的简码或名称"));
  cmdSelProv = new QToolButton(contractorBox);
  cmdSelProv->setObjectName(QStringLiteral("cmdSelProv"));
  cmdSelProv->setText(QStringLiteral("…"));
  cmdSelProv->setToolTip(QStringLiteral("选择受托单位"));
  contractorLayout->addWidget(EditProv);
  contractorLayout->addWidget(cmdSelProv);
  p->AddFilterWidget(contractorBox, QStringLiteral("受托单位"));
  // This box is built by hand instead of through AddFilterEdit, so Enter has to be connected to
  // the query here.
  connect(EditProv, &QLineEdit::returnPressed, this, [this] { Panel()->RunQuery(); });
  EditContent = p->AddFilterEdit(QStringLiteral("休整内容"), 150);
  EditContent->setObjectName(QStringLiteral("EditContent"));
  p->NewFilterRow();
  cmbWorkType =
      p->AddFilterCombo(QStringLiteral("业务类别"), QStringList{NotAll()} + Repairs::WorkTypes());
  cmbWorkType->setObjectName(QStringLiteral("cmbWorkType"));
  period = p->AddDateRange(QStringLiteral("登记期间"), true, kPeriodDays);
  {
    // Ticking the box would emit its change signals; blocking them keeps anything connected to it
    // from reacting while the window is still being built.
    const QSignalBlocker quiet(period.check);
    period.check->setChecked(true);
  }

  p->cmdPrint->setText(QStringLiteral("打印"));
  cmdAdd = p->AddCommand(QStringLiteral("新增"), [this] { Add(); });
  cmdCopyAdd = p->AddCommand(QStringLiteral("复制新增"), [this] { CopyAdd(); });
  cmdEdit = p->AddCommand(QStringLiteral("查看/跟踪"), [this] { Edit(); });
  cmdDelete = p->AddCommand(QStringLiteral("删除"), [this] { Delete(); });
  cmdBillboard = p->AddCommand(QStringLiteral("广告位详情"), [this] { ShowBillboard(); });
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdCopyAdd->setObjectName(QStringLiteral("cmdCopyAdd"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  cmdBillboard->setObjectName(QStringLiteral("cmdGGP"));

  DataGrid* g = Grid();
  g->setObjectName(QStringLiteral("DBGridEh1"));
  const QString day = QStringLiteral("yy-MM-dd");
  const QString money = QStringLiteral("0.00");
  // The column names tie the grid to the query's fields and to the commands: ID and GGPID are
  // hidden from the user, but ShowBillboard reads GGPID by that name. The Lookup columns hold a
  // stored index and show the text at that position, so an SGStu of 1 appears as 施工中.
  g->SetColumns({
      GridColumn(QStringLiteral("ID")).Hidden(),
      GridColumn(QStringLiteral("GGPID")).Hidden(),
      GridColumn(QStringLiteral("SortIdx"), QStringLiteral("序号"), 40).RowNumber(),
      GridColumn(QStringLiteral("SGType"), QStringLiteral("业务类别"), 64)
          .Lookup(Repairs::WorkTypes())
          .FooterText(QStringLiteral("合计")),
      GridColumn(QStringLiteral("ProvName"), QStringLiteral("受托单位"), 190)
          .FooterCount(QStringLiteral("0条")),
      GridColumn(QStringLiteral("OpNameA"), QStringLiteral("登记人"), 60),
      GridColumn(QStringLiteral("OcrTime"), QStringLiteral("登记时间"), 104)
          .Format(QStringLiteral("yyyy-MM-dd hh")),
      GridColumn(QStringLiteral("GGPCode"), QStringLiteral("广告位编码"), 90),
      GridColumn(QStringLiteral("Address"), QStringLiteral("广告位位置"), 180),
      GridColumn(QStringLiteral("AreaClass"), QStringLiteral("所属区域"), 70),
      GridColumn(QStringLiteral("MideaType"), QStringLiteral("媒体类别"), 70),
      GridColumn(QStringLiteral("DRoute"), QStringLiteral("线路"), 70),
      GridColumn(QStringLiteral("XZContent"), QStringLiteral("休整说明"), 180),
      GridColumn(QStringLiteral("XZDate"), QStringLiteral("休整时间"), 66).Format(day),
      GridColumn(QStringLiteral("Total"), QStringLiteral("休整费用"), 72)
          .Format(QStringLiteral("0"))
          .FooterSum(QStringLiteral("0")),
      GridColumn(QStringLiteral("FK1"), QStringLiteral("付款进度|第一笔"), 86)
          .Format(money)
          .FooterSum(money),
      GridColumn(QStringLiteral("FK2"), QStringLiteral("付款进度|第二笔"), 86)
          .Format(money)
          .FooterSum(money),
      GridColumn(QStringLiteral("FK3"), QStringLiteral("付款进度|第三笔"), 86)
          .Format(money)
          .FooterSum(money),
      GridColumn(QStringLiteral("FK4"), QStringLiteral("付款进度|第四笔"), 86)
          .Format(money)
          .FooterSum(money),
      GridColumn(QStringLiteral("FKTotal"), QStringLiteral("付款进度|已付合计"), 92)
          .Format(money)
          .FooterSum(money),
      GridColumn(QStringLiteral("SGContractNo"), QStringLiteral("施工合同号"), 100),
      GridColumn(QStringLiteral("ContractQDDate"), QStringLiteral("施工合同签订日"), 90)
          .Format(day),
      GridColumn(QStringLiteral("SGStu"), QStringLiteral("施工进度"), 64)
          .Lookup(Repairs::ProgressStates()),
      GridColumn(QStringLiteral("YSHGDate"), QStringLiteral("验收合格日期"), 84).Format(day),
      GridColumn(QStringLiteral("ZXRName"), QStringLiteral("执行人"), 60),
      GridColumn(QStringLiteral("FinDate"), QStringLiteral("完成日期"), 66).Format(day),
      GridColumn(QStringLiteral("FBContent"), QStringLiteral("发布内容"), 150),
      GridColumn(QStringLiteral("Desp"), QStringLiteral("备注"), 150),
  });
  SetupGridTitleFilter(g);

  connect(g, &DataGrid::RowActivated, this, [this] { Edit(); });
  // Both signals are needed: moving between rows changes the current row, and a reload can leave
  // the grid with no row at all.
  connect(g, &DataGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
  connect(g, &DataGrid::Reloaded, this, [this] { UpdateButtons(); });
  connect(cmdSelProv, &QToolButton::clicked, this, &RepairsWindow::ChooseContractor);

  UpdateButtons();
  resize(1400, 760);
}

// The code has to be in the edit before the base class runs the query, because Filters() reads the
// control and not SelBillboardCode. An empty code clears the box and so removes that restriction.
bool RepairsWindow::ReadyData() {
  EditCode->setText(SelBillboardCode);
  return ListDialog::ReadyData();
}

// Takes a snapshot of the controls. Text is trimmed, so a box holding only spaces gives the same
// empty filter as an untouched one.
Repairs::ListFilters RepairsWindow::Filters() const {
  Repairs::ListFilters f;
  f.boardCode = EditCode->text().trimmed();
  f.boardAddress = EditAddress->text().trimmed();
  f.provider = EditProv->text().trimmed();
  f.content = EditContent->text().trimmed();
  // Combo index 0 is 不限 and becomes -1, meaning no restriction; index 1 becomes 0 (维护) and index 3
  // becomes 2 (大修), the value stored in the record.
  f.workType = cmbWorkType->currentIndex() - 1;
  // The dates are copied even when the period is off; periodOn tells the query whether to use
  // them.
  f.periodOn = period.Active();
  f.from = period.from->date();
  f.to = period.to->date();
  return f;
}

GridQuery RepairsWindow::BuildQuery() { return RepairStore::ListQuery(Filters()); }

bool RepairsWindow::OpenEditor(int id, const QString& defaultCode, int copyFromId, int* saved) {
  return EditRepair(this, id, defaultCode, copyFromId, saved);
}

void RepairsWindow::UpdateButtons() {
  const bool row = Grid()->HasCurrentRow();
  // 新增 is left out because it works without a current row; these four act on the selected repair.
  for (QPushButton* b : {cmdCopyAdd, cmdEdit, cmdDelete, cmdBillboard}) b->setEnabled(row);
}

// Runs the query again and, given a positive ID, moves to that repair. After a failed query it
// returns at once, so no row is looked up in a grid that was not refreshed.
void RepairsWindow::Reload(int locateId) {
  if (!Panel()->RunQuery()) return;
  if (locateId > 0) Grid()->LocateId(locateId);
}

void RepairsWindow::Add() {
  int saved = 0;
  // The -1 asks for a new record and the 0 means there is no copy source. The ID in saved counts
  // only when the editor reports success; a cancelled editor leaves the list as it was.
  if (OpenEditor(-1, SelBillboardCode, 0, &saved)) Reload(saved);
}

void RepairsWindow::CopyAdd() {
  const int id = Grid()->CurrentId();
  if (id <= 0) return;
  int saved = 0;
  // The default code stays empty because the copy takes its billboard from the source repair,
  // whichever billboard the list was opened for.
  if (OpenEditor(-1, QString(), id, &saved)) Reload(saved);
}

void RepairsWindow::Edit() {
  const int id = Grid()->CurrentId();
  if (id <= 0) return;
  int saved = 0;
  // An edited repair keeps its ID, so the list returns to the row that was opened and saved is not
  // needed.
  if (OpenEditor(id, SelBillboardCode, 0, &saved)) Reload(id);
}

void RepairsWindow::Delete() {
  const int id = Grid()->CurrentId();
  // The database is checked before the question, so the user is not asked to confirm a deletion
  // that cannot be tried.
  if (id <= 0 || !Db()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定休整记录资料吗？"))) return;
  if (!RepairStore(*Db()).Delete(id)) ShowError(this, QStringLiteral("删除数据失败！"));
  // Runs after a failed deletion too, since the row may have been changed or removed by someone
  // else in the meantime.
  Reload();
}

void RepairsWindow::ShowBillboard() {
  const int billboardId = Grid()->CurrentValue(QStringLiteral("GGPID")).toInt();
  // The repair's ID is read before the billboard window opens, so that the reload can come back to
  // the same row. The reload itself is needed because the list shows billboard fields such as code
  // and address.
  const int id = Grid()->CurrentId();
  if (billboardId <= 0) return;
  if (Nav().EditBillboard(this, billboardId)) Reload(id);
}

// Puts the chosen name into the text filter and queries at once. The filter is a contains match on
// that text, so contractors whose names include the chosen one are listed too.
void RepairsWindow::ChooseContractor() {
  int id = 0;
  QString name;
  if (!Nav().ChooseSupplier(this, &id, &name)) return;
  EditProv->setText(name);
  Panel()->RunQuery();
}

// ---------------------------------------------------------------- openers

void ShowRepairListForCode(QWidget* parent, const QString& boardCode) {
  RepairsWindow w(parent);
  w.SelBillboardCode = boardCode.trimmed();
  // The data is loaded before the window is shown; after a read error, which has already been
  // reported, the window does not open.
  if (!w.ReadyData()) return;
  w.exec();
}

void ShowRepairList(QWidget* parent, int billboardId) {
  Repairs::Board board;
  // The tests run left to right, so the store is created only with a positive ID and an open
  // database. An ID of 0 therefore gives an empty code, which opens the list without a billboard
  // filter.
  const QString code =
      billboardId > 0 && Db() && BillboardStore(*Db()).FindById(billboardId, &board) ? board.code
                                                                                     : QString();
  ShowRepairListForCode(parent, code);
}
