/*
 * Lets the user pick one department from a grid. ReadyData fills the grid from StaffStore, Select
 * copies the current row into ID and DepartName and accepts, and ChooseDepartment collects both
 * values through the accepted signal.
 */
#include "masterdata/DepartmentChooser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "masterdata/StaffStore.h"

DepartmentChooser::DepartmentChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelecctDepart"));
  setWindowTitle(QStringLiteral("选择部门"));
  gridDepartments = new DataGrid(this);
  gridDepartments->setObjectName(QStringLiteral("gridDepart"));
  gridDepartments->SetColumns(
      {GridColumn(QStringLiteral("DepartName"), QStringLiteral("部门名称"), 220)});
  gridDepartments->SetTitleSort(false);
  gridDepartments->horizontalHeader()->setStretchLastSection(true);

  auto* cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // one of them.
  cmdSelect->setAutoDefault(false);
  auto* cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  cmdExit->setAutoDefault(false);
  connect(cmdSelect, &QPushButton::clicked, this, &DepartmentChooser::Select);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(gridDepartments, &DataGrid::RowActivated, this, &DepartmentChooser::Select);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSelect);
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gridDepartments);
  layout->addLayout(buttons);
  resize(300, 360);
}

bool DepartmentChooser::ReadyData() {
  // The query also returns the ID. It has no column here, but it is the value that identifies the
  // choice.
  if (!gridDepartments->Open(StaffStore::DepartmentsQuery())) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  return true;
}

// Serves both the button and row activation. Without a current row it does nothing and the dialog
// stays open; otherwise the results are set before accept(), whose handler reads them.
void DepartmentChooser::Select() {
  if (!gridDepartments->HasCurrentRow()) return;
  ID = gridDepartments->CurrentId();
  DepartName = gridDepartments->CurrentValue(QStringLiteral("DepartName")).toString();
  IsCancel = false;
  accept();
}

// On cancel neither target is touched, so a caller's earlier choice survives.
bool ChooseDepartment(QWidget* parent, int* id, QString* name) {
  int chosenId = 0;
  QString chosenName;
  const bool chosen = OpenModal<DepartmentChooser>(parent, [&](DepartmentChooser& w) {
    QObject::connect(&w, &QDialog::accepted, [&] {
      chosenId = w.ID;
      chosenName = w.DepartName;
    });
  });
  if (!chosen) return false;
  if (id) *id = chosenId;
  if (name) *name = chosenName;
  return true;
}
