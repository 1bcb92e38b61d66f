#pragma once

#include "common/ui/Navigator.h"

// The navigator the program installs: every destination that is built, opened
// through its subsystem's own entry routines.
class ProgramNavigator final : public Navigator {
 public:
  bool Offered(Destination d) const override;

  bool EditBillboard(QWidget* parent, int id, const QString& classCode, int copyFromId) override;
  bool ChooseOneBillboard(QWidget* parent, int* id, QString* code, QString* address) override;
  bool ChooseBillboardLines(QWidget* parent, std::vector<ChosenBoardLine>* lines) override;
  bool ChooseBillboards(QWidget* parent, QList<int>* ids) override;
  bool ChooseBillboardClass(QWidget* parent, QString* code, bool leafOnly) override;
  void ShowScheduleChart(QWidget* parent, int billboardId) override;
  void ShowRepairs(QWidget* parent, const QString& billboardCode) override;

  bool EditClient(QWidget* parent, int id) override;
  bool ChooseClient(QWidget* parent, int* id, QString* name) override;
  bool ChooseStaff(QWidget* parent, int* id, QString* name) override;
  bool ChooseSupplier(QWidget* parent, int* id, QString* name) override;
  QString ChooseArea(QWidget* parent) override;

  bool EditContract(QWidget* parent, int id) override;
  void ViewContract(QWidget* parent, int id) override;
  bool ChooseContract(QWidget* parent, QString* billId) override;
  bool EditProductionOrder(QWidget* parent, int id) override;
  void ViewProductionOrder(QWidget* parent, int id) override;
  bool NewContractWithBoards(QWidget* parent, const QList<int>& billboardIds) override;
  bool NewContractForClient(QWidget* parent, int clientId, bool reservedBoards) override;
  void ShowLatestContract(QWidget* parent, int billboardId) override;
  bool EditLease(QWidget* parent, int id) override;
  bool EditProspect(QWidget* parent, int id) override;
  bool EditPictureChange(QWidget* parent, int id) override;
  void AddToCart(QWidget* parent, const QList<int>& billboardIds) override;
  void LocateOnMap(QWidget* parent, const QList<int>& billboardIds) override;
  bool ImportClients(QWidget* parent) override;

  // The editor a record of TContract opens in, by its BillType. A record that
  // is gone or cannot be read goes to the sales editor, which says so.
  enum class ContractEditorKind { SalesContract, ProductionOrder };
  static ContractEditorKind EditorFor(int contractId);
};
