/*
 * Forwards navigation requests to the free functions that open the subsystems' editors, choosers
 * and windows, so one class stands in front of them. Several methods only pass their arguments on,
 * while the contract methods first read the bill type from the database to pick an editor, and the
 * cart and map ones rely on the main window. Many methods share their name with the function they
 * call, so the leading :: matters: without it, name lookup would stop at the member.
 */
#include "navigation/ProgramNavigator.h"

#include <QMdiArea>

#include "billboards/BillboardClassChooser.h"
#include "billboards/BillboardEditor.h"
#include "billboards/BillboardStore.h"
#include "billboards/BillboardsWindow.h"
#include "billboards/RepairsWindow.h"
#include "billboards/ScheduleChart.h"
#include "common/AppState.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "import/ClientImportWindow.h"
#include "leasing/LeaseEditor.h"
#include "map/MapWindow.h"
#include "masterdata/AreaChooser.h"
#include "masterdata/ClientEditor.h"
#include "masterdata/ClientsWindow.h"
#include "masterdata/StaffWindow.h"
#include "masterdata/SuppliersWindow.h"
#include "production/ProductionOrderEditor.h"
#include "production/ProductionStore.h"
#include "sales/ContractEditor.h"
#include "sales/ContractsWindow.h"
#include "sales/PictureChangeEditor.h"
#include "sales/ProspectEditor.h"
#include "shell/MainWindow.h"
#include "shell/ShoppingCart.h"

namespace {

// The main window's cart; null before the main window exists (tests, korvanctl).
CartPanel* Cart() {
  // The cast also gives null when the MDI area sits in a top-level window of another type, so
  // callers must check the result.
  auto* main = App().mdiArea ? qobject_cast<MainWindow*>(App().mdiArea->window()) : nullptr;
  return main ? main->Cart() : nullptr;
}

}  // namespace

// The cart and map answers depend on the current window state, so they can change while the
// program runs. A destination without a case here counts as not offered.
bool ProgramNavigator::Offered(Destination d) const {
  switch (d) {
    case Destination::Billboards:
    case Destination::MasterData:
    case Destination::Contracts:
    case Destination::Leases:
    case Destination::Import:
    case Destination::Production:
    case Destination::BillboardShow:
      return true;
    case Destination::Cart:
      return Cart() != nullptr;
    case Destination::Map:
      return App().mdiArea != nullptr;
    default:
      return false;
  }
}

bool ProgramNavigator::EditBillboard(QWidget* parent, int id, const QString& classCode,
                                     int copyFromId) {
  // The two overloads differ in argument order, and classCode reaches only the first. Id -1 with
  // copyFromId 0 passes the class on; id -1 with copyFromId 7, or id 5, drops it. Id 0 also takes
  // the second call, because the test is for negative ids.
  if (id < 0 && copyFromId <= 0) return ::EditBillboard(parent, classCode, id, copyFromId);
  return ::EditBillboard(parent, id, copyFromId);
}

bool ProgramNavigator::ChooseOneBillboard(QWidget* parent, int* id, QString* code,
                                          QString* address) {
  return ::ChooseOneBillboard(parent, id, code, address);
}

bool ProgramNavigator::ChooseBillboardLines(QWidget* parent, std::vector<ChosenBoardLine>* lines) {
  return ::ChooseBillboardLines(parent, lines);
}

bool ProgramNavigator::ChooseBillboards(QWidget* parent, QList<int>* ids) {
  return ::ChooseTickedBillboards(parent, ids);
}

bool ProgramNavigator::ChooseBillboardClass(QWidget* parent, QString* code, bool leafOnly) {
  // The free function expects leafOnly before the output pointer, the reverse of this method's
  // order.
  return ::ChooseBillboardClass(parent, leafOnly, code, nullptr);
}

void ProgramNavigator::ShowScheduleChart(QWidget* parent, int billboardId) {
  ::ShowScheduleChart(parent, billboardId);
}

void ProgramNavigator::ShowRepairs(QWidget* parent, const QString& billboardCode) {
  ShowRepairListForCode(parent, billboardCode);
}

bool ProgramNavigator::EditClient(QWidget* parent, int id) { return ::EditClient(parent, id); }

bool ProgramNavigator::ChooseClient(QWidget* parent, int* id, QString* name) {
  return SelectClient(parent, false, id, name);
}

bool ProgramNavigator::ChooseStaff(QWidget* parent, int* id, QString* name) {
  return ::ChooseStaff(parent, id, name);
}

bool ProgramNavigator::ChooseSupplier(QWidget* parent, int* id, QString* name) {
  return ::ChooseSupplier(parent, id, name);
}

QString ProgramNavigator::ChooseArea(QWidget* parent) { return ::ChooseArea(parent); }

ProgramNavigator::ContractEditorKind ProgramNavigator::EditorFor(int contractId) {
  // This check must come before the lookup, which dereferences Db(). Without a database or a
  // positive id, the answer is the sales editor.
  if (!Db() || contractId <= 0) return ContractEditorKind::SalesContract;
  const std::optional<int> type = ProductionStore(*Db()).BillTypeOf(contractId);
  // An empty optional compares unequal to the constant, so a contract whose type was not found
  // also falls back to the sales editor.
  return type == ContractHeader::kProductionOrder ? ContractEditorKind::ProductionOrder
                                                  : ContractEditorKind::SalesContract;
}

// The editor follows the stored bill type, not the caller's choice. An id of 0 or less ends up in
// the sales editor, so a production order without a stored id has to go through
// EditProductionOrder.
bool ProgramNavigator::EditContract(QWidget* parent, int id) {
  if (EditorFor(id) == ContractEditorKind::ProductionOrder)
    return ::EditProductionOrder(parent, id);
  return ::EditContract(parent, id);
}

void ProgramNavigator::ViewContract(QWidget* parent, int id) {
  if (EditorFor(id) == ContractEditorKind::ProductionOrder)
    ::ViewProductionOrder(parent, id);
  else
    ::ViewContract(parent, id);
}

bool ProgramNavigator::ChooseContract(QWidget* parent, QString* billId) {
  return SelectContract(parent, billId);
}

bool ProgramNavigator::EditProductionOrder(QWidget* parent, int id) {
  return ::EditProductionOrder(parent, id);
}

void ProgramNavigator::ViewProductionOrder(QWidget* parent, int id) {
  ::ViewProductionOrder(parent, id);
}

bool ProgramNavigator::NewContractWithBoards(QWidget* parent, const QList<int>& billboardIds) {
  CartPanel* cart = Cart();
  // Without a cart the call still goes ahead, with an empty hash in place of the cart's codes.
  return ::NewContractWithBoards(parent, billboardIds,
                                 cart ? cart->Cart().Codes() : QHash<int, QString>());
}

bool ProgramNavigator::NewContractForClient(QWidget* parent, int clientId, bool reservedBoards) {
  return reservedBoards ? ::EditContractFromPreClient(parent, clientId)
                        : ::EditContractForClient(parent, clientId);
}

void ProgramNavigator::ShowLatestContract(QWidget* parent, int billboardId) {
  ::ShowLatestContract(parent, billboardId);
}

// Does nothing, without a message, when there is no cart or no database. A failed read reports an
// error and leaves the cart as it was.
void ProgramNavigator::AddToCart(QWidget* parent, const QList<int>& billboardIds) {
  CartPanel* cart = Cart();
  if (!cart || !Db()) return;
  std::vector<BoardForLine> boards;
  if (!BillboardStore(*Db()).BoardsForLines(billboardIds, &boards)) {
    ShowError(parent, QStringLiteral("读取数据发生错误！"));
    return;
  }
  // A shortfall only warns and does not stop the loop: if three ids yield two boards, the user
  // sees the warning and those two are still added.
  if (boards.size() < static_cast<size_t>(billboardIds.size()))
    ShowWarning(parent, QStringLiteral("选定的广告位已经被删除，不能加入购物车！"));
  for (const BoardForLine& b : boards) cart->AddBoard({b.id, b.code, b.address});
}
bool ProgramNavigator::EditLease(QWidget* parent, int id) { return ::EditLease(parent, id); }

bool ProgramNavigator::EditProspect(QWidget* parent, int id) { return ::EditProspect(parent, id); }

// An existing change knows its contract; the number is only needed for a new one.
bool ProgramNavigator::EditPictureChange(QWidget* parent, int id) {
  return ::EditPictureChange(parent, QString(), id);
}

void ProgramNavigator::LocateOnMap(QWidget*, const QList<int>& billboardIds) {
  // The parent is ignored, and the request is dropped if no map window could be obtained.
  if (MapWindow* map = OpenMapWindow()) map->Locate(billboardIds);
}

bool ProgramNavigator::ImportClients(QWidget* parent) {
  return OpenModal<ClientImportWindow>(parent);
}
