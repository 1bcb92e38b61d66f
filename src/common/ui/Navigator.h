#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "common/ChosenBoardLine.h"

class QWidget;

// The one way a window opens another subsystem's windows: editors, choosers,
// the schedule chart, the cart, the map. Libraries never call upward; the
// program installs the implementation that knows every subsystem, tests a
// scripted one. Editors return true when the user saved; choosers true when
// the user chose.
//
// A destination whose window is not built yet is not Offered(): the button or
// menu entry that leads there is disabled, never faked.
class Navigator {
 public:
  enum class Destination {
    Billboards,     // edit, choose, schedule chart, repairs
    MasterData,     // clients, staff, suppliers, areas
    Contracts,      // edit and view sales contracts
    Cart,           // the main window's shopping cart
    Map,            // locating billboards on the map
    Leases,         // edit lease contracts
    Production,     // edit production orders
    BillboardShow,  // the billboard detail view and dynamic display
    Import,         // the spreadsheet imports
  };

  virtual ~Navigator() = default;
  virtual bool Offered(Destination d) const = 0;

  // ---- billboards
  // id -1 adds a billboard of classCode (copying copyFromId when above 0).
  virtual bool EditBillboard(QWidget* parent, int id, const QString& classCode = {},
                             int copyFromId = 0) = 0;
  virtual bool ChooseOneBillboard(QWidget* parent, int* id, QString* code = nullptr,
                                  QString* address = nullptr) = 0;
  // Several billboards collected as priced contract lines.
  virtual bool ChooseBillboardLines(QWidget* parent, std::vector<ChosenBoardLine>* lines) = 0;
  // Several billboards by tick or highlight, ordered by code.
  virtual bool ChooseBillboards(QWidget* parent, QList<int>* ids) = 0;
  // A class of the billboard tree; leafOnly refuses classes with children.
  virtual bool ChooseBillboardClass(QWidget* parent, QString* code, bool leafOnly) = 0;
  virtual void ShowScheduleChart(QWidget* parent, int billboardId) = 0;
  // The repair list for one billboard code, or every repair for an empty code.
  virtual void ShowRepairs(QWidget* parent, const QString& billboardCode) = 0;

  // ---- master data
  virtual bool EditClient(QWidget* parent, int id) = 0;
  virtual bool ChooseClient(QWidget* parent, int* id, QString* name) = 0;
  virtual bool ChooseStaff(QWidget* parent, int* id, QString* name) = 0;
  virtual bool ChooseSupplier(QWidget* parent, int* id, QString* name) = 0;
  // "province\city\district", empty when cancelled.
  virtual QString ChooseArea(QWidget* parent) = 0;

  // ---- sales and the rest (Offered() tells which exist)
  // A record of TContract: sales contracts and production orders share the
  // table, and each opens in the editor of its kind (BillType), so that a
  // production order never reaches the sales editor.
  virtual bool EditContract(QWidget* parent, int id) = 0;
  virtual void ViewContract(QWidget* parent, int id) = 0;
  // "选择合同信息": a sales contract's number.
  virtual bool ChooseContract(QWidget* parent, QString* billId) = 0;
  // A new contract whose lines are these billboards.
  virtual bool NewContractWithBoards(QWidget* parent, const QList<int>& billboardIds) = 0;
  // A new contract for a client; with reservedBoards its reserved billboards
  // are its lines.
  virtual bool NewContractForClient(QWidget* parent, int clientId, bool reservedBoards) = 0;
  // The newest contract that booked the billboard (view or edit).
  virtual void ShowLatestContract(QWidget* parent, int billboardId) = 0;
  // A lease contract; -1 starts a new one.
  virtual bool EditLease(QWidget* parent, int id) = 0;
  // A prospective client's file with its follow-up records (TBuy ID).
  virtual bool EditProspect(QWidget* parent, int id) = 0;
  // An agreed picture change (TChgRec ID).
  virtual bool EditPictureChange(QWidget* parent, int id) = 0;
  // A production order; -1 starts a new one.
  virtual bool EditProductionOrder(QWidget* parent, int id) = 0;
  virtual void ViewProductionOrder(QWidget* parent, int id) = 0;
  virtual void AddToCart(QWidget* parent, const QList<int>& billboardIds) = 0;
  virtual void LocateOnMap(QWidget* parent, const QList<int>& billboardIds) = 0;

  // ---- import
  // The client import from a workbook; true when it imported.
  virtual bool ImportClients(QWidget* parent) = 0;
};

// The program's navigator. Before one is installed, a navigator that offers
// nothing answers (every chooser cancelled).
Navigator& Nav();
// Installs n (not owned); nullptr restores the one that offers nothing.
void SetNavigator(Navigator* n);
