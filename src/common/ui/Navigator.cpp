/*
 * Holds the one navigator through which windows reach other subsystems. Nav hands out whatever
 * SetNavigator installed last, and until then a stand-by object that offers nothing, so callers
 * need no null check. Neither function locks, so installing belongs before other threads could
 * call Nav.
 */
#include "common/ui/Navigator.h"

namespace {

// Answers as if the user had cancelled every window. Output pointers are left untouched, so
// callers must look at the result before reading them.
class NoNavigator final : public Navigator {
 public:
  bool Offered(Destination) const override { return false; }
  bool EditBillboard(QWidget*, int, const QString&, int) override { return false; }
  bool ChooseOneBillboard(QWidget*, int*, QString*, QString*) override { return false; }
  bool ChooseBillboardLines(QWidget*, std::vector<ChosenBoardLine>*) override { return false; }
  bool ChooseBillboards(QWidget*, QList<int>*) override { return false; }
  bool ChooseBillboardClass(QWidget*, QString*, bool) override { return false; }
  void ShowScheduleChart(QWidget*, int) override {}
  void ShowRepairs(QWidget*, const QString&) override {}
  bool EditClient(QWidget*, int) override { return false; }
  bool ChooseClient(QWidget*, int*, QString*) override { return false; }
  bool ChooseStaff(QWidget*, int*, QString*) override { return false; }
  bool ChooseSupplier(QWidget*, int*, QString*) override { return false; }
  QString ChooseArea(QWidget*) override { return {}; }
  bool EditContract(QWidget*, int) override { return false; }
  void ViewContract(QWidget*, int) override {}
  bool ChooseContract(QWidget*, QString*) override { return false; }
  bool EditProductionOrder(QWidget*, int) override { return false; }
  void ViewProductionOrder(QWidget*, int) override {}
  bool NewContractWithBoards(QWidget*, const QList<int>&) override { return false; }
  bool NewContractForClient(QWidget*, int, bool) override { return false; }
  void ShowLatestContract(QWidget*, int) override {}
  bool EditLease(QWidget*, int) override { return false; }
  bool EditProspect(QWidget*, int) override { return false; }
  bool EditPictureChange(QWidget*, int) override { return false; }
  void AddToCart(QWidget*, const QList<int>&) override {}
  void LocateOnMap(QWidget*, const QList<int>&) override {}
  bool ImportClients(QWidget*) override { return false; }
};

NoNavigator g_none;
// Set from a constant address, so it is valid even while other globals are still being
// constructed.
Navigator* g_current = &g_none;

}  // namespace

Navigator& Nav() { return *g_current; }

// The installed object must outlive its use: pass nullptr before destroying it, and do not keep a
// reference from Nav across this call.
void SetNavigator(Navigator* n) { g_current = n ? n : &g_none; }
