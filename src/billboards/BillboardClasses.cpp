/*
 * Reads and changes the billboard class table and shows it as a tree with its editing commands.
 * The store turns a request into SQL and hands failures back as text; the tree asks the user,
 * calls the store and touches its own nodes only after the store has reported success, so the tree
 * and the table stay in step without a reload. A new class goes through NextCode before Insert,
 * because its code is the row's key and carries its place in the tree. The commands use the
 * database without testing for it, so ReadyTree must have succeeded before they run.
 */
#include "billboards/BillboardClasses.h"

#include <QHBoxLayout>
#include <QSqlQuery>
#include <QToolButton>

#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"

namespace {

// Width of the counter each level adds to a code. NextCode pads with it and also cuts old codes by
// it, so codes already stored depend on this number.
constexpr int kCodeDigits = 4;

// A null QString would be bound as NULL; roots have the empty parent code.
QString Text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

QString BillboardClasses::CutName(const QString& name) { return name.left(kNameLength); }

bool BillboardClassStore::LoadAll(QList<ClassRecord>* classes, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select TypeCode, TypeName, ParTypeCode, nLeveal from TGGPClass "
                               "order by TypeCode"),
                {}, error))
    return false;
  // Emptied only once the query has run, so a failed read leaves the caller's list as it was.
  classes->clear();
  while (q.next()) {
    ClassRecord c;
    c.Code = q.value(0).toString();
    c.Name = q.value(1).toString();
    c.ParentCode = q.value(2).toString();
    c.Level = q.value(3).toInt();
    classes->append(c);
  }
  return true;
}

// Builds on the greatest child code alone, so gaps below it are not refilled. Under parent 0001
// with children 00010001 and 00010007 the greatest is 00010007, its tail 0007 counts up to 8, and
// the result is 00010008. The new code is not reserved: it exists only once Insert has written it.
QString BillboardClassStore::NextCode(const QString& parCode, QString* error) const {
  QSqlQuery q(db_.Connection());
  // Roots have been stored with an empty or a missing parent code.
  if (!RunQuery(
          q, QStringLiteral("select max(TypeCode) from TGGPClass where ifnull(ParTypeCode,'')=?"),
          {Text(parCode)}, error))
    return {};
  // max() gives one row even when nothing matches, with NULL in it, so "no children yet" shows up
  // as an empty string and not as a missing row.
  const QString greatest = q.next() ? q.value(0).toString() : QString();
  if (greatest.isEmpty()) return parCode + PadLeftZeros(QStringLiteral("1"), kCodeDigits);
  // Every child code starts with its parent's code; the rest is the counter.
  const QString tail =
      greatest.startsWith(parCode) ? greatest.mid(parCode.size()) : greatest.right(kCodeDigits);
  // For a new root parCode is empty, so the tail is the whole code: 0012 is followed by 0013.
  return parCode + PadLeftZeros(QString::number(tail.toLongLong() + 1), kCodeDigits);
}

bool BillboardClassStore::Insert(const ClassRecord& c, QString* error) {
  return InsertRow(db_, QStringLiteral("TGGPClass"),
                   ColumnValues()
                       .Set(QStringLiteral("TypeCode"), c.Code)
                       .Set(QStringLiteral("TypeName"), c.Name)
                       .SetText(QStringLiteral("ParTypeCode"), Text(c.ParentCode))
                       .Set(QStringLiteral("nLeveal"), c.Level),
                   nullptr, error);
}

bool BillboardClassStore::Rename(const QString& code, const QString& seen, const QString& name,
                                 QString* error) {
  // The class table is keyed by its code, not by an ID.
  return UpdateIfUnchanged(db_.Connection(), QStringLiteral("TGGPClass"),
                           QStringLiteral("TypeCode"), code, QStringLiteral("TypeName"), seen, name,
                           error);
}

bool BillboardClassStore::Delete(const QString& code, QString* error) {
  return DeleteRows(db_, QStringLiteral("TGGPClass"), QStringLiteral("TypeCode"), code, error);
}

namespace {

// The number tells which step failed: 1 reading the tree, 2 finding a new code, 3 adding a root, 4
// adding a child, 5 renaming, 6 deleting. The database's own text goes on the second line.
QString Numbered(int n, const QString& error) {
  return QStringLiteral("操作数据发生错误%1！\n%2").arg(n).arg(error);
}

}  // namespace

BillboardClassTree::BillboardClassTree(Kind kind, QWidget* parent)
    : ClassTree(parent), kind_(kind) {
  setObjectName(QStringLiteral("TreeView1"));
}

bool BillboardClassTree::ReadyTree() {
  QList<ClassRecord> classes;
  QString error;
  // A missing database takes the same path as a failed read, but leaves the error text empty.
  if (!Db() || !BillboardClassStore(*Db()).LoadAll(&classes, &error)) {
    switch (kind_) {
      case Kind::Management:
        ShowError(this, Numbered(1, error));
        break;
      case Kind::Status:
        ShowError(this, QStringLiteral("读取数据发生错误！"));
        break;
      case Kind::Picker:
        ShowError(this, QStringLiteral("读取数据出现错误。"));
        break;
    }
    return false;
  }
  Fill(classes, kind_ != Kind::Picker, kind_ == Kind::Status ? Order::Name : Order::Code);
  QTreeWidgetItem* first = FirstClassNode();
  // Status alone falls back to "全部". For the other kinds an empty table passes null on, which
  // leaves no node current.
  if (!first && kind_ == Kind::Status) first = AllNode();
  setCurrentItem(first);
  return true;
}

void BillboardClassTree::AddRoot() {
  const auto name = Prompt().InputText(this, QStringLiteral("输入客户主分类名称"),
                                       QStringLiteral("输入客户主分类名称"));
  // A cancelled prompt and an empty answer both end the command without a message.
  if (!name || name->isEmpty()) return;
  QString error;
  ClassRecord c;
  c.Code = BillboardClassStore(*Db()).NextCode(QString(), &error);
  // A valid code has at least four digits, so an empty one can stand for a failed read.
  if (c.Code.isEmpty()) {
    ShowError(this, Numbered(2, error));
    return;
  }
  // Cut before the insert so that the node added below shows the same name as the row.
  c.Name = BillboardClasses::CutName(*name);
  c.Level = 0;
  if (!BillboardClassStore(*Db()).Insert(c, &error)) {
    ShowError(this, Numbered(3, error));
    return;
  }
  AddClassNode(c);
}

void BillboardClassTree::AddChild() {
  QTreeWidgetItem* node = currentItem();
  const ClassRecord* parentClass = ClassOf(node);
  if (!parentClass) return;
  // Levels count from 0 at the roots, so levels 0 and 1 may get children and level 2 may not.
  // Three levels of four digits keep codes at twelve digits while the counters stay within 9999.
  if (parentClass->Level >= BillboardClasses::kDeepestLevel) {
    ShowWarning(this, QStringLiteral("选择一级或二级分类再添加下级"));
    return;
  }
  const auto name = Prompt().InputText(this, QStringLiteral("输入广告位子分类名称"),
                                       QStringLiteral("输入广告位子分类名称"));
  if (!name || name->isEmpty()) return;
  QString error;
  ClassRecord c;
  c.Code = BillboardClassStore(*Db()).NextCode(parentClass->Code, &error);
  if (c.Code.isEmpty()) {
    ShowError(this, Numbered(2, error));
    return;
  }
  c.Name = BillboardClasses::CutName(*name);
  c.ParentCode = parentClass->Code;
  c.Level = parentClass->Level + 1;
  if (!BillboardClassStore(*Db()).Insert(c, &error)) {
    ShowError(this, Numbered(4, error));
    return;
  }
  AddClassNode(c);
}

void BillboardClassTree::RenameClass() {
  QTreeWidgetItem* node = currentItem();
  const ClassRecord* c = ClassOf(node);
  if (!c) return;
  const auto name = Prompt().InputText(this, QStringLiteral("输入新的客户分类名称"),
                                       QStringLiteral("输入新的客户分类名称"), node->text(0));
  if (!name || name->isEmpty()) return;
  const QString cut = BillboardClasses::CutName(*name);
  QString error;
  // c->Name is the name this tree holds. Passing it as the seen value makes a change by another
  // user come back as a conflict instead of being overwritten.
  if (!BillboardClassStore(*Db()).Rename(c->Code, c->Name, cut, &error)) {
    // A conflict brings its own text and is shown as a warning without a step number. The node
    // keeps its name in either case.
    if (IsConflict(error))
      ShowWarning(this, error);
    else
      ShowError(this, Numbered(5, error));
    return;
  }
  RenameNode(node, cut);
}

void BillboardClassTree::DeleteClass() {
  QTreeWidgetItem* node = currentItem();
  const ClassRecord* c = ClassOf(node);
  if (!c) return;
  // Delete removes a single row, so subclasses would stay behind with a parent code that names no
  // class.
  if (node->childCount() > 0) {
    ShowWarning(this, QStringLiteral("指定分类下有子分类，不能直接删除！请先删除子分类！"));
    return;
  }
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除吗？"))) return;
  QString error;
  if (!BillboardClassStore(*Db()).Delete(c->Code, &error)) {
    ShowError(this, Numbered(6, error));
    return;
  }
  RemoveNode(node);
}

QWidget* BillboardClassTree::CreateCommandBar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("ClassCommands"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  // Captures by reference are fine here because add runs only inside this function; the click
  // handlers capture just the tree. The tree is also the context of the connections, so they end
  // when it is destroyed, even if the bar lives on under another parent.
  auto add = [&](const char* name, const QString& caption, const QString& hint, auto fn) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, fn);
    row->addWidget(b);
  };
  add("cmdAddRoot", QStringLiteral("添加根"), QStringLiteral("添加根分组"), [this] { AddRoot(); });
  add("cmdAddChild", QStringLiteral("添加下级"), QStringLiteral("添加下级分组"),
      [this] { AddChild(); });
  add("cmdRename", QStringLiteral("修改"), QStringLiteral("修改分组名称"),
      [this] { RenameClass(); });
  add("cmdDelClass", QStringLiteral("删除"), QStringLiteral("删除选定分组"),
      [this] { DeleteClass(); });
  row->addStretch();
  return bar;
}
