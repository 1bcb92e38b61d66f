#pragma once

#include <QString>
#include <functional>

#include "common/grid/ListWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Database;

// The formal clients: the list's select and its delete rule.
namespace ClientList {

constexpr int kAllAreas = 3;    // 区域类别 "全部"
constexpr int kAllUseFors = 2;  // 顾客类别 "全部"

struct Filter {
  QString name;               // contained in the name, short code or contact
  int areaClass = kAllAreas;  // 0 本市, 1 国内其他地区, 2 境外(含港、澳、台)
  int useFor = kAllUseFors;   // 0 一般顾客, 1 广告公司
};

GridQuery Query(const Filter& filter);

enum class DeleteCheck { Allowed, InUse, ReadError };
// A client named on any contract stays.
DeleteCheck CheckDelete(Database& dm, int clientId);
// Deletes the client row; its contacts are kept.
bool Delete(Database& dm, int clientId);

}  // namespace ClientList

// The client import offered by "从Excel导入"; true when it imported. The
// import window installs itself here; while none is installed the button is
// disabled.
using ClientImportFn = std::function<bool(QWidget* parent)>;
void SetClientImport(ClientImportFn import);

// "客户信息管理": the formal clients with their search, management commands,
// import and export. The choosing modes add "选中(&S)".
class ClientsWindow : public ListDialog {
  Q_OBJECT
 public:
  enum class Mode { Manage, ChooseWithManage, ChooseOnly };

  explicit ClientsWindow(QWidget* parent = nullptr);

  Mode OpType = Mode::Manage;  // set before ReadyData
  bool ReadyData();

  int SelID = 0;  // the chosen client
  QString SelName;

  QLineEdit* EditName;
  QComboBox *cmbAreaClass, *cmbClientUseFor;
  QPushButton *cmdAdd, *cmdEdit, *cmdDelete, *cmdImport, *cmdSelect;

  void AddClient();
  void EditClient();
  void DeleteClient();
  void ImportClients();
  void ExportClients();
  void SelectClient();

 protected:
  GridQuery BuildQuery() override;

 private:
  bool Choosing() const { return OpType != Mode::Manage; }
  void RequeryWithoutFilters(int locateId);
};

// The client chooser: with management (the list's commands plus 选中) or
// choose only ("选择顾客信息"). True with *id and *name set when a client was
// chosen.
bool SelectClient(QWidget* parent, bool withManagement, int* id, QString* name);
