/*
 * Shows the suppliers of the selected class beside the class tree, maintains both, and acts as a
 * chooser when OpType is 1. A change of tree node runs TreeClick, which sets the class commands
 * and starts the panel's query; BuildQuery makes that query from the selected class and the filter
 * text. Database commands go through a short-lived SupplierStore, then either rerun the query or
 * change the tree in place. OpType has to be set before ReadyData, which loads the tree and the
 * first list. A choice is kept in SelID and SelName for the free function ChooseSupplier to copy
 * out.
 */
#include "masterdata/SuppliersWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/RecordStamp.h"
#include "masterdata/SupplierClassChooser.h"
#include "masterdata/SupplierClassTree.h"
#include "masterdata/SupplierEditor.h"
#include "masterdata/SupplierStore.h"

namespace {

const QString kReadError = QStringLiteral("读取数据出现错误。");
const QString kNoClass = QStringLiteral("请首先建立或者选择一个供应商分类！");

QPushButton* SmallButton(QWidget* parent, const char* caption, const char* name, const char* hint) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(QString::fromUtf8(hint));
  // Push buttons in a dialog are auto-default unless told otherwise, so Enter in the filter box
  // could press one of them.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Builds the widgets only and reads no suppliers. cmdSelect stays hidden until ReadyData finds
// chooser mode, and cmdAdd stays disabled until a class is selected.
SuppliersWindow::SuppliersWindow(QWidget* parent) : ListDialog(parent) {
  setObjectName(QStringLiteral("frmProvider"));  // also names the layout file
  setWindowTitle(QStringLiteral("供应商档案维护"));

  // The class tree with its commands on the left of the list.
  auto* classBox = new QGroupBox(QStringLiteral("供应商分类"), this);
  tvClass = new SupplierClassTree(SupplierClassTree::Kind::Management, classBox);
  tvClass->setObjectName(QStringLiteral("tvClass"));
  cmdAddRoot = SmallButton(classBox, "添加根", "cmdAddRoot", "添加根分组");
  cmdAddChild = SmallButton(classBox, "添加下级", "cmdAddChild", "添加下级分组");
  cmdEditClass = SmallButton(classBox, "修改", "cmdEditClass", "修改分组名称");
  cmdDelClass = SmallButton(classBox, "删除", "cmdDelClass", "删除选定分组");
  auto* classButtons = new QHBoxLayout;
  classButtons->setSpacing(3);
  for (QPushButton* b : {cmdAddRoot, cmdAddChild, cmdEditClass, cmdDelClass})
    classButtons->addWidget(b);
  auto* classLayout = new QVBoxLayout(classBox);
  classLayout->setContentsMargins(6, 8, 6, 6);
  classLayout->addWidget(tvClass, 1);
  classLayout->addLayout(classButtons);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(6, 6, 0, 6);
  leftLayout->addWidget(classBox);
  // The panel already sits in the dialog's own layout. It is taken out first, moved into the
  // splitter beside the tree, and the splitter then fills its place.
  layout()->removeWidget(Panel());
  split->addWidget(left);
  split->addWidget(Panel());
  // Index 1 is the list, so it takes the extra width when the window grows.
  split->setStretchFactor(1, 1);
  split->setSizes({250, 900});
  layout()->addWidget(split);

  ListPanel* p = Panel();
  EditFilter = p->AddFilterEdit(QStringLiteral("供应商名称/简码"), 180);
  EditFilter->setObjectName(QStringLiteral("EditFilter"));
  p->cmdQuery->setText(QStringLiteral("过滤"));
  p->cmdExit->setText(QStringLiteral("关闭(&X)"));
  p->SetReadErrorText(kReadError);
  cmdSelect = p->AddCommand(QStringLiteral("选中(&S)"), [this] { ChooseSupplier(); });
  cmdAdd = p->AddCommand(QStringLiteral("增加(&A)"), [this] { AddSupplier(); });
  cmdEdit = p->AddCommand(QStringLiteral("修改(&E)"), [this] { EditSupplier(); });
  cmdDelete = p->AddCommand(QStringLiteral("删除(&D)"), [this] { DeleteSupplier(); });
  cmdChgClass = p->AddCommand(QStringLiteral("变更分类"), [this] { ChangeSupplierClass(); });
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  cmdChgClass->setObjectName(QStringLiteral("cmdChgClass"));
  cmdSelect->hide();
  cmdAdd->setEnabled(false);

  DataGrid* g = Grid();
  g->setObjectName(QStringLiteral("DBGridEh1"));
  g->SetMultiSelect(true);
  // The hidden TypeCode carries the class that EditSupplier passes to the editor, so the list
  // query has to keep returning it.
  g->SetColumns({
      GridColumn(QStringLiteral("ID"), QStringLiteral("ID"), 40).Hidden(),
      GridColumn(QStringLiteral("TypeCode"), QStringLiteral("分类编码"), 70).Hidden(),
      GridColumn(QStringLiteral("ClientName"), QStringLiteral("供应商名称"), 220),
      GridColumn(QStringLiteral("ClientCode"), QStringLiteral("供应商简码"), 125),
      GridColumn(QStringLiteral("Total"), QStringLiteral("应付帐款"), 80)
          .Format(QStringLiteral("0.00"))
          .Hidden(),
      GridColumn(QStringLiteral("Tele"), QStringLiteral("电话"), 110),
      GridColumn(QStringLiteral("MobileCode"), QStringLiteral("手机号"), 110),
      GridColumn(QStringLiteral("Fax"), QStringLiteral("传真"), 110),
      GridColumn(QStringLiteral("EMail"), QStringLiteral("电子邮件"), 140),
      GridColumn(QStringLiteral("Address"), QStringLiteral("联系地址"), 220),
      GridColumn(QStringLiteral("PostCode"), QStringLiteral("邮政编码"), 70),
      GridColumn(QStringLiteral("HomePage"), QStringLiteral("主页"), 130),
      GridColumn(QStringLiteral("TaxCode"), QStringLiteral("税号"), 150),
      GridColumn(QStringLiteral("Bank"), QStringLiteral("开户银行"), 150),
      GridColumn(QStringLiteral("BankNo"), QStringLiteral("银行帐号"), 160),
      GridColumn(QStringLiteral("RecTime"), QStringLiteral("记录时间"), 85)
          .Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn(QStringLiteral("Desp"), QStringLiteral("备注"), 160),
  });

  connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] { TreeClick(); });
  connect(cmdAddRoot, &QPushButton::clicked, this, &SuppliersWindow::AddRootClass);
  connect(cmdAddChild, &QPushButton::clicked, this, &SuppliersWindow::AddChildClass);
  connect(cmdEditClass, &QPushButton::clicked, this, &SuppliersWindow::EditClass);
  connect(cmdDelClass, &QPushButton::clicked, this, &SuppliersWindow::DeleteClass);
  // OpType is read when a row is activated and not when the signal is connected, because it is set
  // after construction.
  connect(g, &DataGrid::RowActivated, this, [this] {
    if (OpType == 1)
      ChooseSupplier();
    else
      EditSupplier();
  });
  resize(1240, 680);
}

// Returns false, after telling the user, when there is no database or the classes cannot be read;
// no supplier query runs in that case.
bool SuppliersWindow::ReadyData() {
  if (OpType == 1) cmdSelect->show();
  bool loaded = false;
  {
    // Filling the tree can change its current item. Without the blocker that would run TreeClick,
    // and so a query, against a half-filled tree. The block ends before the start node is
    // selected.
    const QSignalBlocker quiet(tvClass);
    loaded = Db() && tvClass->Load(*Db());
  }
  if (!loaded) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  Panel()->LoadLayout();
  tvClass->setCurrentItem(tvClass->AllNode());
  // setCurrentItem signals only a real change, so nothing would be listed if Load had already made
  // this node current. The direct call ensures the first list.
  TreeClick();
  return true;
}

// An empty code stands for "全部", and the list query then covers all classes.
QString SuppliersWindow::SelectedCode() const {
  const ClassRecord* c = tvClass->SelectedClass();
  return c ? c->Code : QString();
}

GridQuery SuppliersWindow::BuildQuery() {
  return SupplierStore::ListQuery(SelectedCode(), EditFilter->text());
}

// cmdAddRoot is left alone, since a root class can be added whatever is selected.
void SuppliersWindow::UpdateClassCommands() {
  const bool isClass = tvClass->SelectedClass() != nullptr;
  cmdAdd->setEnabled(isClass);
  for (QPushButton* b : {cmdAddChild, cmdEditClass, cmdDelClass}) b->setEnabled(isClass);
}

void SuppliersWindow::TreeClick() {
  UpdateClassCommands();
  // AddSupplier refuses to work until this is set.
  listLoaded_ = true;
  Panel()->RunQuery();
}

// ---------------------------------------------------------------- classes

void SuppliersWindow::AddRootClass() {
  if (!Db()) return;
  const auto name = Prompt().InputText(this, QStringLiteral("输入供应商主分类名称"),
                                       QStringLiteral("输入供应商主分类名称"));
  // A cancelled prompt gives no value; a blank name is treated the same way and nothing is stored.
  if (!name || name->trimmed().isEmpty()) return;
  ClassRecord added;
  if (!SupplierStore(*Db()).AddClass(QString(), name->trimmed(), &added)) {
    ShowError(this, kReadError);
    return;
  }
  // added holds what the store filled in, so the node can be inserted without reading the whole
  // tree again.
  tvClass->AddClassNode(added);
  // If no node is current, the first one is selected, which lists its suppliers through TreeClick.
  if (!tvClass->currentItem() && tvClass->topLevelItemCount() > 0)
    tvClass->setCurrentItem(tvClass->topLevelItem(0));
}

void SuppliersWindow::AddChildClass() {
  QTreeWidgetItem* node = tvClass->currentItem();
  if (!node || !Db()) return;
  const ClassRecord* root = tvClass->ClassOf(node);
  // Classes have two levels, so a node that has a parent cannot take children. "全部" has no class
  // and ends in the same warning.
  if (!root || node->parent()) {
    ShowWarning(this, QStringLiteral("选择根分类再添加下级"));
    return;
  }
  const auto name = Prompt().InputText(this, QStringLiteral("输入供应商二级分类名称"),
                                       QStringLiteral("输入供应商二级分类名称"));
  if (!name || name->trimmed().isEmpty()) return;
  ClassRecord added;
  if (!SupplierStore(*Db()).AddClass(root->Code, name->trimmed(), &added)) {
    ShowError(this, kReadError);
    return;
  }
  tvClass->AddClassNode(added);
}

void SuppliersWindow::EditClass() {
  QTreeWidgetItem* node = tvClass->currentItem();
  const ClassRecord* c = tvClass->ClassOf(node);
  if (!c || !Db()) return;
  const auto name = Prompt().InputText(this, QStringLiteral("输入新的供应商分类名称"),
                                       QStringLiteral("输入新的供应商分类名称"), node->text(0));
  if (!name || name->trimmed().isEmpty()) return;
  // The name is cut before it is stored, so the node's new label is the same text as the one in
  // the table.
  const QString cut = SupplierStore::CutClassName(name->trimmed());
  QString error;
  // The name the tree holds goes along with the new one. A conflict comes back in error and is
  // shown with its own text as a warning; other failures get the general message.
  if (!SupplierStore(*Db()).RenameClass(c->Code, c->Name, cut, &error)) {
    if (IsConflict(error))
      ShowWarning(this, error);
    else
      ShowError(this, kReadError);
    return;
  }
  tvClass->RenameNode(node, cut);
}

void SuppliersWindow::DeleteClass() {
  QTreeWidgetItem* node = tvClass->currentItem();
  const ClassRecord* c = tvClass->ClassOf(node);
  if (!c || !Db()) return;
  const QString failed = QStringLiteral("删除数据发生错误，可能该分类已经被使用。");
  SupplierStore store(*Db());
  // The check comes before the question, so the user is not asked to confirm a delete that cannot
  // take place.
  switch (store.CheckClassDelete(c->Code)) {
    case SupplierStore::ClassDeleteCheck::HasChildren:
      ShowWarning(this, QStringLiteral("指定分类下有子分类，不能直接删除！请先删除子分类！"));
      return;
    case SupplierStore::ClassDeleteCheck::HasSuppliers:
      ShowWarning(this, QStringLiteral("选定分类下有供应商资料，不能删除！"));
      return;
    case SupplierStore::ClassDeleteCheck::ReadError:
      ShowError(this, failed);
      return;
    case SupplierStore::ClassDeleteCheck::Allowed:
      break;
  }
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除吗？"))) return;
  if (!store.DeleteClass(c->Code)) {
    ShowError(this, failed);
    return;
  }
  // The node goes only after the row has been deleted, so a failed delete leaves the tree as it
  // was.
  tvClass->RemoveNode(node);
}

// ---------------------------------------------------------------- suppliers

void SuppliersWindow::AddSupplier() {
  if (!listLoaded_) {
    ShowWarning(this, QStringLiteral("请先选择一个分类！"));
    return;
  }
  const ClassRecord* c = tvClass->SelectedClass();
  if (!c) {
    ShowWarning(this, kNoClass);
    return;
  }
  int savedId = 0;
  const bool saved = OpenModal<SupplierEditor>(this, [&](SupplierEditor& w) {
    w.SelTypeCode = c->Code;
    // -1 asks the editor for a new supplier instead of an existing one.
    w.ActID = -1;
    // The editor is created inside OpenModal, so its ActID is copied out when it is accepted; it
    // is needed afterwards to find the new row.
    QObject::connect(&w, &QDialog::accepted, [&] { savedId = w.ActID; });
  });
  if (!saved) return;
  // The new supplier is not in the grid until the query has run again, so locating it comes
  // second.
  Panel()->RunQuery();
  Grid()->LocateId(savedId);
}

void SuppliersWindow::EditSupplier() {
  if (!tvClass->currentItem()) {
    ShowWarning(this, kNoClass);
    return;
  }
  if (!Grid()->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有可修改的记录！"));
    return;
  }
  // The leading :: picks the free function that opens the editor. Without it the name would mean
  // this method, which takes no arguments. The class comes from the row, so this also works while
  // "全部" is selected.
  if (::EditSupplier(this, Grid()->CurrentValue(QStringLiteral("TypeCode")).toString(),
                     Grid()->CurrentId()))
    Panel()->RunQuery();
}

void SuppliersWindow::DeleteSupplier() {
  if (!tvClass->currentItem()) {
    ShowWarning(this, kNoClass);
    return;
  }
  if (!Grid()->HasCurrentRow() || !Db()) return;
  const int id = Grid()->CurrentId();
  const QString failed =
      QStringLiteral("删除供应商资料发生错误，可能该供应商资料已经被使用！不能删除");
  SupplierStore store(*Db());
  // Suppliers in use are turned away before the question is asked, and a failed read blocks the
  // delete as well.
  switch (store.CheckDelete(id).use) {
    case References::Use::Used:
      ShowWarning(this, QStringLiteral("该供应商已经有帐务数据产生，不能直接删除，"
                                       "您只能修改该供应商的名称"));
      return;
    case References::Use::ReadError:
      ShowError(this, failed);
      return;
    case References::Use::Unused:
      break;
  }
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定供应商资料吗？"))) return;
  if (!store.Delete(id)) ShowError(this, failed);
  // The list is read again after a failure too, so it shows what the table holds.
  Panel()->RunQuery();
}

void SuppliersWindow::ChangeSupplierClass() {
  if (!Grid()->HasCurrentRow() || !Db()) return;
  const int id = Grid()->CurrentId();
  QString code;
  // Only the code is needed, so no name is asked for. Cancelling leaves the supplier and the list
  // untouched.
  if (!ChooseSupplierClass(this, &code, nullptr)) return;
  QString error;
  if (!SupplierStore(*Db()).ChangeClass(id, code, &error))
    ShowError(this, QStringLiteral("存储数据发生错误！") + u'\n' + error);
  Panel()->RunQuery();
}

void SuppliersWindow::ChooseSupplier() {
  if (!Grid()->HasCurrentRow()) return;
  // Both values are set before Choose, because the accepted handler reads them as the window
  // closes.
  SelID = Grid()->CurrentId();
  SelName = Grid()->CurrentValue(QStringLiteral("ClientName")).toString();
  Choose();
}

// Opens the window in chooser mode. id and name may be null, and both are left unchanged when
// nothing is chosen.
bool ChooseSupplier(QWidget* parent, int* id, QString* name) {
  int chosenId = 0;
  QString chosenName;
  OpenModal<SuppliersWindow>(parent, [&](SuppliersWindow& w) {
    w.OpType = 1;
    QObject::connect(&w, &QDialog::accepted, [&] {
      chosenId = w.SelID;
      chosenName = w.SelName;
    });
  });
  // chosenId is still 0 when the window was cancelled or could not load, so this test covers both
  // cases without the result of OpenModal.
  if (chosenId <= 0) return false;
  if (id) *id = chosenId;
  if (name) *name = chosenName;
  return true;
}
