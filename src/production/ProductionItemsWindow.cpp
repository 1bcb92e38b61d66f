/*
 * Lists production items under a set of filters and runs the stage commands on them from buttons
 * and the grid's menu. BuildQuery turns the filter boxes into the list's query; moving to another
 * row or reloading calls UpdateButtons, which derives the usable commands from the current row's
 * flags. Commands go to commands_ with the ids taken from the grid, and AfterCommand reruns the
 * query when one reports a change. The database must be open before the window is built, because
 * commands_ is constructed from it.
 */
#include "production/ProductionItemsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "production/ClientFilterField.h"
#include "production/ProductionOrderEditor.h"
#include "production/ProductionStore.h"

using ProductionStages::Command;

namespace {

// A 0 shows as an empty cell and a 1 as √.
GridColumn Tick(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 34)
      .Lookup({QStringLiteral("0"), QStringLiteral("1")}, {QString(), QStringLiteral("√")})
      .Align(Qt::AlignCenter);
}

GridColumn ShortDate(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 64).Format(QStringLiteral("yy-MM-dd"));
}

}  // namespace

ProductionItemsWindow::ProductionItemsWindow(QWidget* parent)
    : ListWindow(parent), commands_(*Db()) {
  setObjectName(QStringLiteral("frmWXDetailAll"));
  setWindowTitle(QStringLiteral("设计制作明细一览表"));
  ListPanel* p = Panel();
  period = p->AddDateRange(QStringLiteral("登记期间"), true, 30);
  {
    // The braces end the blocking, so later changes of the box are signalled again.
    const QSignalBlocker quiet(period.check);  // ticked by default, before anything loads
    period.check->setChecked(true);
  }
  editBillId = p->AddFilterEdit(QStringLiteral("单号"));
  client = new ClientFilterField(p, QStringLiteral("顾客名称"));
  editSupplier = p->AddFilterEdit(QStringLiteral("外加工单位"), 120);
  auto* chooseSupplier =
      FormKit::PickerButton(p, "cmdChooseSupplier", QStringLiteral("选择外加工单位"));
  chooseSupplier->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  p->AddFilterWidget(chooseSupplier);
  // Only the name is kept, as the supplier filter works by text; the id merely confirms that a
  // supplier was chosen.
  connect(chooseSupplier, &QToolButton::clicked, this, [this] {
    int id = 0;
    QString name;
    if (!Nav().ChooseSupplier(this, &id, &name) || id <= 0) return;
    editSupplier->setText(name);
    Panel()->RunQuery();
  });
  cmbState = p->AddFilterCombo(QStringLiteral("处理状态"), ProductionStages::OverviewStates());
  p->SetReadErrorText(QStringLiteral("导入结算单据列表数据失败!"));

  p->NewFilterRow();
  // Each lambda holds its own copy of the command. The map from command to button is what
  // UpdateButtons and RunCommand later look up.
  for (const Command c : ProductionStages::AllCommands()) {
    QPushButton* b = p->AddCommand(ProductionStages::Caption(c), [this, c] { RunCommand(c); });
    buttons_.insert(c, b);
  }
  cmdViewOrder = p->AddCommand(QStringLiteral("查看单据(&L)"), [this] { ViewOrder(); });
  cmdViewOrder->setEnabled(Nav().Offered(Navigator::Destination::Production));
  p->cmdPrint->hide();  // printing is in the list's menu

  BuildColumns();
  BuildMenu();
  Grid()->SetMultiSelect(true);
  // Double-clicking and the button share ViewOrder, which tests the button's state, so both are
  // refused together.
  connect(Grid(), &DataGrid::RowActivated, this, [this] { ViewOrder(); });
  connect(Grid(), &DataGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
  // A reload can bring new flags for the same current row, so following row changes alone would
  // leave the buttons out of date.
  connect(Grid(), &DataGrid::Reloaded, this, [this] { UpdateButtons(); });
}

void ProductionItemsWindow::BuildColumns() {
  // The names of the flag columns are the ones UpdateButtons reads, so the two have to be changed
  // together.
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("OrderBillID", QStringLiteral("制作单号"), 110).FooterText(QStringLiteral("合计")),
      GridColumn("RecDate", QStringLiteral("登记日期"), 76).Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn("ClientName", QStringLiteral("顾客名称"), 120).FooterCount(QStringLiteral("0条")),
      GridColumn("SalerName", QStringLiteral("业务经办"), 60),
      GridColumn("ItemTypeName", QStringLiteral("项目详情|项目类型"), 80),
      GridColumn("ItemQuality", QStringLiteral("项目详情|成品/材质"), 80),
      GridColumn("ItemStyle", QStringLiteral("项目详情|规格"), 70),
      GridColumn("FinGoods", QStringLiteral("项目详情|成品内容"), 110),
      GridColumn("MakeRequest", QStringLiteral("项目详情|制作要求"), 100),
      GridColumn("Qty", QStringLiteral("项目详情|数量"), 56).Format(QStringLiteral("0.00")),
      GridColumn("Unit", QStringLiteral("项目详情|单位"), 44)
          .Lookup({QStringLiteral("平方米"), QStringLiteral("米"), QStringLiteral("套")}),
      Tick("SJSLStu", QStringLiteral("设计|受理")),
      GridColumn("SJRName", QStringLiteral("设计|受理人"), 56),
      ShortDate("SJYDDate", QStringLiteral("设计|约定完成")),
      Tick("SJStu", QStringLiteral("设计|完成")),
      Tick("GKYZSLStu", QStringLiteral("顾客验证|受理状态")),
      Tick("GKYZStu", QStringLiteral("顾客验证|完成")),
      Tick("WJGSLStu", QStringLiteral("外加工|下单状态")),
      GridColumn("ProvName", QStringLiteral("外加工|外加工单位"), 100),
      ShortDate("WJGFinDate", QStringLiteral("外加工|约定完工时间")),
      Tick("JGSLStu", QStringLiteral("内部加工|受理")),
      GridColumn("JGRName", QStringLiteral("内部加工|受理人"), 56),
      ShortDate("JGYDDate", QStringLiteral("内部加工|约定完成")),
      Tick("JGStu", QStringLiteral("内部加工|完成")),
      Tick("HQZZSLStu", QStringLiteral("后期制作|受理")),
      GridColumn("HQZZRName", QStringLiteral("后期制作|受理人"), 56),
      ShortDate("HQZZDate", QStringLiteral("后期制作|约定完成")),
      Tick("HQZZStu", QStringLiteral("后期制作|完成")),
      Tick("SHRKStu", QStringLiteral("收货入库|状态")),
      ShortDate("SHRKDate", QStringLiteral("收货入库|入库日期")),
      Tick("SHAZSLStu", QStringLiteral("安装|出库安装受理")),
      GridColumn("SHAZRName", QStringLiteral("安装|受理人"), 56),
      ShortDate("SHFinDate", QStringLiteral("安装|约定完成")),
      Tick("SHAZStu", QStringLiteral("安装|完成状态")),
  });
}

void ProductionItemsWindow::BuildMenu() {
  QMenu* menu = Panel()->GridMenu();
  // Remembered before anything is added: each new entry is inserted ahead of this same action,
  // which keeps them in the order written. In an empty menu it is null, and Qt then appends.
  QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
  auto* view = new QAction(QStringLiteral("查看设计图"), menu);
  connect(view, &QAction::triggered, this,
          [this] { commands_.ShowDesignPicture(this, Grid()->CurrentId()); });
  auto* reprint = new QAction(QStringLiteral("补打送货单"), menu);
  connect(reprint, &QAction::triggered, this,
          [this] { AfterCommand(commands_.ReprintDeliveryNote(this, Targets())); });
  // Undo works on the current item only, even when several are highlighted, whereas reprinting
  // takes the whole selection through Targets.
  auto* undo = new QMenu(QStringLiteral("反向撤消"), menu);
  for (const ProductionStages::UndoField u : ProductionStages::AllUndoFields())
    undo->addAction(ProductionStages::UndoCaption(u), this,
                    [this, u] { AfterCommand(commands_.Undo(this, u, Grid()->CurrentId())); });
  menu->insertAction(first, view);
  menu->insertAction(first, reprint);
  menu->insertMenu(first, undo);
  menu->insertSeparator(first);
}

// The dates are passed even when the period is switched off; periodOn tells whether they count.
// The client goes in as both id and text, the id being 0 once the user has typed.
GridQuery ProductionItemsWindow::BuildQuery() {
  ProductionItemFilter f;
  f.periodOn = period.Active();
  f.from = period.from->date();
  f.to = period.to->date();
  f.billId = editBillId->text();
  f.clientId = client->ClientId();
  f.clientName = client->Text();
  f.supplier = editSupplier->text();
  f.state = ProductionStages::OverviewCondition(cmbState->currentIndex());
  return ProductionStore(*Db()).ItemListQuery(f);
}

// With 12 current and 12 and 15 highlighted, selected holds both; with 12 alone highlighted,
// selected stays empty and current is 12.
StageCommands::Targets ProductionItemsWindow::Targets() const {
  StageCommands::Targets t;
  t.current = Grid()->CurrentId();
  // One highlighted row is the current one: the command acts on it alone.
  const QList<int> selected = Grid()->SelectedIds();
  if (selected.size() > 1) t.selected = selected;
  return t;
}

// The buttons follow the current row alone, whatever else is highlighted. Without a current row
// the flags keep their initial values, and the disabled set is worked out from those.
void ProductionItemsWindow::UpdateButtons() {
  ItemFlags f;
  if (Grid()->HasCurrentRow()) {
    const auto flag = [this](const char* field) {
      // A null field becomes 0 here, the same as a stage not yet reached.
      return Grid()->CurrentValue(QLatin1String(field)).toInt();
    };
    f.designAccepted = flag("SJSLStu");
    f.designDone = flag("SJStu");
    f.verifyAccepted = flag("GKYZSLStu");
    f.verified = flag("GKYZStu");
    f.outsideOrdered = flag("WJGSLStu");
    f.processAccepted = flag("JGSLStu");
    f.processed = flag("JGStu");
    f.postAccepted = flag("HQZZSLStu");
    f.postDone = flag("HQZZStu");
    f.received = flag("SHRKStu");
    f.installAccepted = flag("SHAZSLStu");
    f.installed = flag("SHAZStu");
  }
  const QSet<Command> off = ProductionStages::Disabled(f);
  for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
    it.value()->setEnabled(!off.contains(it.key()));
}

void ProductionItemsWindow::RunCommand(Command c) {
  // The command must be one that was given a button in the constructor. Testing the button means a
  // call from code is bound by the same stage rules as a click.
  if (!buttons_.value(c)->isEnabled()) return;
  AfterCommand(commands_.Run(this, c, Targets()));
}

void ProductionItemsWindow::AfterCommand(bool changed) {
  if (changed) Panel()->RunQuery();  // keeps the current item
}

void ProductionItemsWindow::ViewOrder() {
  if (!Grid()->HasCurrentRow() || !cmdViewOrder->isEnabled()) return;
  // The order's id has no column in the grid, so the item query must return ZZMainID for this to
  // find it.
  const int order = Grid()->CurrentValue(QStringLiteral("ZZMainID")).toInt();
  if (order <= 0) return;
  Nav().ViewProductionOrder(this, order);
  // ViewProductionOrder reports no result, so the list is read again after each viewing.
  Panel()->RunQuery();
}

void ShowProductionItems() {
  // The cast gives null when the window does not sit in an MDI frame, and nothing is maximized
  // then.
  if (auto* w = OpenChild<ProductionItemsWindow>())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
}
