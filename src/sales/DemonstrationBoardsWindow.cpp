/*
 * Maintains which billboards are demonstrated to which client, and lets the user pick one of those
 * clients. The maintenance window is a master and detail pair: the current row of the client grid
 * decides the title and rows of the board grid, and ReadBoards brings the two back in step after a
 * move or reload. Additions get their client or billboard from the navigator's pickers, go through
 * DemonstrationStore and are followed by a fresh read. The chooser lists the same clients and
 * passes its choice out through ChooseDemonstrationClient.
 */
#include "sales/DemonstrationBoardsWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "sales/DemonstrationStore.h"

namespace {

// Kept as UTF-8 bytes, so they must pass through QString::fromUtf8 before display; the store's own
// error text follows on a second line.
const char* const kSaveFailed = "存储数据发生错误！";
const char* const kDeleteFailed = "删除数据失败！";

// The parent owns the button and the layout just places it. The object name is read as Latin-1,
// the caption may hold any text.
QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  layout->addWidget(b);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- maintenance window

DemonstrationBoardsWindow::DemonstrationBoardsWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmClientGGP"));
  setWindowTitle(QStringLiteral(
      "为顾客指定演示介绍广告位{这里设置的数据仅当参数设置中，按顾客过滤设置为[启动选择目标顾客]"
      "的时候生效}"));
  // Closing destroys the window, so it must be created with new and no pointer to it may be used
  // after close().
  setAttribute(Qt::WA_DeleteOnClose);

  auto* clients = new QGroupBox(QStringLiteral("需要指定演示的顾客"), this);
  auto* cv = new QVBoxLayout(clients);
  clientGrid = new DataGrid(clients);
  clientGrid->setObjectName(QStringLiteral("gridClient"));
  clientGrid->SetColumns({GridColumn("ID").Hidden(), GridColumn("ClientID").Hidden(),
                          GridColumn("ClientName", QStringLiteral("客户名称"), 200)});
  cv->addWidget(clientGrid, 1);
  auto* cb = new QHBoxLayout;
  cmdAddClient = Button(clients, cb, "cmdAdd", QStringLiteral("新增"));
  cmdRemoveClient = Button(clients, cb, "cmdDelete", QStringLiteral("删除"));
  cv->addLayout(cb);

  // The title is a placeholder that ReadBoards() replaces with the client's name; it returns
  // whenever no client is current.
  boardGroup = new QGroupBox(QStringLiteral("顾客XXX设定的演示广告位"), this);
  auto* bv = new QVBoxLayout(boardGroup);
  boardGrid = new DataGrid(boardGroup);
  boardGrid->setObjectName(QStringLiteral("gridGGP"));
  boardGrid->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("ClientID").Hidden(),
      GridColumn("GGPID").Hidden(),
      GridColumn("GGPCode", QStringLiteral("广告位编码"), 90),
      GridColumn("MideaType", QStringLiteral("媒体类别"), 80),
      GridColumn("MideaStyle", QStringLiteral("样式"), 70),
      GridColumn("AreaClass", QStringLiteral("区域"), 70),
      GridColumn("Address", QStringLiteral("详细地址"), 200),
      GridColumn("Size", QStringLiteral("规格型号"), 80),
  });
  bv->addWidget(boardGrid, 1);
  auto* bb = new QHBoxLayout;
  cmdAddBoard = Button(boardGroup, bb, "cmdAddGGP", QStringLiteral("新增广告位"));
  cmdRemoveBoard = Button(boardGroup, bb, "cmdDeleteGGP", QStringLiteral("删除广告位"));
  bb->addStretch();
  cmdExit = Button(boardGroup, bb, "cmdExit", QStringLiteral("退出"));
  bv->addLayout(bb);

  auto* h = new QHBoxLayout(this);
  h->addWidget(clients, 1);
  h->addWidget(boardGroup, 3);

  connect(cmdAddClient, &QPushButton::clicked, this, [this] { AddClient(); });
  connect(cmdRemoveClient, &QPushButton::clicked, this, [this] { RemoveClient(); });
  connect(cmdAddBoard, &QPushButton::clicked, this, [this] { AddBoard(); });
  connect(cmdRemoveBoard, &QPushButton::clicked, this, [this] { RemoveBoard(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          [this] { close(); });
  // Both signals lead to the same read: the user may move to another client, and a reload may
  // leave a different client current, or none.
  connect(clientGrid, &DataGrid::CurrentRowChanged, this, [this] { ReadBoards(); });
  connect(clientGrid, &DataGrid::Reloaded, this, [this] { ReadBoards(); });
  // Each adding button needs a picker from another part of the program, so it is enabled only
  // where the navigator offers that part. Removing needs no picker and is not restricted here.
  cmdAddClient->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  cmdAddBoard->setEnabled(Nav().Offered(Navigator::Destination::Billboards));
  resize(980, 560);
}

bool DemonstrationBoardsWindow::ReadyData() {
  // This fills both grids, as ReadClients() ends by reading the billboards of the current client.
  ReadClients();
  return true;
}

int DemonstrationBoardsWindow::CurrentClientId() const {
  // 0 means that no client is current; the callers that write treat anything up to 0 as nothing to
  // work on.
  return clientGrid->HasCurrentRow() ? clientGrid->CurrentValue(QStringLiteral("ClientID")).toInt()
                                     : 0;
}

void DemonstrationBoardsWindow::ReadClients(int keepClientId) {
  if (!Db()) return;
  // When the read fails the grid is opened empty with the same three columns that ClientsQuery()
  // selects, so lookups by field name still have their fields.
  if (!clientGrid->Open(Db()->Connection(), DemonstrationStore::ClientsQuery()))
    clientGrid->OpenEmpty(
        {QStringLiteral("ID"), QStringLiteral("ClientID"), QStringLiteral("ClientName")});
  // The list is sorted by name, so a client just added can land anywhere and is found by its ID.
  // The default 0 skips the search.
  if (keepClientId > 0) clientGrid->Locate(QStringLiteral("ClientID"), keepClientId);
  // Called directly as well, because the board list and its title must be right even if the steps
  // above raised no signal.
  ReadBoards();
}

void DemonstrationBoardsWindow::ReadBoards() {
  const int clientId = CurrentClientId();
  boardGroup->setTitle(clientId > 0
                           ? QStringLiteral("顾客[") +
                                 clientGrid->CurrentValue(QStringLiteral("ClientName")).toString() +
                                 QStringLiteral("]的演示广告位")
                           : QStringLiteral("顾客XXX设定的演示广告位"));
  // With no current client the query runs for ID 0 and finds nothing this window has added, as it
  // accepts IDs above 0 only. On failure the grid is closed, so that the previous client's
  // billboards do not stay under the new title.
  if (!Db() || !boardGrid->Open(Db()->Connection(), DemonstrationStore::BoardsQuery(clientId)))
    boardGrid->Close();
}

void DemonstrationBoardsWindow::AddClient() {
  int clientId = 0;
  QString name;
  // The tests run from left to right: the picker does not open without a database, and a cancelled
  // or empty choice ends here before the store is touched.
  if (!Db() || !Nav().ChooseClient(this, &clientId, &name) || clientId <= 0) return;
  QString error;
  switch (DemonstrationStore(*Db()).AddClient(clientId, name, &error)) {
    case DemonstrationStore::AddOutcome::AlreadyListed:
      ShowWarning(this, QStringLiteral("选定客户记录已经存在！"));
      return;
    case DemonstrationStore::AddOutcome::Failed:
      ShowError(this, QString::fromUtf8(kSaveFailed) + u'\n' + error);
      return;
    case DemonstrationStore::AddOutcome::Added:
      // Passing the ID makes the new client current, so its still empty board list is shown and
      // billboards can be added at once.
      ReadClients(clientId);
      return;
  }
}

void DemonstrationBoardsWindow::RemoveClient() {
  const int clientId = CurrentClientId();
  if (clientId <= 0 || !Db()) return;
  // The name is read for the question before anything is deleted. Confirming removes the client's
  // billboards together with the client.
  const QString name = clientGrid->CurrentValue(QStringLiteral("ClientName")).toString();
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定客户[") + name +
                                  QStringLiteral("]的演示广告位定义吗？")))
    return;
  QString error;
  if (!DemonstrationStore(*Db()).RemoveClient(clientId, &error)) {
    ShowError(this, QString::fromUtf8(kDeleteFailed) + u'\n' + error);
    return;
  }
  // No ID is passed, as the client that was current is no longer in the list.
  ReadClients();
}

void DemonstrationBoardsWindow::AddBoard() {
  const int clientId = CurrentClientId();
  // A billboard is stored under a client, so the missing client is reported before the picker
  // opens.
  if (clientId <= 0) {
    ShowWarning(this, QStringLiteral("请首先增加或选定演示的顾客对象！"));
    return;
  }
  int billboardId = 0;
  if (!Db() || !Nav().ChooseOneBillboard(this, &billboardId) || billboardId <= 0) return;
  QString error;
  switch (DemonstrationStore(*Db()).AddBoard(clientId, billboardId, &error)) {
    case DemonstrationStore::AddOutcome::AlreadyListed:
      ShowWarning(this, QStringLiteral("选定广告位已经是该顾客的演示广告位！"));
      // Unlike AddClient(), this goes on after the warning: the list is read again and the
      // existing row located, which also shows a row that another window added since the last
      // read.
      break;
    case DemonstrationStore::AddOutcome::Failed:
      ShowError(this, QString::fromUtf8(kSaveFailed) + u'\n' + error);
      return;
    case DemonstrationStore::AddOutcome::Added:
      break;
  }
  ReadBoards();
  boardGrid->Locate(QStringLiteral("GGPID"), billboardId);
}

void DemonstrationBoardsWindow::RemoveBoard() {
  if (!boardGrid->HasCurrentRow() || !Db()) return;
  // The address comes from the joined billboard and is empty when that no longer exists; the
  // question then shows empty brackets, but the row can still be removed.
  const QString address = boardGrid->CurrentValue(QStringLiteral("Address")).toString();
  if (!Prompt().Confirm(
          this, QStringLiteral("您确认删除选定广告位[") + address + QStringLiteral("]吗？")))
    return;
  QString error;
  // The ID passed is that of the assignment row, not the billboard's GGPID, so the billboard
  // itself and other clients' assignments stay.
  if (!DemonstrationStore(*Db()).RemoveBoard(boardGrid->CurrentId(), &error)) {
    ShowError(this, QString::fromUtf8(kDeleteFailed) + u'\n' + error);
    return;
  }
  ReadBoards();
}

// ---------------------------------------------------------------- start-up chooser

DemonstrationClientChooser::DemonstrationClientChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectYSClient"));
  setWindowTitle(QStringLiteral("选择演示目标客户"));
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("客户名称"), this);
  auto* gv = new QVBoxLayout(group);
  clientGrid = new DataGrid(group);
  clientGrid->setObjectName(QStringLiteral("gridClient"));
  clientGrid->SetColumns({GridColumn("ID").Hidden(), GridColumn("ClientID").Hidden(),
                          GridColumn("ClientName", QStringLiteral("客户名称"), 260)});
  gv->addWidget(clientGrid);
  v->addWidget(group, 1);
  auto* h = new QHBoxLayout;
  h->addStretch();
  cmdSelect = Button(this, h, "cmdSelect", QStringLiteral("选中(&S)"));
  cmdExit = Button(this, h, "cmdExit", QStringLiteral("退出(&X)"));
  v->addLayout(h);
  connect(cmdSelect, &QPushButton::clicked, this, [this] { Choose(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
  connect(clientGrid, &DataGrid::RowActivated, this, [this] { Choose(); });
  resize(340, 420);
}

bool DemonstrationClientChooser::ReadyData() {
  QString error;
  if (!Db() || !clientGrid->Open(Db()->Connection(), DemonstrationStore::ClientsQuery(), &error)) {
    // Without a database the error text is empty and the message has one line; after a failed
    // query the database's text is added below it.
    ShowError(this,
              QStringLiteral("读取数据发生错误！") + (error.isEmpty() ? QString() : u'\n' + error));
    return false;
  }
  return true;
}

void DemonstrationClientChooser::Choose() {
  if (!clientGrid->HasCurrentRow()) return;
  ClientID = clientGrid->CurrentValue(QStringLiteral("ClientID")).toInt();
  ClientName = clientGrid->CurrentValue(QStringLiteral("ClientName")).toString();
  // The results and IsCancel are set before accept(), because accept() emits accepted and the
  // handler in ChooseDemonstrationClient copies them at that moment.
  IsCancel = false;
  accept();
}

bool ChooseDemonstrationClient(QWidget* parent, int* clientId, QString* name) {
  int id = 0;
  QString chosen;
  if (!OpenModal<DemonstrationClientChooser>(parent, [&](DemonstrationClientChooser& w) {
        // The values are copied out while the dialog still exists, since it is in reach only
        // inside this callback. The locals captured by reference outlive the modal run.
        QObject::connect(&w, &QDialog::accepted, &w, [&] {
          id = w.ClientID;
          chosen = w.ClientName;
        });
      }))
    return false;
  *clientId = id;
  // The name is optional, the ID pointer is not. Neither is written when OpenModal returns false.
  if (name) *name = chosen;
  return true;
}
