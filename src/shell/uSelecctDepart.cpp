/*
 * Lists the departments in a one-column grid and hands back the one the user picks. ReadyData
 * fills the grid, Select keeps the current row in ID and DepartName and accepts the dialog, and
 * SelectDepart wraps this in a single modal call that copies the choice out to its caller.
 */
#include "shell/uSelecctDepart.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/DataGrid.h"
#include "common/Prompter.h"
#include "common/WindowOpener.h"
#include "shell/uOperator.h"

TfrmSelecctDepart::TfrmSelecctDepart(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelecctDepart"));
  setWindowTitle(QStringLiteral("选择部门"));
  gridDepart = new DataGrid(this);
  gridDepart->setObjectName(QStringLiteral("gridDepart"));
  gridDepart->SetColumns(
      {GridColumn(QStringLiteral("DepartName"), QStringLiteral("部门名称"), 220)});
  gridDepart->SetTitleSort(false);
  gridDepart->horizontalHeader()->setStretchLastSection(true);

  auto* cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  // Qt makes dialog buttons auto-default, which would let Enter press this one.
  cmdSelect->setAutoDefault(false);
  auto* cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  cmdExit->setAutoDefault(false);
  connect(cmdSelect, &QPushButton::clicked, this, &TfrmSelecctDepart::Select);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(gridDepart, &DataGrid::RowActivated, this, &TfrmSelecctDepart::Select);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSelect);
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gridDepart);
  layout->addLayout(buttons);
  resize(300, 360);
}

bool TfrmSelecctDepart::ReadyData() {
  if (!gridDepart->Open(Staff::DepartsQuery())) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  return true;
}

void TfrmSelecctDepart::Select() {
  // The button stays enabled on an empty grid, so without a current row the click does nothing and
  // the dialog stays open.
  if (!gridDepart->HasCurrentRow()) return;
  ID = gridDepart->CurrentId();
  DepartName = gridDepart->CurrentValue(QStringLiteral("DepartName")).toString();
  // Set before accept(), which emits accepted and so runs handlers that may read the results.
  IsCancel = false;
  accept();
}

bool SelectDepart(QWidget* parent, int* id, QString* name) {
  int chosenId = 0;
  QString chosenName;
  const bool chosen = OpenModal<TfrmSelecctDepart>(parent, [&](TfrmSelecctDepart& w) {
    QObject::connect(&w, &QDialog::accepted, [&] {
      chosenId = w.ID;
      chosenName = w.DepartName;
    });
  });
  // *id and *name are left untouched when nothing was chosen; after a choice either pointer may be
  // null.
  if (!chosen) return false;
  if (id) *id = chosenId;
  if (name) *name = chosenName;
  return true;
}
