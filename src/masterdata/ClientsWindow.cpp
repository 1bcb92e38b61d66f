/*
 * Lists clients in a filtered grid and lets the user add, edit, delete, import and export them, or
 * pick one for a caller. The constructor builds the filters, commands and columns; ReadyData then
 * adapts them to OpType, so the mode has to be set before it runs. BuildQuery turns the filter
 * controls into a ClientStore query, and commands that change data run that query again at the
 * end. When a caller is choosing, the member SelectClient stores the row in SelID and SelName, and
 * the free function of the same name copies them out on acceptance.
 */
#include "masterdata/ClientsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "masterdata/ClientEditor.h"
#include "masterdata/ClientStore.h"
#include "shell/LoginRules.h"

// ---------------------------------------------------------------- window

ClientsWindow::ClientsWindow(QWidget* parent) : ListDialog(parent) {
  setWindowTitle(QStringLiteral("客户信息管理"));
  ListPanel* p = Panel();
  EditName = p->AddFilterEdit(QStringLiteral("客户名称/简码/联系人"), 160);
  EditName->setObjectName(QStringLiteral("EditName"));
  EditName->setPlaceholderText(QStringLiteral("输入后按回车查询"));
  // The order of the entries matters, because BuildQuery passes the index on unchanged: 本市 is 0,
  // 国内其他地区 1, 境外 2 and 全部 3. The last one is the choice without a restriction, and
  // ClientFilter::kAllAreas has to name its position.
  cmbAreaClass = p->AddFilterCombo(QStringLiteral("区域类别"),
                                   {QStringLiteral("本市"), QStringLiteral("国内其他地区"),
                                    QStringLiteral("境外(含港、澳、台)"), QStringLiteral("全部")},
                                   ClientFilter::kAllAreas);
  cmbAreaClass->setObjectName(QStringLiteral("cmbAreaClass"));
  // Works like the area filter: 一般顾客 is 0, 广告公司 1 and 全部 2, and kAllUseFors has to name the last
  // position.
  cmbClientUseFor = p->AddFilterCombo(
      QStringLiteral("顾客类别"),
      {QStringLiteral("一般顾客"), QStringLiteral("广告公司"), QStringLiteral("全部")},
      ClientFilter::kAllUseFors);
  cmbClientUseFor->setObjectName(QStringLiteral("cmbClientUseFor"));

  cmdSelect = p->AddCommand(QStringLiteral("选中(&S)"), [this] { SelectClient(); });
  cmdAdd = p->AddCommand(QStringLiteral("新增(&A)"), [this] { AddClient(); });
  cmdEdit = p->AddCommand(QStringLiteral("修改(&E)"), [this] { EditClient(); });
  cmdDelete = p->AddCommand(QStringLiteral("删除(&D)"), [this] { DeleteClient(); });
  cmdImport = p->AddCommand(QStringLiteral("从Excel导入"), [this] { ImportClients(); });
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  cmdImport->setObjectName(QStringLiteral("cmdImport"));
  // OpType still has its default while the constructor runs, so the button stays hidden until
  // ReadyData knows whether a caller is choosing.
  cmdSelect->hide();

  // The export carries every client away, so it asks for the management
  // password first; printing would bypass that and is not offered here.
  p->cmdExcel->setText(QStringLiteral("输出Excel"));
  // The null receiver and slot drop whatever handlers the panel attached to this signal. Without
  // this a click would run the panel's handler as well as ExportClients, and the password could be
  // passed by.
  QObject::disconnect(p->cmdExcel, &QPushButton::clicked, nullptr, nullptr);
  connect(p->cmdExcel, &QPushButton::clicked, this, [this] { ExportClients(); });
  p->actExcel->setText(QStringLiteral("输出Excel"));
  // The action is a second way to the same export, so it needs the same rewiring as the button.
  QObject::disconnect(p->actExcel, &QAction::triggered, nullptr, nullptr);
  connect(p->actExcel, &QAction::triggered, this, [this] { ExportClients(); });
  p->cmdPrint->hide();
  p->actPrint->setVisible(false);

  DataGrid* g = Grid();
  g->setObjectName(QStringLiteral("DBGridEh1"));
  // Same labels and order as the area filter but without 全部, which is a filter choice and not a
  // value a client can have.
  const QStringList areaClasses = {QStringLiteral("本市"), QStringLiteral("国内其他地区"),
                                   QStringLiteral("境外(含港、澳、台)")};
  g->SetColumns({
      GridColumn(QStringLiteral("ClientUseFor"), QStringLiteral("顾客类型"), 70)
          .Lookup({QStringLiteral("一般顾客"), QStringLiteral("广告公司")}),
      GridColumn(QStringLiteral("Name"), QStringLiteral("客户名称"), 200),
      GridColumn(QStringLiteral("Code"), QStringLiteral("客户简码"), 115),
      GridColumn(QStringLiteral("LinkName"), QStringLiteral("联系人"), 70),
      GridColumn(QStringLiteral("Tel"), QStringLiteral("联系电话"), 110),
      GridColumn(QStringLiteral("Mobile"), QStringLiteral("联系手机"), 110),
      GridColumn(QStringLiteral("Address"), QStringLiteral("联系地址"), 200),
      GridColumn(QStringLiteral("EMail"), QStringLiteral("电子邮件"), 150),
      GridColumn(QStringLiteral("HomePage"), QStringLiteral("网址"), 140),
      GridColumn(QStringLiteral("City"), QStringLiteral("总部所在地"), 170),
      GridColumn(QStringLiteral("AreaClass"), QStringLiteral("区域类别"), 110).Lookup(areaClasses),
      GridColumn(QStringLiteral("PostCode"), QStringLiteral("邮政编码"), 70),
      GridColumn(QStringLiteral("Desp"), QStringLiteral("备注"), 160),
      GridColumn(QStringLiteral("ID"), QStringLiteral("ID"), 40).Hidden(),
  });
  // Activating a row picks it in both choosing modes, so with ChooseWithManage editing is reached
  // through the 修改 button only.
  connect(g, &DataGrid::RowActivated, this, [this] {
    if (Choosing())
      SelectClient();
    else
      EditClient();
  });
  cmdImport->setEnabled(Nav().Offered(Navigator::Destination::Import));
  resize(1180, 660);
}

// Applies OpType once. A later change of OpType would alter what activating a row does, but not
// which buttons are visible.
bool ClientsWindow::ReadyData() {
  cmdSelect->setVisible(Choosing());
  // ChooseWithManage keeps the three management buttons beside 选中; ChooseOnly takes them away.
  if (OpType == Mode::ChooseOnly) {
    setWindowTitle(QStringLiteral("选择顾客信息"));
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete}) b->hide();
  }
  return ListDialog::ReadyData();
}

GridQuery ClientsWindow::BuildQuery() {
  ClientFilter f;
  // The name goes in as typed, and the combo indexes serve directly as filter values: choosing
  // 广告公司 gives useFor 1.
  f.name = EditName->text();
  f.areaClass = cmbAreaClass->currentIndex();
  f.useFor = cmbClientUseFor->currentIndex();
  return ClientStore::ListQuery(f);
}

// Resets the filters first, because a client just added or edited might not match them and would
// then be missing from the list. An id of 0 means that none was handed back, and no row is looked
// up.
void ClientsWindow::RequeryWithoutFilters(int locateId) {
  EditName->clear();
  cmbAreaClass->setCurrentIndex(ClientFilter::kAllAreas);
  cmbClientUseFor->setCurrentIndex(ClientFilter::kAllUseFors);
  Panel()->RunQuery();
  if (locateId > 0) Grid()->LocateId(locateId);
}

void ClientsWindow::AddClient() {
  int savedId = 0;
  const bool saved = OpenModal<ClientEditor>(this, [&](ClientEditor& w) {
    w.SelID = -1;
    // The editor is in reach only inside this callback, so its id is copied out when the dialog is
    // accepted. savedId outlives the modal call, which makes the capture by reference valid.
    QObject::connect(&w, &QDialog::accepted, [&] { savedId = w.SelID; });
  });
  if (saved) RequeryWithoutFilters(savedId);
}

void ClientsWindow::EditClient() {
  if (!Grid()->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有资料可查看/修改！"));
    return;
  }
  const int id = Grid()->CurrentId();
  // The leading :: selects the free function; without it the name would resolve to this member,
  // which takes no arguments.
  if (::EditClient(this, id)) RequeryWithoutFilters(id);
}

void ClientsWindow::DeleteClient() {
  if (!Grid()->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有可删除的信息！"));
    return;
  }
  if (!Db()) return;
  const int id = Grid()->CurrentId();
  ClientStore store(*Db());
  // The check for use comes before the confirmation, so the user is not asked about a client that
  // has to stay. A failed read also ends here, since it does not show that the client is unused.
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
  const QString name = Grid()->CurrentValue(QStringLiteral("Name")).toString();
  if (!Prompt().Confirm(this,
                        QStringLiteral("您确认删除选定信息[") + name + QStringLiteral("]吗？")))
    return;
  // A reference can still appear while the confirmation is open, so the delete may be refused even
  // after the check. The list is queried again in either case and shows what is stored.
  if (!store.Delete(id)) ShowError(this, QStringLiteral("可能该信息已经被使用，不能删除！"));
  Panel()->RunQuery();
}

void ClientsWindow::ImportClients() {
  // The method is public and can be called without the button, so it repeats the test that decided
  // whether the button is enabled.
  if (!Nav().Offered(Navigator::Destination::Import)) return;
  Nav().ImportClients(this);
  Panel()->RunQuery();
}

void ClientsWindow::ExportClients() {
  if (!LoginRules::ManagementCheck(this)) return;
  Panel()->ExportToExcel();
}

void ClientsWindow::SelectClient() {
  if (!Grid()->HasCurrentRow()) return;
  // Both values are filled before Choose(), because the chooser function reads them when the
  // window is accepted.
  SelID = Grid()->CurrentId();
  SelName = Grid()->CurrentValue(QStringLiteral("Name")).toString();
  Choose();
}

// Either pointer may be null. On cancel the targets keep their values, because the choice is first
// held in locals and copied only after acceptance.
bool SelectClient(QWidget* parent, bool withManagement, int* id, QString* name) {
  int chosenId = 0;
  QString chosenName;
  const bool chosen = OpenModal<ClientsWindow>(parent, [&](ClientsWindow& w) {
    w.OpType =
        withManagement ? ClientsWindow::Mode::ChooseWithManage : ClientsWindow::Mode::ChooseOnly;
    QObject::connect(&w, &QDialog::accepted, [&] {
      chosenId = w.SelID;
      chosenName = w.SelName;
    });
  });
  if (!chosen) return false;
  if (id) *id = chosenId;
  if (name) *name = chosenName;
  return true;
}
