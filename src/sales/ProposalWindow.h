#pragma once

#include "common/grid/ListWindow.h"
#include "sales/ProposalList.h"
#include "sales/ProposalStore.h"

class BillboardClassTree;
class BillboardFilterBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "销售提案筛选->展示与输出": the enabled billboards filtered by class, texts,
// reservation and free period, collected into a proposal list that is shown
// page by page or written out as one picture per billboard. Changes no data.
class ProposalWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit ProposalWindow(QWidget* parent = nullptr);

  // Loads the suggestions and the class tree and runs the query; false after
  // a read error of the classes (shown).
  bool ReadyData();
  ProposalFilter CurrentFilter() const;

  // ---- commands on the billboard list
  void ShowDetail();          // "广告位详情"
  void ShowLatestContract();  // "广告位最新合同"
  void ShowSchedule();        // "广告位发布排期状态"
  void ShowOne();             // "单独展示"
  void AddChosen();  // "↓添加选定", double-click: the highlighted rows or the current one

  // ---- commands on the proposal list
  void RemoveRow();      // "删 除 行"
  void StartDisplay();   // "启动展示"
  void WritePictures();  // "输出图片"
  const ProposalList& Proposal() const { return proposal_; }

  BillboardClassTree* classTree;
  QCheckBox* chkSub;  // "含下级"
  BillboardFilterBar* filterBar;
  QComboBox* cmbBusinessArea;  // "商圈"
  QLineEdit* editArea;         // "面积>="
  QCheckBox* chkPubDate;       // "满足发布日期"
  QDateEdit *dtPubStart, *dtPubEnd;
  QPushButton *cmdDetail, *cmdContract, *cmdSchedule, *cmdShowOne, *cmdAdd;
  QTableWidget* proposalGrid;
  QPushButton *cmdRemove, *cmdStart, *cmdPictures;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;
  QSize sizeHint() const override;

 private:
  void BuildFilters();
  void BuildProposalList();
  void ShowProposal();
  bool ProposalReady();  // says so when the list is empty

  ProposalList proposal_;
  bool treeReady_ = false;
};
