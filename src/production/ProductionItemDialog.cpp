/*
 * Edits one production item in memory and works out its quantity, amount and charged amount as the
 * boxes change. SetItem copies the record into item_ and fills the boxes; their signals lead to
 * Compute, which reads the numbers back, has ComputeItemAmounts work them out and shows the
 * results. The flag showing_ mutes those signals while code fills the boxes, and chargedTyped_
 * decides whether the charged amount follows the computed one. Save computes once more and checks
 * the required entries before the item counts as confirmed.
 */
#include "production/ProductionItemDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "production/ProductionStore.h"

namespace {

// Rounds to hundredths, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
double Round2(double v) { return static_cast<double>(std::llround(v * 100)) / 100; }

}  // namespace

// The quantity is rounded before it enters the amount: 1.25 by 1.25 gives 1.5625, kept as 1.56, so
// one piece at 100 costs 156.00 and not 156.25.
void ComputeItemAmounts(ProductionItem* item, bool chargedTyped) {
  switch (static_cast<ItemUnit>(item->unit)) {
    case ItemUnit::SquareMetre:
      item->quantity = Round2(item->width * item->height);
      break;
    case ItemUnit::Metre:
      item->quantity = Round2(item->width);
      break;
    // The quantity stays as the caller set it; width and height play no part.
    case ItemUnit::Set:
      break;
  }
  item->amount = Round2(item->quantity * item->pieces * item->price);
  if (!chargedTyped) item->charged = item->amount;
}

ProductionItemDialog::ProductionItemDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmWXDetailEdit"));
  setWindowTitle(QStringLiteral("设计制作明细记录修改"));

  cmbType = FormKit::SuggestionBox(this, "cmbType", 50);
  cmbMaterial = FormKit::SuggestionBox(this, "cmbMaterial", 100);
  cmbFormat = FormKit::SuggestionBox(this, "cmbFormat", 100);
  cmbContent = FormKit::SuggestionBox(this, "cmbContent", 255);
  cmbRequirement = FormKit::SuggestionBox(this, "cmbRequirement", 255);
  if (Db()) {
    using S = ProductionStore::ItemSuggestion;
    const ProductionStore store(*Db());
    const std::pair<QComboBox*, S> lists[] = {{cmbType, S::Type},
                                              {cmbMaterial, S::Material},
                                              {cmbFormat, S::Format},
                                              {cmbContent, S::Content},
                                              {cmbRequirement, S::Requirement}};
    for (const auto& [box, which] : lists) box->addItems(store.Suggestions(which));
  }
  // The order of the entries must match ItemUnit: ShowUnit casts the index to it, and Compute
  // stores the index as the item's unit.
  cmbUnit = FormKit::ChoiceList(
      this, "cmbUnit",
      {QStringLiteral("元/平方米"), QStringLiteral("元/米"), QStringLiteral("元/套")});
  editWidth = FormKit::NumberBox(this, "editWidth", 8, 2);
  editHeight = FormKit::NumberBox(this, "editHeight", 8, 2);
  editQuantity = FormKit::NumberBox(this, "editQuantity", 8, 2);
  editPieces = FormKit::NumberBox(this, "editPieces", 8, 2);
  editPrice = FormKit::NumberBox(this, "editPrice", 8, 2);
  editAmount = FormKit::ShownField(this, "editAmount");
  editCharged = FormKit::NumberBox(this, "editCharged", 8, 2);
  for (QLineEdit* e :
       {editWidth, editHeight, editQuantity, editPieces, editPrice, editAmount, editCharged})
    e->setAlignment(Qt::AlignRight);
  cmdChargeAmount = FormKit::Button(this, "按金额", "cmdChargeAmount");
  cmdChargeAmount->setToolTip(QStringLiteral("实收金额按金额计算"));
  lblWidth = FormKit::Caption(QStringLiteral("宽"), this);
  lblHeight = FormKit::Caption(QStringLiteral("高"), this);

  auto* form = new QWidget(this);
  for (QWidget* w : std::initializer_list<QWidget*>{
           cmbType, cmbMaterial, cmbFormat, cmbContent, cmbRequirement, cmbUnit, editWidth,
           editHeight, editQuantity, editPieces, editPrice, editAmount, editCharged,
           cmdChargeAmount, lblWidth, lblHeight})
    w->setParent(form);
  FormKit::FormGrid grid(form, 2);
  grid.Required(QStringLiteral("项目类型"), cmbType)
      .Required(QStringLiteral("成品/材质"), cmbMaterial)
      .Field(QStringLiteral("规格"), cmbFormat)
      .Field(QStringLiteral("计价单位"), cmbUnit)
      .Field(QStringLiteral("成品内容"), cmbContent, 2)
      .Field(QStringLiteral("制作要求"), cmbRequirement, 2)
      .Field(lblWidth, editWidth)
      .Field(lblHeight, editHeight)
      .Required(QStringLiteral("单件数量"), editQuantity)
      .Field(QStringLiteral("件数"), editPieces)
      .Field(QStringLiteral("单价"), editPrice)
      .Field(QStringLiteral("金额"), editAmount)
      .Field(QStringLiteral("实收金额"),
             FormKit::Row(form, {editCharged, cmdChargeAmount}, {1, 0}));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(form);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("确认(&E)"), QStringLiteral("cmdEnsure"), [this] { return Save(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  InstallEnterAsTab(this);

  connect(cmbUnit, &QComboBox::currentIndexChanged, this, [this] {
    if (showing_) return;
    ShowUnit();
    Compute();
  });
  // These wait until the user leaves the box, because Compute rewrites the quantity box and would
  // disturb a number half typed. The price box is not rewritten, so it can recompute at each
  // keystroke.
  for (QLineEdit* e : {editWidth, editHeight, editQuantity, editPieces})
    connect(e, &QLineEdit::editingFinished, this, [this] {
      if (!showing_) Compute();
    });
  connect(editPrice, &QLineEdit::textChanged, this, [this] {
    if (!showing_) Compute();
  });
  // Only typing raises textEdited, so the setText in ShowAmounts does not mark the amount as
  // typed. The number itself reaches item_ at the next Compute.
  connect(editCharged, &QLineEdit::textEdited, this, [this] { chargedTyped_ = true; });
  connect(cmdChargeAmount, &QPushButton::clicked, this, [this] { ChargeComputedAmount(); });
  resize(560, sizeHint().height());
}

void ProductionItemDialog::SetItem(const ProductionItem& item) {
  item_ = item;
  // A stored amount that differs from the computed one was typed.
  chargedTyped_ = std::llround(item.charged * 100) != std::llround(item.amount * 100);
  // Without the flag, selecting the unit or setting the price would run Compute on boxes only
  // partly filled and overwrite item_.
  showing_ = true;
  cmbType->setCurrentText(item.typeName);
  cmbMaterial->setCurrentText(item.material);
  cmbFormat->setCurrentText(item.format);
  cmbContent->setCurrentText(item.content);
  cmbRequirement->setCurrentText(item.requirement);
  FormKit::SelectEntry(cmbUnit, item.unit);
  editWidth->setText(QString::number(item.width, 'f', 2));
  editHeight->setText(QString::number(item.height, 'f', 2));
  editPieces->setText(QString::number(item.pieces, 'f', 2));
  editPrice->setText(QString::number(item.price, 'f', 2));
  showing_ = false;
  // The unit's handler was muted above, so the layout for the unit is set here. The amounts are
  // shown as stored, not computed anew.
  ShowUnit();
  ShowAmounts();
}

ProductionItem ProductionItemDialog::Item() const { return item_; }

// A hidden height keeps its text, so switching from square metres to metres and back brings the
// area back.
void ProductionItemDialog::ShowUnit() {
  const auto unit = static_cast<ItemUnit>(cmbUnit->currentIndex());
  const bool area = unit == ItemUnit::SquareMetre;
  const bool length = unit == ItemUnit::Metre;
  lblWidth->setText(length ? QStringLiteral("长") : QStringLiteral("宽"));
  lblWidth->setVisible(area || length);
  editWidth->setVisible(area || length);
  lblHeight->setVisible(area);
  editHeight->setVisible(area);
  // 单件数量 is typed only for items sold by the set.
  editQuantity->setReadOnly(area || length);
}

// Ends by clearing showing_, not by restoring its earlier value, so it must not be called in the
// middle of another muted stretch; SetItem calls it after its own.
void ProductionItemDialog::ShowAmounts() {
  showing_ = true;
  editQuantity->setText(QString::number(item_.quantity, 'f', 2));
  editAmount->setText(QString::number(item_.amount, 'f', 2));
  editCharged->setText(QString::number(item_.charged, 'f', 2));
  showing_ = false;
}

// Every number is read, including those about to be replaced: the typed quantity matters for sets,
// and the charged amount when chargedTyped_ is set.
void ProductionItemDialog::Compute() {
  item_.unit = cmbUnit->currentIndex();
  item_.width = MaskedNumber(*editWidth);
  item_.height = MaskedNumber(*editHeight);
  item_.quantity = MaskedNumber(*editQuantity);
  item_.pieces = MaskedNumber(*editPieces);
  item_.price = MaskedNumber(*editPrice);
  item_.charged = MaskedNumber(*editCharged);
  ComputeItemAmounts(&item_, chargedTyped_);
  ShowAmounts();
}

void ProductionItemDialog::ChargeComputedAmount() {
  // Has to come before Compute, which would otherwise keep the typed amount.
  chargedTyped_ = false;
  Compute();
}

bool ProductionItemDialog::Save() {
  // Takes in what the boxes hold now, such as a charged amount typed last, which does not start a
  // computation by itself.
  Compute();
  item_.typeName = cmbType->currentText().trimmed();
  item_.material = cmbMaterial->currentText().trimmed();
  item_.format = cmbFormat->currentText().trimmed();
  item_.content = cmbContent->currentText().trimmed();
  item_.requirement = cmbRequirement->currentText().trimmed();
  if (item_.typeName.isEmpty()) {
    ShowWarning(this, QStringLiteral("请选择或输入项目类型！"));
    cmbType->setFocus();
    return false;
  }
  if (item_.material.isEmpty()) {
    ShowWarning(this, QStringLiteral("请选择或输入成品材质！"));
    cmbMaterial->setFocus();
    return false;
  }
  // Tested in hundredths after rounding: 0.05 by 0.05 gives 0.0025, which is kept as 0.00 and
  // refused. For a computed quantity the focus goes to the width, since the quantity box is
  // read-only.
  if (std::llround(item_.quantity * 100) == 0) {
    ShowWarning(this, QStringLiteral("请输入数量！"));
    (editQuantity->isReadOnly() ? editWidth : editQuantity)->setFocus();
    return false;
  }
  // Set only here, so closing the dialog without a successful save counts as cancelled.
  IsCancel = false;
  return true;
}

// The caller's item is left unchanged on cancel, even if a refused save has already altered the
// dialog's own copy.
bool EditProductionItem(QWidget* parent, ProductionItem* item) {
  ProductionItemDialog w(parent);
  w.SetItem(*item);
  w.exec();
  if (w.IsCancel) return false;
  *item = w.Item();
  return true;
}
