/*
 * Lets the user tick production items in a filtered list and returns their ids. The ticks are held
 * in a set apart from the grid, seeded from the caller's preselection: each load writes them into
 * the Picked column, and each edit of that column updates the set. They therefore outlast a change
 * of filter, though only ticked rows still loaded at the end are returned.
 */
#include "production/ItemPickerDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "production/ClientFilterField.h"
#include "production/ProductionStore.h"

ItemPickerDialog::ItemPickerDialog(int stage, const QList<int>& preselected, int clientId,
                                   QWidget* parent)
    : ListDialog(parent), ticked_(preselected.begin(), preselected.end()) {
  setObjectName(QStringLiteral("frmM_ItemSelect"));
  setWindowTitle(QStringLiteral("制作项目选择"));
  ListPanel* p = Panel();
  editBillId = p->AddFilterEdit(QStringLiteral("单号"));
  client = new ClientFilterField(p, QStringLiteral("顾客名称"));
  if (clientId > 0)
    client->Fix(clientId, Db() ? ProductionStore(*Db()).ClientName(clientId) : QString());
  cmbState = p->AddFilterCombo(QStringLiteral("处理状态"), ProductionStages::PickerStates(), stage);
  p->SetReadErrorText(QStringLiteral("导入结算单据列表数据失败!"));
  cmdSelect = p->AddCommand(QStringLiteral("选中(&S)"), [this] { Select(); });
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  p->cmdExcel->hide();
  p->cmdPrint->hide();
  p->cmdExit->setText(QStringLiteral("取消(&X)"));

  Grid()->SetColumns({
      GridColumn("Picked", QStringLiteral("选中"), 40).CheckBox().Editable(),
      GridColumn("ID").Hidden(),
      GridColumn("OrderBillID", QStringLiteral("制作单号"), 110),
      GridColumn("RecDate", QStringLiteral("登记日期"), 80).Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn("ClientName", QStringLiteral("顾客名称"), 140),
      GridColumn("ItemTypeName", QStringLiteral("项目类型"), 90),
      GridColumn("ItemQuality", QStringLiteral("成品/材质"), 100),
      GridColumn("ItemStyle", QStringLiteral("规格"), 80),
      GridColumn("FinGoods", QStringLiteral("成品内容"), 140),
      GridColumn("Qty", QStringLiteral("数量"), 60).Format(QStringLiteral("0.00")),
      GridColumn("Unit", QStringLiteral("单位"), 40)
          .Lookup({QStringLiteral("平方米"), QStringLiteral("米"), QStringLiteral("套")}),
      GridColumn("ProvName", QStringLiteral("外加工单位"), 110),
  });
  // The set is keyed by the item's ID, not by the row number, which can stand for another item
  // after a reload.
  Grid()->SetEditHandler([this](int row, const QString& field, const QVariant& value) {
    if (field.compare(QLatin1String("Picked"), Qt::CaseInsensitive) == 0)
      SetTicked(Grid()->Value(row, QStringLiteral("ID")).toInt(), value.toBool());
    return true;
  });
  resize(980, 560);
}

GridQuery ItemPickerDialog::BuildQuery() {
  ProductionItemFilter f;
  f.billId = editBillId->text();
  f.clientId = client->ClientId();
  f.clientName = client->Text();
  f.state = ProductionStages::PickerCondition(cmbState->currentIndex());
  // Needs an open database; PickItems checks for one before it builds the window.
  return ProductionStore(*Db()).ItemListQuery(f);
}

// The base class has to fill the rows first; then Picked is overwritten in each of them with 1 or
// 0 from the set.
bool ItemPickerDialog::LoadRows(GridDataset* rows, QString* error) {
  if (!ListDialog::LoadRows(rows, error)) return false;
  const int id = rows->FieldIndex(QStringLiteral("ID"));
  const int picked = rows->FieldIndex(QStringLiteral("Picked"));
  for (int r = 0; r < rows->RowCount(); ++r)
    rows->Set(r, picked, ticked_.contains(rows->At(r, id).toInt()) ? 1 : 0);
  return true;
}

// Updates the set before the grid, so a tick set from code is kept even when its item is not among
// the loaded rows.
void ItemPickerDialog::SetTicked(int itemId, bool ticked) {
  if (ticked)
    ticked_.insert(itemId);
  else
    ticked_.remove(itemId);
  for (int r = 0; r < Grid()->RowCount(); ++r)
    if (Grid()->Value(r, QStringLiteral("ID")).toInt() == itemId)
      Grid()->SetValue(r, QStringLiteral("Picked"), ticked ? 1 : 0);
}

// With 4, 7 and 9 ticked and the rows 7, 5, 4 loaded, the result is 7, 4.
QList<int> ItemPickerDialog::Picked() const {
  QList<int> out;
  for (int r = 0; r < Grid()->RowCount(); ++r) {
    const int id = Grid()->Value(r, QStringLiteral("ID")).toInt();
    if (ticked_.contains(id)) out << id;
  }
  return out;
}

void ItemPickerDialog::Select() { Choose(); }

// An empty list can mean no database, data that was not ready, a cancelled window or nothing
// ticked; the caller cannot tell these apart.
QList<int> PickItems(QWidget* parent, int stage, const QList<int>& preselected, int clientId) {
  if (!Db()) return {};
  ItemPickerDialog w(stage, preselected, clientId, parent);
  if (!w.ReadyData()) return {};
  w.exec();
  return w.IsCancel ? QList<int>() : w.Picked();
}
