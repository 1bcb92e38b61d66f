/*
 * Shows the departments beside the staff of the current one, and also serves as a staff chooser.
 * Control runs in a chain: ReadyData loads the departments, a change of the current department
 * loads its staff, and a change of the current staff row updates the buttons. The commands write
 * through StaffStore and then reload the list they affect. OpType has to be set before ReadyData;
 * ChooseStaff does that and collects ID and Name when the dialog is accepted.
 */
#include "masterdata/StaffWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "masterdata/DepartmentChooser.h"
#include "masterdata/StaffEditor.h"
#include "masterdata/StaffStore.h"

namespace {

// Captions hold Chinese text and are decoded as UTF-8, while the object names are plain ASCII.
// Auto-default is off so that Enter does not press whichever button happens to be near the focus.
QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

StaffWindow::StaffWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOperator"));
  setWindowTitle(QStringLiteral("业务员信息管理"));

  grpDepartments = new QGroupBox(QStringLiteral("部门档案"), this);
  gridDepartments = new DataGrid(grpDepartments);
  gridDepartments->setObjectName(QStringLiteral("gridDepart"));
  gridDepartments->SetColumns(
      {GridColumn(QStringLiteral("DepartName"), QStringLiteral("部门名称"), 205)});
  gridDepartments->SetTitleSort(false);
  gridDepartments->horizontalHeader()->setStretchLastSection(true);
  cmdAddDepartment = Button(grpDepartments, "新增部门", "cmdAddDepart");
  cmdEditDepartment = Button(grpDepartments, "修改部门", "cmdEditDepart");
  cmdDeleteDepartment = Button(grpDepartments, "删除部门", "cmdDelDepart");
  auto* departButtons = new QHBoxLayout;
  departButtons->addWidget(cmdAddDepartment);
  departButtons->addWidget(cmdEditDepartment);
  departButtons->addWidget(cmdDeleteDepartment);
  auto* departLayout = new QVBoxLayout(grpDepartments);
  departLayout->addWidget(gridDepartments);
  departLayout->addLayout(departButtons);
  grpDepartments->setFixedWidth(260);

  gridStaff = new DataGrid(this);
  gridStaff->setObjectName(QStringLiteral("gridStaff"));
  // The lookup lists follow the stored numbers: WorkStu 0 reads 离职 and 1 reads 在职. IsSystemUser is
  // more than display, since UpdateButtons reads it from the current row.
  gridStaff->SetColumns({
      GridColumn(QStringLiteral("Name"), QStringLiteral("姓名"), 80),
      GridColumn(QStringLiteral("Code"), QStringLiteral("简码"), 60),
      GridColumn(QStringLiteral("Sex"), QStringLiteral("性别"), 40)
          .Lookup({QStringLiteral("男"), QStringLiteral("女")}),
      GridColumn(QStringLiteral("Tel"), QStringLiteral("联系电话"), 100),
      GridColumn(QStringLiteral("Address"), QStringLiteral("联系地址"), 130),
      GridColumn(QStringLiteral("PostCode"), QStringLiteral("邮政编码"), 70),
      GridColumn(QStringLiteral("EMail"), QStringLiteral("电子邮件"), 110),
      GridColumn(QStringLiteral("IsSystemUser"), QStringLiteral("是否系统管理员"), 95)
          .Lookup({QStringLiteral("否"), QStringLiteral("是")}),
      GridColumn(QStringLiteral("WorkStu"), QStringLiteral("在职状态"), 60)
          .Lookup({QStringLiteral("离职"), QStringLiteral("在职")}),
      GridColumn(QStringLiteral("Desp"), QStringLiteral("备注"), 120),
      GridColumn(QStringLiteral("ID"), QStringLiteral("ID"), 40).Hidden(),
  });

  cmdAdd = Button(this, "新增员工", "cmdAdd");
  cmdEdit = Button(this, "修改员工", "cmdEdit");
  cmdDelete = Button(this, "删除员工", "cmdDelete");
  cmdChangeDepartment = Button(this, "变更部门", "cmdChgDepart");
  cmdSelect = Button(this, "选中(&S)", "cmdSelect");
  cmdExit = Button(this, "退出(&X)", "cmdExit");
  // Stays hidden unless ReadyData finds that a caller is choosing.
  cmdSelect->hide();
  auto* staffButtons = new QHBoxLayout;
  for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdChangeDepartment})
    staffButtons->addWidget(b);
  staffButtons->addStretch();
  staffButtons->addWidget(cmdSelect);
  staffButtons->addWidget(cmdExit);

  auto* right = new QVBoxLayout;
  right->addWidget(gridStaff);
  right->addLayout(staffButtons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grpDepartments);
  // The department box has a fixed width, so the stretch gives any extra width to the staff side.
  layout->addLayout(right, 1);
  resize(1180, 540);

  connect(cmdAdd, &QPushButton::clicked, this, &StaffWindow::AddStaff);
  connect(cmdEdit, &QPushButton::clicked, this, &StaffWindow::EditStaff);
  connect(cmdDelete, &QPushButton::clicked, this, &StaffWindow::DeleteStaff);
  connect(cmdChangeDepartment, &QPushButton::clicked, this, &StaffWindow::ChangeStaffDepartment);
  connect(cmdAddDepartment, &QPushButton::clicked, this, &StaffWindow::AddDepartment);
  connect(cmdEditDepartment, &QPushButton::clicked, this, &StaffWindow::EditDepartment);
  connect(cmdDeleteDepartment, &QPushButton::clicked, this, &StaffWindow::DeleteDepartment);
  connect(cmdSelect, &QPushButton::clicked, this, &StaffWindow::Select);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  // LoadDepartments does not load staff itself; it relies on this signal to bring the staff grid
  // in line with the current department.
  connect(gridDepartments, &DataGrid::CurrentRowChanged, this, [this] { LoadStaff(); });
  connect(gridDepartments, &DataGrid::RowActivated, this, [this] {
    if (!Choosing()) EditDepartment();  // the department buttons are hidden when choosing
  });
  connect(gridStaff, &DataGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
  // Row activation does not pass through the 修改 button, so EditStaff has to test for itself
  // whether editing is allowed.
  connect(gridStaff, &DataGrid::RowActivated, this, [this] {
    if (Choosing())
      Select();
    else
      EditStaff();
  });
}

// OpType must be final by now, because loading the departments leads on to LoadStaff, whose query
// depends on the mode.
bool StaffWindow::ReadyData() {
  if (Choosing()) {
    setWindowTitle(QStringLiteral("选择操作员"));
    // Choosing hides the upkeep of departments and the move between them, but adding, editing and
    // deleting staff remain.
    for (QPushButton* b :
         {cmdChangeDepartment, cmdAddDepartment, cmdEditDepartment, cmdDeleteDepartment})
      b->hide();
    cmdSelect->show();
    // The other buttons are not auto-default, so 选中 becomes the one that Enter triggers in the
    // dialog.
    cmdSelect->setDefault(true);
  }
  return LoadDepartments();
}

bool StaffWindow::LoadDepartments() {
  if (!gridDepartments->Open(StaffStore::DepartmentsQuery())) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  return true;
}

void StaffWindow::LoadStaff() {
  // Without a department the grid is emptied, so that staff of the one shown before do not stay
  // visible. The buttons are then updated by a direct call, not left to the grid's signal.
  if (!gridDepartments->HasCurrentRow()) {
    gridStaff->OpenEmpty({QStringLiteral("ID")});
    UpdateButtons();
    return;
  }
  // The second argument limits the list to employed staff while choosing. A member with WorkStu 0
  // therefore appears in management but cannot be picked.
  if (!gridStaff->Open(StaffStore::StaffQuery(gridDepartments->CurrentId(), Choosing())))
    ShowError(this, QStringLiteral("读取数据发生错误！"));
  UpdateButtons();
}

// Blocks editing and deleting only when the current row carries the administrator flag. The
// buttons do not depend on there being a row at all, so EditStaff and DeleteStaff test for that
// themselves.
void StaffWindow::UpdateButtons() {
  const bool admin = gridStaff->CurrentValue(QStringLiteral("IsSystemUser")).toInt() == 1;
  cmdEdit->setEnabled(!admin);
  cmdDelete->setEnabled(!admin);
}

void StaffWindow::AddStaff() {
  // Each staff row is saved with a department, so one has to be current before the editor opens.
  if (!gridDepartments->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("请首先增加部门！"));
    return;
  }
  int newId = 0;
  const bool saved = OpenModal<StaffEditor>(this, [&](StaffEditor& w) {
    w.SelID = -1;
    w.DepartID = gridDepartments->CurrentId();
    // SaveData puts the new id into SelID before the dialog is accepted, so it can be copied here
    // for finding the row later.
    QObject::connect(&w, &QDialog::accepted, [&] { newId = w.SelID; });
  });
  if (!saved) return;
  // The reload has to come first, because the new row is not in the grid until then.
  LoadStaff();
  gridStaff->LocateId(newId);
}

void StaffWindow::EditStaff() {
  if (!gridDepartments->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("请首先增加部门！"));
    return;
  }
  // The button's state doubles as the administrator check, which also covers activation of the row
  // in the grid.
  if (!cmdEdit->isEnabled()) return;
  if (!gridStaff->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有资料可查看/修改！"));
    return;
  }
  const bool saved = OpenModal<StaffEditor>(this, [&](StaffEditor& w) {
    w.SelID = gridStaff->CurrentId();
    // The editor saves the row into whatever DepartID it is given, so the current department is
    // passed to keep the member where it is.
    w.DepartID = gridDepartments->CurrentId();
  });
  if (saved) LoadStaff();
}

void StaffWindow::DeleteStaff() {
  if (!gridStaff->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有可删除的信息！"));
    return;
  }
  if (!Db()) return;
  const int id = gridStaff->CurrentId();
  StaffStore store(*Db());
  bool read = false;
  // False from IsAdministrator may also mean that the read failed, and read tells the two apart. A
  // failed read is turned into ReadError, so that it ends with a message instead of going on to
  // the delete.
  if (store.IsAdministrator(id, &read)) return;
  const References::Use use = read ? store.CheckDelete(id).use : References::Use::ReadError;
  switch (use) {
    case References::Use::ReadError:
      ShowError(this, QStringLiteral("删除业务员资料发生错误!"));
      return;
    case References::Use::Used:
      ShowWarning(this, QStringLiteral("选定业务员资料已经在操作日志中使用，不能删除！"));
      return;
    case References::Use::Unused:
      break;
  }
  const QString name = gridStaff->CurrentValue(QStringLiteral("Name")).toString();
  // The name in the question comes from the grid, and the question is reached only when the member
  // is not in use.
  if (!Prompt().Confirm(this,
                        QStringLiteral("您确认删除选定信息[") + name + QStringLiteral("]吗？")))
    return;
  // The earlier check does not guarantee success, since a reference may have been added while the
  // question was open. The reload follows in both cases.
  if (!store.Delete(id)) ShowError(this, QStringLiteral("可能该信息已经被使用，不能删除！"));
  LoadStaff();
}

void StaffWindow::ChangeStaffDepartment() {
  if (!gridStaff->HasCurrentRow() || !Db()) return;
  int departId = 0;
  // Only the id is needed, so null is passed for the name. Cancelling returns before anything is
  // written.
  if (!ChooseDepartment(this, &departId, nullptr)) return;
  QString error;
  if (!StaffStore(*Db()).ChangeDepartment(gridStaff->CurrentId(), departId, &error))
    ShowError(this, QStringLiteral("存储数据发生错误！") + u'\n' + error);
  // After a move to another department the member drops out of the list shown here.
  LoadStaff();
}

void StaffWindow::AddDepartment() {
  if (!Db()) return;
  const auto name = Prompt().InputText(this, QStringLiteral("请输入部门名称"),
                                       QStringLiteral("请输入部门名称："));
  // Cancelling and entering only blanks are treated alike: nothing is stored.
  if (!name || name->trimmed().isEmpty()) return;
  // Errors are ignored: the list simply shows no new department.
  const int id = StaffStore(*Db()).AddDepartment(name->trimmed());
  LoadDepartments();
  // The list is ordered by name, so a new department can land anywhere and is looked up by its id.
  // A 0 means that none was added.
  if (id) gridDepartments->LocateId(id);
}

void StaffWindow::EditDepartment() {
  if (!gridDepartments->HasCurrentRow() || !Db()) return;
  // The current name is offered as the starting text, so that a small correction does not need
  // retyping.
  const auto name =
      Prompt().InputText(this, QStringLiteral("请输入部门名称"), QStringLiteral("请输入部门名称："),
                         gridDepartments->CurrentValue(QStringLiteral("DepartName")).toString());
  if (!name || name->trimmed().isEmpty()) return;
  StaffStore(*Db()).RenameDepartment(gridDepartments->CurrentId(), name->trimmed());
  // The list is sorted by name, so a renamed department can change its place.
  LoadDepartments();
}

void StaffWindow::DeleteDepartment() {
  if (!gridDepartments->HasCurrentRow() || !Db()) return;
  // The store counts the staff itself before deleting, so no test is needed here. HasStaff means
  // that nothing was deleted and the list can stay as it is.
  if (StaffStore(*Db()).DeleteDepartment(gridDepartments->CurrentId()) ==
      StaffStore::DepartmentDelete::HasStaff) {
    ShowWarning(this, QStringLiteral("部门下有人员！"));
    return;
  }
  LoadDepartments();
}

// Without a current row the dialog stays open. ID and Name are set before accept(), because the
// handler in ChooseStaff reads them at that moment.
void StaffWindow::Select() {
  if (!gridStaff->HasCurrentRow()) return;
  ID = gridStaff->CurrentId();
  Name = gridStaff->CurrentValue(QStringLiteral("Name")).toString();
  IsCancel = false;
  accept();
}

// Either pointer may be null, and on cancel the targets keep their values. The locals carry the
// choice out of the callback, the only place where the window is in reach.
bool ChooseStaff(QWidget* parent, int* id, QString* name) {
  int chosenId = 0;
  QString chosenName;
  const bool chosen = OpenModal<StaffWindow>(parent, [&](StaffWindow& w) {
    // Puts the window into choosing mode during setup, so that ReadyData shows 选中.
    w.OpType = 1;
    QObject::connect(&w, &QDialog::accepted, [&] {
      chosenId = w.ID;
      chosenName = w.Name;
    });
  });
  if (!chosen) return false;
  if (id) *id = chosenId;
  if (name) *name = chosenName;
  return true;
}
