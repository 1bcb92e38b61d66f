/*
 * Shows the billboard class tree in a dialog and returns the class the user picks.
 * ChooseBillboardClass sets the selection rule, loads the tree through ReadyData and then runs the
 * dialog. The button and activation in the tree both end in Select, which alone clears IsCancel;
 * the results are read only after that.
 */
#include "billboards/BillboardClassChooser.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "billboards/BillboardClasses.h"
#include "common/ui/Prompter.h"

BillboardClassChooser::BillboardClassChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGGPClassSelect"));
  setWindowTitle(QStringLiteral("广告牌分类选择"));
  classTree = new BillboardClassTree(BillboardClassTree::Kind::Picker, this);
  cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  // Keeps Enter for the tree, where it activates the current node, instead of letting it press a
  // button.
  cmdSelect->setAutoDefault(false);
  cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  cmdExit->setAutoDefault(false);
  // Activation is a double-click or Enter on a node.
  connect(classTree, &QTreeWidget::itemActivated, this, [this] { Select(); });
  connect(cmdSelect, &QPushButton::clicked, this, &BillboardClassChooser::Select);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSelect);
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(classTree);
  layout->addLayout(buttons);
  resize(320, 460);
}

bool BillboardClassChooser::ReadyData() {
  if (!classTree->ReadyTree()) return false;
  classTree->expandAll();
  return true;
}

void BillboardClassChooser::Select() {
  QTreeWidgetItem* node = classTree->currentItem();
  const ClassRecord* c = BillboardClassTree::ClassOf(node);
  // With no current node, or one that carries no class, the dialog simply stays open.
  if (!c) return;
  // Children are judged by the tree as loaded, so a class counts as inner only if it has nodes
  // below it here.
  if (!CanSelectMain && node->childCount() > 0) {
    ShowWarning(this, QStringLiteral("请选择下级分类！"));
    return;
  }
  SelDepartmentName = c->Code;
  SelName = c->Name;
  IsCancel = false;
  accept();
}

bool ChooseBillboardClass(QWidget* parent, bool leavesOnly, QString* code, QString* name) {
  BillboardClassChooser w(parent);
  w.CanSelectMain = !leavesOnly;
  // The dialog is never shown if the classes can't be read, and code and name stay as they were.
  if (!w.ReadyData()) return false;
  w.exec();
  if (w.IsCancel) return false;
  if (code) *code = w.SelDepartmentName;
  if (name) *name = w.SelName;
  return true;
}
