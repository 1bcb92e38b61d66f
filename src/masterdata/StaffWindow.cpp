#include "masterdata/StaffWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Transaction.h"
#include "masterdata/DepartmentChooser.h"
#include "masterdata/StaffEditor.h"

namespace Staff {

GridQuery DepartmentsQuery() {
  return GridQuery(QStringLiteral("select ID, DepartName from TDepart Order by DepartName"));
}

GridQuery StaffQuery(int departId, bool employedOnly) {
  GridQuery q(
      QStringLiteral("select ID, Name, Code, Sex, Tel, Address, PostCode, EMail, "
                     "IsSystemUser, WorkStu, Desp, DepartID from TEmployee where DepartID=?"),
      {departId});
  if (employedOnly) q.Add(QStringLiteral(" and WorkStu=1"));
  q.Add(QStringLiteral(" order by Code"));
  return q;
}

DeleteCheck CheckDelete(Database& dm, int staffId) {
  QSqlQuery q(dm.Connection());
  q.prepare(
      QStringLiteral("select (select IsSystemUser from TEmployee where ID=?), "
                     "(select count(*) from TContract where SalerID=?) + "
                     "(select count(*) from TGGP where SalerID=?)"));
  for (int i = 0; i < 3; ++i) q.addBindValue(staffId);
  if (!q.exec() || !q.next()) return DeleteCheck::ReadError;
  if (q.value(0).toInt() == 1) return DeleteCheck::Administrator;
  return q.value(1).toInt() > 0 ? DeleteCheck::InUse : DeleteCheck::Allowed;
}

bool Delete(Database& dm, int staffId) {
  return dm.Execute(
      QStringLiteral("delete from TEmployee where ID=? and ifnull(IsSystemUser,0)<>1"), {staffId});
}

bool ChangeDepartment(Database& dm, int staffId, int departId) {
  return dm.Execute(QStringLiteral("update TEmployee set DepartID=? where ID=?"),
                    {departId, staffId});
}

int AddDepartment(Database& dm, const QString& name) {
  QSqlQuery q(dm.Connection());
  q.prepare(QStringLiteral("insert into TDepart (DepartName) values (?)"));
  q.addBindValue(name);
  if (!q.exec()) return 0;
  return q.lastInsertId().toInt();
}

bool RenameDepartment(Database& dm, int departId, const QString& name) {
  return dm.Execute(QStringLiteral("update TDepart set DepartName=? where ID=?"), {name, departId});
}

DepartmentDelete DeleteDepartment(Database& dm, int departId) {
  Transaction t(dm);
  QSqlQuery q(dm.Connection());
  q.prepare(QStringLiteral("select count(*) from TEmployee where DepartID=?"));
  q.addBindValue(departId);
  if (!q.exec() || !q.next()) return DepartmentDelete::Failed;
  if (q.value(0).toInt() > 0) return DepartmentDelete::HasStaff;
  q.finish();
  if (!dm.Execute(QStringLiteral("delete from TDepart where ID=?"), {departId}) || !t.Commit())
    return DepartmentDelete::Failed;
  return DepartmentDelete::Deleted;
}

}  // namespace Staff

namespace {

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
  connect(gridDepartments, &DataGrid::CurrentRowChanged, this, [this] { LoadStaff(); });
  connect(gridDepartments, &DataGrid::RowActivated, this, [this] {
    if (!Choosing()) EditDepartment();  // the department buttons are hidden when choosing
  });
  connect(gridStaff, &DataGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
  connect(gridStaff, &DataGrid::RowActivated, this, [this] {
    if (Choosing())
      Select();
    else
      EditStaff();
  });
}

bool StaffWindow::ReadyData() {
  if (Choosing()) {
    setWindowTitle(QStringLiteral("选择操作员"));
    for (QPushButton* b :
         {cmdChangeDepartment, cmdAddDepartment, cmdEditDepartment, cmdDeleteDepartment})
      b->hide();
    cmdSelect->show();
    cmdSelect->setDefault(true);
  }
  return LoadDepartments();
}

bool StaffWindow::LoadDepartments() {
  if (!gridDepartments->Open(Staff::DepartmentsQuery())) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  return true;
}

void StaffWindow::LoadStaff() {
  if (!gridDepartments->HasCurrentRow()) {
    gridStaff->OpenEmpty({QStringLiteral("ID")});
    UpdateButtons();
    return;
  }
  if (!gridStaff->Open(Staff::StaffQuery(gridDepartments->CurrentId(), Choosing())))
    ShowError(this, QStringLiteral("读取数据发生错误！"));
  UpdateButtons();
}

void StaffWindow::UpdateButtons() {
  const bool admin = gridStaff->CurrentValue(QStringLiteral("IsSystemUser")).toInt() == 1;
  cmdEdit->setEnabled(!admin);
  cmdDelete->setEnabled(!admin);
}

void StaffWindow::AddStaff() {
  if (!gridDepartments->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("请首先增加部门！"));
    return;
  }
  int newId = 0;
  const bool saved = OpenModal<StaffEditor>(this, [&](StaffEditor& w) {
    w.SelID = -1;
    w.DepartID = gridDepartments->CurrentId();
    QObject::connect(&w, &QDialog::accepted, [&] { newId = w.SelID; });
  });
  if (!saved) return;
  LoadStaff();
  gridStaff->LocateId(newId);
}

void StaffWindow::EditStaff() {
  if (!gridDepartments->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("请首先增加部门！"));
    return;
  }
  if (!cmdEdit->isEnabled()) return;
  if (!gridStaff->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有资料可查看/修改！"));
    return;
  }
  const bool saved = OpenModal<StaffEditor>(this, [&](StaffEditor& w) {
    w.SelID = gridStaff->CurrentId();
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
  switch (Staff::CheckDelete(*Db(), id)) {
    case Staff::DeleteCheck::ReadError:
      ShowError(this, QStringLiteral("删除业务员资料发生错误!"));
      return;
    case Staff::DeleteCheck::InUse:
      ShowWarning(this, QStringLiteral("选定业务员资料已经在操作日志中使用，不能删除！"));
      return;
    case Staff::DeleteCheck::Administrator:
      return;
    case Staff::DeleteCheck::Allowed:
      break;
  }
  const QString name = gridStaff->CurrentValue(QStringLiteral("Name")).toString();
  if (!Prompt().Confirm(this,
                        QStringLiteral("您确认删除选定信息[") + name + QStringLiteral("]吗？")))
    return;
  if (!Staff::Delete(*Db(), id))
    ShowError(this, QStringLiteral("可能该信息已经被使用，不能删除！"));
  LoadStaff();
}

void StaffWindow::ChangeStaffDepartment() {
  if (!gridStaff->HasCurrentRow() || !Db()) return;
  int departId = 0;
  if (!ChooseDepartment(this, &departId, nullptr)) return;
  if (!Staff::ChangeDepartment(*Db(), gridStaff->CurrentId(), departId))
    ShowError(this, QStringLiteral("存储数据发生错误！"));
  LoadStaff();
}

void StaffWindow::AddDepartment() {
  if (!Db()) return;
  const auto name = Prompt().InputText(this, QStringLiteral("请输入部门名称"),
                                       QStringLiteral("请输入部门名称："));
  if (!name || name->trimmed().isEmpty()) return;
  // Errors are ignored: the list simply shows no new department.
  const int id = Staff::AddDepartment(*Db(), name->trimmed());
  LoadDepartments();
  if (id) gridDepartments->LocateId(id);
}

void StaffWindow::EditDepartment() {
  if (!gridDepartments->HasCurrentRow() || !Db()) return;
  const auto name =
      Prompt().InputText(this, QStringLiteral("请输入部门名称"), QStringLiteral("请输入部门名称："),
                         gridDepartments->CurrentValue(QStringLiteral("DepartName")).toString());
  if (!name || name->trimmed().isEmpty()) return;
  Staff::RenameDepartment(*Db(), gridDepartments->CurrentId(), name->trimmed());
  LoadDepartments();
}

void StaffWindow::DeleteDepartment() {
  if (!gridDepartments->HasCurrentRow() || !Db()) return;
  if (Staff::DeleteDepartment(*Db(), gridDepartments->CurrentId()) ==
      Staff::DepartmentDelete::HasStaff) {
    ShowWarning(this, QStringLiteral("部门下有人员！"));
    return;
  }
  LoadDepartments();
}

void StaffWindow::Select() {
  if (!gridStaff->HasCurrentRow()) return;
  ID = gridStaff->CurrentId();
  Name = gridStaff->CurrentValue(QStringLiteral("Name")).toString();
  IsCancel = false;
  accept();
}

bool ChooseStaff(QWidget* parent, int* id, QString* name) {
  int chosenId = 0;
  QString chosenName;
  const bool chosen = OpenModal<StaffWindow>(parent, [&](StaffWindow& w) {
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
