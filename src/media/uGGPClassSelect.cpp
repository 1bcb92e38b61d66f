/*
 * Lets the user pick a billboard class from a tree and returns its code and name. SelectGGPClass
 * sets the leaf rule, loads the tree, runs the dialog and reads the fields that Select filled. The
 * button and the activation of a node share Select, so the same rule holds for both.
 */
#include "media/uGGPClassSelect.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "media/GGPClass.h"

TfrmGGPClassSelect::TfrmGGPClassSelect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGGPClassSelect"));
  setWindowTitle(QStringLiteral("广告牌分类选择"));
  TreeView1 = new GGPClassTree(GGPClassTree::Kind::Picker, this);
  cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  cmdSelect->setAutoDefault(false);
  cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  cmdExit->setAutoDefault(false);
  // Activation is a double-click or Enter on a node.
  connect(TreeView1, &QTreeWidget::itemActivated, this, [this] { Select(); });
  connect(cmdSelect, &QPushButton::clicked, this, &TfrmGGPClassSelect::Select);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSelect);
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TreeView1);
  layout->addLayout(buttons);
  resize(320, 460);
}

bool TfrmGGPClassSelect::ReadyData() {
  if (!TreeView1->ReadyTree()) return false;
  TreeView1->expandAll();
  return true;
}

// The code is stored in SelDepartName. IsCancel turns false only here, just before accept, so
// other ways of closing count as cancelled.
void TfrmGGPClassSelect::Select() {
  QTreeWidgetItem* node = TreeView1->currentItem();
  const GoodsClass* c = GGPClassTree::ClassOf(node);
  if (!c) return;
  // With CanSelectMain off, a class that has children is refused and the dialog stays open.
  if (!CanSelectMain && node->childCount() > 0) {
    ShowWarning(this, QStringLiteral("请选择下级分类！"));
    return;
  }
  SelDepartName = c->Code;
  SelName = c->Name;
  IsCancel = false;
  accept();
}

// Returns false both when the tree cannot be loaded and when the user cancels; code and name then
// keep their values, and either may be null.
bool SelectGGPClass(QWidget* parent, bool leavesOnly, QString* code, QString* name) {
  TfrmGGPClassSelect w(parent);
  w.CanSelectMain = !leavesOnly;
  if (!w.ReadyData()) return false;
  w.exec();
  if (w.IsCancel) return false;
  if (code) *code = w.SelDepartName;
  if (name) *name = w.SelName;
  return true;
}
