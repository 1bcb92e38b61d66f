/*
 * Shows the clients under follow-up as a filtered list with the follow-up records of the current
 * one below, and offers commands to add, open or delete a client or start a contract for it. The
 * constructor builds filters, commands and both grids; BuildQuery turns the filter controls into a
 * ProspectFilter and has ProspectStore write the SQL. When the list reloads or its current row
 * changes, ShowFollowUps refills the lower grid and updates the commands. Adding, editing and
 * deleting end in a new query, so the list shows what is stored.
 */
#include "sales/ProspectsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardStatusWindow.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "sales/ProspectEditor.h"
#include "sales/ProspectStore.h"

namespace {

// Gives the lower grid its fields when there is nothing to show; the names match the select list
// of FollowUpsQuery, so the columns find their fields either way.
const QStringList kFollowUpFields{"ID", "TrackDate", "TrackDesp", "TrackResult", "TrackerName"};

}  // namespace

ProspectsWindow::ProspectsWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmPreClientList"));
  setWindowTitle(QStringLiteral("潜在顾客跟踪"));

  ListPanel* p = Panel();
  // The combo index is used as the state. 全部 is appended after the three states and so gets index
  // 3, which is ProspectFilter::kAllStates.
  QStringList states = FollowUp::StateNames();
  states << QStringLiteral("全部");
  cmbState = p->AddFilterCombo(QStringLiteral("跟踪状态"), states, FollowUp::kTracking);
  cmbState->setObjectName(QStringLiteral("cmbTrackStu"));
  // 全部 must stay last here too: CurrentFilter and the grid's lookup both treat the last entry as
  // the one that is no level.
  QStringList levels = IntentionLevels::Current();
  levels << QStringLiteral("全部");
  cmbLevel = p->AddFilterCombo(QStringLiteral("意向等级"), levels, int(levels.size()) - 1);
  cmbLevel->setObjectName(QStringLiteral("cmbYXClass"));
  chkDueNow = p->AddFilterCheck(QStringLiteral("需立即跟踪"), true);
  chkDueNow->setObjectName(QStringLiteral("chkNeedTrack"));
  received = p->AddDateRange(QStringLiteral("登记期间"), true, 60);
  editSalesperson = new ChooserEdit(p);
  editSalesperson->setObjectName(QStringLiteral("EditSaler"));
  editSalesperson->AddTo(p, QStringLiteral("业务员"));
  editClient = p->AddFilterEdit(QStringLiteral("客户名称"), 140);
  editClient->setObjectName(QStringLiteral("EditClient"));
  p->SetReadErrorText(QStringLiteral("读取数据库发生错误！"));
  // Ticking 需立即跟踪 looks at the clients being followed up, whenever registered.
  connect(chkDueNow, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return;
    const QSignalBlocker quiet(received.check);
    cmbState->setCurrentIndex(FollowUp::kTracking);
    received.check->setChecked(false);
  });
  connect(editSalesperson, &ChooserEdit::ChooseRequested, this, [this] {
    int id = 0;
    QString name;
    // Only the name is used, since the filter matches salespeople by name; a false result keeps
    // the text already there.
    if (Nav().ChooseStaff(this, &id, &name)) editSalesperson->setText(name);
  });
  connect(editSalesperson, &QLineEdit::returnPressed, p, &ListPanel::RunQuery);

  cmdAdd = p->AddCommand(QStringLiteral("新增"), [this] { AddClient(); });
  cmdOpen = p->AddCommand(QStringLiteral("查看/跟踪"), [this] { OpenClient(); });
  cmdDelete = p->AddCommand(QStringLiteral("删除"), [this] { DeleteClient(); });
  cmdContract = p->AddCommand(QStringLiteral("开销售合同"), [this] { NewContract(); });
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdOpen->setObjectName(QStringLiteral("cmdEdit"));
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  cmdContract->setObjectName(QStringLiteral("cmdContract"));

  // YXClass stores an index, so the lookup needs the keys "0", "1" and so on beside the names.
  // With levels A and B the list has three entries; the keys 0 and 1 pair with A and B, and 全部 is
  // left off.
  QStringList levelKeys;
  for (int i = 0; i < levels.size() - 1; ++i) levelKeys << QString::number(i);
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("TrackStu", QStringLiteral("跟踪状态"), 64)
          .Lookup(FollowUp::StateNames())
          .FooterText(QStringLiteral("合计")),
      GridColumn("YXClass", QStringLiteral("意向等级"), 60)
          .Lookup(levelKeys, levels.mid(0, levels.size() - 1)),
      GridColumn("SalerName", QStringLiteral("业务员"), 60),
      GridColumn("ClientType", QStringLiteral("客户类型"), 64)
          .Lookup({QStringLiteral("意向客户"), QStringLiteral("正式客户")}),
      GridColumn("Name", QStringLiteral("客户名称"), 170).FooterCount(QStringLiteral("0条")),
      GridColumn("LastTrackDesp", QStringLiteral("最近跟踪说明"), 180),
      GridColumn("TrackDate", QStringLiteral("下次跟踪时间"), 84)
          .Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn("Sex", QStringLiteral("性别"), 40)
          .Lookup({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("组织")}),
      GridColumn("Tel", QStringLiteral("电话"), 100),
      GridColumn("Mobile", QStringLiteral("手机"), 100),
      GridColumn("Fax", QStringLiteral("传真"), 90),
      GridColumn("Address", QStringLiteral("联系地址"), 150),
      GridColumn("SFSn", QStringLiteral("身份证"), 130),
      GridColumn("JGSn", QStringLiteral("组织机构代码"), 100),
      GridColumn("PostCode", QStringLiteral("邮政编码"), 60),
      GridColumn("EMail", QStringLiteral("电子邮件"), 120),
      GridColumn("TaxCode", QStringLiteral("税号"), 100),
      GridColumn("Bank", QStringLiteral("开户行"), 100),
      GridColumn("BankNo", QStringLiteral("银行帐号"), 120),
      GridColumn("Desp", QStringLiteral("备注"), 100),
      GridColumn("RecordDate", QStringLiteral("登记日期"), 84).Format(QStringLiteral("yyyy-MM-dd")),
  });

  followUpBox = new QGroupBox(QStringLiteral("历次跟踪详情"), this);
  followUpGrid = new DataGrid(followUpBox);
  followUpGrid->setObjectName(QStringLiteral("DBGridEh2"));
  followUpGrid->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("TrackDate", QStringLiteral("跟踪日期"), 130)
          .Format(QStringLiteral("yyyy-MM-dd hh:mm")),
      GridColumn("TrackDesp", QStringLiteral("跟踪说明"), 360),
      GridColumn("TrackResult", QStringLiteral("下一步跟踪措施"), 100)
          .Lookup(FollowUp::StepNames()),
  });
  auto* box = new QVBoxLayout(followUpBox);
  box->setContentsMargins(4, 4, 4, 4);
  box->addWidget(followUpGrid);
  p->Body()->addWidget(followUpBox);
  p->Body()->setStretchFactor(0, 3);
  p->Body()->setStretchFactor(1, 1);

  connect(Grid(), &DataGrid::RowActivated, this, [this] { OpenClient(); });
  connect(Grid(), &DataGrid::CurrentRowChanged, this, [this] { ShowFollowUps(); });
  // A reload can bring other records for the same current row, or no row at all, so it refreshes
  // the lower grid just as a row change does.
  connect(Grid(), &DataGrid::Reloaded, this, [this] { ShowFollowUps(); });
  // Sets up the lower grid and the commands once before any signal has arrived.
  ShowFollowUps();
  p->LoadLayout();
  resize(sizeHint());
}

QSize ProspectsWindow::sizeHint() const { return ChildSize({1150, 700}); }

ProspectFilter ProspectsWindow::CurrentFilter() const {
  ProspectFilter f;
  f.state = cmbState->currentIndex();
  // With three levels the entries are 0 to 2 and 全部 is 3, which becomes -1, no level filter.
  // Without levels 全部 is entry 0 and still becomes -1.
  f.level = cmbLevel->currentIndex() == cmbLevel->count() - 1 ? -1 : cmbLevel->currentIndex();
  f.dueNow = chkDueNow->isChecked();
  if (received.Active()) {
    f.receivedFrom = received.from->date();
    f.receivedTo = received.to->date();
  }
  f.salesperson = editSalesperson->text();
  f.client = editClient->text();
  return f;
}

GridQuery ProspectsWindow::BuildQuery() { return ProspectStore::ListQuery(CurrentFilter()); }

void ProspectsWindow::ShowFollowUps() {
  const int id = Grid()->CurrentId();
  // No current row, no database and a failed query all end in an empty grid, so records of the
  // previous client do not stay on screen.
  if (id <= 0 || !Db() ||
      !followUpGrid->Open(Db()->Connection(), ProspectStore::FollowUpsQuery(id)))
    followUpGrid->OpenEmpty(kFollowUpFields);
  UpdateCommands();
}

void ProspectsWindow::UpdateCommands() {
  const bool row = Grid()->HasCurrentRow();
  cmdOpen->setEnabled(row);
  cmdDelete->setEnabled(row);
  EnableIfOffered(cmdContract, Navigator::Destination::Contracts, row);
}

void ProspectsWindow::AddClient() {
  // The ID -1 asks for a new client, as in ProspectRecord. A false result skips the query and
  // leaves the list as it is.
  if (!EditProspect(this, -1, 0)) return;
  Panel()->RunQuery();
}

void ProspectsWindow::OpenClient() {
  const int id = Grid()->CurrentId();
  if (id <= 0 || !EditProspect(this, id, 0)) return;
  Panel()->RunQuery();
}

void ProspectsWindow::DeleteClient() {
  const int id = Grid()->CurrentId();
  if (id <= 0 || !Db()) return;
  ProspectStore store(*Db());
  // The check comes before the question, so the user is not asked to confirm a deletion that would
  // be refused.
  switch (store.CheckDelete(id).use) {
    case References::Use::ReadError:
      ShowError(this, QStringLiteral("删除顾客资料发生错误!"));
      return;
    case References::Use::Used:
      ShowWarning(this, QStringLiteral("选定顾客资料已经在交易信息中使用，不能删除！"));
      return;
    case References::Use::Unused:
      break;
  }
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定顾客资料吗？"))) return;
  QString error;
  if (!store.Delete(id, &error)) ShowError(this, QStringLiteral("删除顾客资料发生错误!\n") + error);
  // Runs after a failed deletion as well, so the list reflects what is stored.
  Panel()->RunQuery();
}

void ProspectsWindow::NewContract() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().NewContractForClient(this, id, false);
}
