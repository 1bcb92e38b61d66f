/*
 * Lets the user pick a supplier class without children and hands back its code and name.
 * ReadyDataProv fills the tree; the select button and the activation of a node both end in Select,
 * which stores the choice before it accepts. SelectProviderClass copies the choice out in the
 * accepted handler.
 */
#include "masterdata/uSelectClass.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "common/WindowOpener.h"
#include "datastore/TDM.h"
#include "masterdata/MasterdataUi.h"
#include "masterdata/ProviderClassTree.h"

TfrmSelectClass::TfrmSelectClass(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectClass"));
  setWindowTitle(QStringLiteral("选择分类"));
  tvClass = new ProviderClassTree(ProviderClassTree::Kind::Picker, this);
  tvClass->setObjectName(QStringLiteral("tvClass"));
  cmdSelect = MasterdataUi::Button(this, "选中(&S)", "cmdSelect");
  cmdExit = MasterdataUi::Button(this, "退出(&X)", "cmdExit");
  connect(cmdSelect, &QPushButton::clicked, this, &TfrmSelectClass::Select);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  // A double click or Enter on a node.
  connect(tvClass, &QTreeWidget::itemActivated, this, [this] { Select(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tvClass, 1);
  layout->addLayout(MasterdataUi::ButtonRow({cmdSelect, cmdExit}));
  resize(320, 420);
}

bool TfrmSelectClass::ReadyDataProv() {
  if (!DM() || !tvClass->Load(*DM())) {
    ShowError(this, QStringLiteral("读取数据出现错误。"));
    return false;
  }
  return true;
}

void TfrmSelectClass::Select() {
  QTreeWidgetItem* node = tvClass->currentItem();
  const Suppliers::GoodsClass* c = tvClass->ClassOf(node);
  // A node that stands for no class is ignored without a message.
  if (!c) return;
  // A class with children cannot hold the choice, so the window stays open for another pick.
  if (node->childCount() > 0) {
    ShowWarning(this, QStringLiteral("请选择下级分类！"));
    return;
  }
  SelCode = c->Code;
  SelName = c->Name;
  IsCancel = false;
  accept();
}

// The dialog is created inside OpenModal, so the values are copied before it closes. Either
// pointer may be null, and neither target changes on cancel.
bool SelectProviderClass(QWidget* parent, QString* code, QString* name) {
  QString chosenCode, chosenName;
  const bool chosen = OpenModal<TfrmSelectClass>(parent, [&](TfrmSelectClass& w) {
    QObject::connect(&w, &QDialog::accepted, [&] {
      chosenCode = w.SelCode;
      chosenName = w.SelName;
    });
  });
  if (!chosen) return false;
  if (code) *code = chosenCode;
  if (name) *name = chosenName;
  return true;
}
