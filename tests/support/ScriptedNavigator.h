/*
 * Stands in for the real screens when code under test asks to open, pick or show something. A call
 * is first written to `calls`, then passed to the std::function member that matches the method,
 * and whatever that function returns or writes through its pointers goes back to the caller. Calls
 * without a result end at the log. A test creates the object before the code it drives, sets the
 * handlers it needs and reads `calls` afterwards. The parent widget is ignored throughout, so no
 * window is needed.
 */
#pragma once

#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/ui/Navigator.h"

// A navigator for tests: installed while it lives, offers every destination
// (or those in `offered` once set), records each call as "Name(args)" and
// answers through the handler a test set, or as cancelled.
class ScriptedNavigator final : public Navigator {
 public:
  // Registration lasts as long as the object. The destructor passes nullptr and does not put an
  // earlier navigator back, so two of these must not overlap in one test.
  ScriptedNavigator() { SetNavigator(this); }
  ~ScriptedNavigator() override { SetNavigator(nullptr); }

  // Oldest call first. Each method appends before it runs its handler, so when a handler triggers
  // another navigation the outer call stands ahead of the inner one.
  QStringList calls;
  // Unset and empty differ: without a value every destination is offered, while an empty set
  // offers none.
  std::optional<QSet<Destination>> offered;

  // A handler left empty converts to false, and each method tests that before calling it, since
  // calling an empty std::function throws std::bad_function_call.
  std::function<bool(int id, const QString& classCode, int copyFromId)> editBillboard;
  std::function<bool(int* id, QString* code, QString* address)> chooseOneBillboard;
  std::function<bool(std::vector<ChosenBoardLine>*)> chooseBillboardLines;
  std::function<bool(QList<int>*)> chooseBillboards;
  std::function<bool(QString* code, bool leafOnly)> chooseBillboardClass;
  std::function<bool(int id)> editClient;
  // Three separate handlers that share a signature: setting one leaves the other two answering as
  // cancelled.
  std::function<bool(int*id, QString*name)> chooseClient, chooseStaff, chooseSupplier;
  std::function<QString()> chooseArea;
  std::function<bool(int id)> editContract;
  std::function<bool(const QList<int>&)> newContractWithBoards;
  std::function<bool(int clientId, bool reservedBoards)> newContractForClient;
  std::function<bool(int id)> editLease;
  std::function<bool(int id)> editProspect;
  std::function<bool(int id)> editPictureChange;
  std::function<bool()> importClients;
  std::function<bool(QString* billId)> chooseContract;
  std::function<bool(int id)> editProductionOrder;

  bool Offered(Destination d) const override { return !offered || offered->contains(d); }

  bool EditBillboard(QWidget*, int id, const QString& classCode, int copyFromId) override {
    // The parent is left out of the text: id 7, class "A1" and copyFromId 0 give
    // "EditBillboard(7,A1,0)".
    calls << QStringLiteral("EditBillboard(%1,%2,%3)").arg(id).arg(classCode).arg(copyFromId);
    return editBillboard && editBillboard(id, classCode, copyFromId);
  }
  bool ChooseOneBillboard(QWidget*, int* id, QString* code, QString* address) override {
    calls << QStringLiteral("ChooseOneBillboard");
    // Without a handler the result is false and id, code and address keep what the caller put in
    // them. The same holds for the other Choose methods with pointers.
    return chooseOneBillboard && chooseOneBillboard(id, code, address);
  }
  bool ChooseBillboardLines(QWidget*, std::vector<ChosenBoardLine>* lines) override {
    calls << QStringLiteral("ChooseBillboardLines");
    return chooseBillboardLines && chooseBillboardLines(lines);
  }
  bool ChooseBillboards(QWidget*, QList<int>* ids) override {
    calls << QStringLiteral("ChooseBillboards");
    return chooseBillboards && chooseBillboards(ids);
  }
  bool ChooseBillboardClass(QWidget*, QString* code, bool leafOnly) override {
    // The bool is written as a number, so a leaf-only choice is logged as
    // "ChooseBillboardClass(1)" and an open one as "ChooseBillboardClass(0)".
    calls << QStringLiteral("ChooseBillboardClass(%1)").arg(leafOnly);
    return chooseBillboardClass && chooseBillboardClass(code, leafOnly);
  }
  void ShowScheduleChart(QWidget*, int billboardId) override {
    // There is no result to script here, so the log entry is the whole effect.
    calls << QStringLiteral("ShowScheduleChart(%1)").arg(billboardId);
  }
  void ShowRepairs(QWidget*, const QString& code) override {
    calls << QStringLiteral("ShowRepairs(%1)").arg(code);
  }
  bool EditClient(QWidget*, int id) override {
    calls << QStringLiteral("EditClient(%1)").arg(id);
    return editClient && editClient(id);
  }
  bool ChooseClient(QWidget*, int* id, QString* name) override {
    calls << QStringLiteral("ChooseClient");
    return chooseClient && chooseClient(id, name);
  }
  bool ChooseStaff(QWidget*, int* id, QString* name) override {
    calls << QStringLiteral("ChooseStaff");
    return chooseStaff && chooseStaff(id, name);
  }
  bool ChooseSupplier(QWidget*, int* id, QString* name) override {
    calls << QStringLiteral("ChooseSupplier");
    return chooseSupplier && chooseSupplier(id, name);
  }
  QString ChooseArea(QWidget*) override {
    calls << QStringLiteral("ChooseArea");
    // The answer is the text itself, so a missing handler has to yield a null QString where the
    // other choosers yield false.
    return chooseArea ? chooseArea() : QString();
  }
  bool EditContract(QWidget*, int id) override {
    calls << QStringLiteral("EditContract(%1)").arg(id);
    return editContract && editContract(id);
  }
  void ViewContract(QWidget*, int id) override {
    calls << QStringLiteral("ViewContract(%1)").arg(id);
  }
  bool ChooseContract(QWidget*, QString* billId) override {
    calls << QStringLiteral("ChooseContract");
    return chooseContract && chooseContract(billId);
  }
  bool EditProductionOrder(QWidget*, int id) override {
    calls << QStringLiteral("EditProductionOrder(%1)").arg(id);
    return editProductionOrder && editProductionOrder(id);
  }
  void ViewProductionOrder(QWidget*, int id) override {
    calls << QStringLiteral("ViewProductionOrder(%1)").arg(id);
  }
  bool NewContractWithBoards(QWidget*, const QList<int>& ids) override {
    // The log holds the number of boards, not their IDs: three boards give
    // "NewContractWithBoards(3)". A test that cares which boards were passed must look at them in
    // the handler.
    calls << QStringLiteral("NewContractWithBoards(%1)").arg(ids.size());
    return newContractWithBoards && newContractWithBoards(ids);
  }
  bool NewContractForClient(QWidget*, int clientId, bool reservedBoards) override {
    calls
        << QStringLiteral("NewContractForClient(%1,%2)").arg(clientId).arg(reservedBoards ? 1 : 0);
    return newContractForClient && newContractForClient(clientId, reservedBoards);
  }
  void ShowLatestContract(QWidget*, int billboardId) override {
    calls << QStringLiteral("ShowLatestContract(%1)").arg(billboardId);
  }
  bool EditLease(QWidget*, int id) override {
    calls << QStringLiteral("EditLease(%1)").arg(id);
    return editLease && editLease(id);
  }
  bool EditProspect(QWidget*, int id) override {
    calls << QStringLiteral("EditProspect(%1)").arg(id);
    return editProspect && editProspect(id);
  }
  bool EditPictureChange(QWidget*, int id) override {
    calls << QStringLiteral("EditPictureChange(%1)").arg(id);
    return editPictureChange && editPictureChange(id);
  }
  void AddToCart(QWidget*, const QList<int>& ids) override {
    // As with the other list calls, just the count is logged: two boards give "AddToCart(2)", and
    // an empty list still leaves "AddToCart(0)".
    calls << QStringLiteral("AddToCart(%1)").arg(ids.size());
  }
  bool ImportClients(QWidget*) override {
    calls << QStringLiteral("ImportClients");
    return importClients && importClients();
  }
  void LocateOnMap(QWidget*, const QList<int>& ids) override {
    calls << QStringLiteral("LocateOnMap(%1)").arg(ids.size());
  }
};
