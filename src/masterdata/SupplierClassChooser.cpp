/*
 * Shows the supplier class tree in a modal dialog and returns the code and name of the class
 * picked. ReadyDataProv() fills the tree, Select() checks the current node and stores the choice,
 * and ChooseSupplierClass() copies it out for the caller. Leaving with the exit button changes
 * neither output argument.
 */
#include "masterdata/SupplierClassChooser.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "masterdata/SupplierClassTree.h"

SupplierClassChooser::SupplierClassChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectClass"));
  setWindowTitle(QStringLiteral("选择分类"));
  tvClass = new SupplierClassTree(SupplierClassTree::Kind::Picker, this);
  tvClass->setObjectName(QStringLiteral("tvClass"));
  cmdSelect = FormKit::Button(this, "选中(&S)", "cmdSelect");
  cmdExit = FormKit::Button(this, "退出(&X)", "cmdExit");
  connect(cmdSelect, &QPushButton::clicked, this, &SupplierClassChooser::Select);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  // A double click or Enter on a node.
  connect(tvClass, &QTreeWidget::itemActivated, this, [this] { Select(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tvClass, 1);
  layout->addLayout(FormKit::ButtonRow({cmdSelect, cmdExit}));
  resize(320, 420);
}

bool SupplierClassChooser::ReadyDataProv() {
  if (!Db() || !tvClass->Load(*Db())) {
    ShowError(this, QStringLiteral("读取数据出现错误。"));
    return false;
  }
  return true;
}

void SupplierClassChooser::Select() {
  QTreeWidgetItem* node = tvClass->currentItem();
  const ClassRecord* c = tvClass->ClassOf(node);
  if (!c) return;
  // A class with children only groups them, so the dialog stays open until a childless class is
  // selected.
  if (node->childCount() > 0) {
    ShowWarning(this, QStringLiteral("请选择下级分类！"));
    return;
  }
  SelCode = c->Code;
  SelName = c->Name;
  IsCancel = false;
  accept();
}

bool ChooseSupplierClass(QWidget* parent, QString* code, QString* name) {
  QString chosenCode, chosenName;
  const bool chosen = OpenModal<SupplierClassChooser>(parent, [&](SupplierClassChooser& w) {
    // accept() emits this signal, so Select() has to fill SelCode and SelName before it calls
    // accept(); the copies outlive the window.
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
