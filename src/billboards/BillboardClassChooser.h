#pragma once

#include <QDialog>
#include <QString>

class BillboardClassTree;
class QPushButton;

// "广告牌分类选择": the billboard class picker. Without CanSelectMain only
// classes without children can be chosen.
class BillboardClassChooser : public QDialog {
  Q_OBJECT
 public:
  explicit BillboardClassChooser(QWidget* parent = nullptr);

  bool CanSelectMain = false;  // inner classes may be chosen too
  bool ReadyData();            // false after a read error (already shown)

  bool IsCancel = true;
  QString SelDepartmentName;  // the chosen class's code (the name is historical)
  QString SelName;            // the chosen class's name

  BillboardClassTree* classTree;
  QPushButton* cmdSelect;
  QPushButton* cmdExit;

  void Select();  // "选中(&S)", double-click and Enter on the tree
};

// Lets the user choose a billboard class: only classes without children when
// leavesOnly, any class otherwise. True with *code and *name set (either may
// be null) when one was chosen; false when the user left or the classes could
// not be read.
bool ChooseBillboardClass(QWidget* parent, bool leavesOnly, QString* code, QString* name);
