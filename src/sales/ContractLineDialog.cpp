/*
 * Edits one contract line in a modal dialog and keeps its price, discount ratio, quantity, fees
 * and total in step. EditContractLine() loads the line with SetEntry() and takes it back through
 * Entry() on acceptance; ReadyData() relies on that loading, because it branches on whether a
 * billboard code is shown. Forward() works from price to total, while AmountChanged() works back
 * from a typed total to the price. The ratio lives in ratio_ at full precision and its box shows
 * only a rounded form.
 */
#include "sales/ContractLineDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "billboards/BillboardStore.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "sales/LineAmounts.h"

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, bool readOnly = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(readOnly);
  return e;
}

// A number box taking at most intDigits whole digits and decimals decimals
// (the masks "99999999.99" and "99.9999"); empty reads as 0.
QLineEdit* Number(QWidget* parent, const char* name, int intDigits, int decimals,
                  bool readOnly = false) {
  QLineEdit* e = Edit(parent, name, readOnly);
  // With 8 and 2 the pattern becomes \d{0,8}(\.\d{0,2})?, so 99999999.99 fits, while a minus sign
  // or a third decimal cannot be typed. Empty text and "5." match too, which matters because
  // QLineEdit withholds editingFinished while its validator rejects the text.
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{0,%1}(\\.\\d{0,%2})?").arg(intDigits).arg(decimals)),
      e));
  e->setAlignment(Qt::AlignRight);
  return e;
}

QString Amount(double v) { return QString::number(v, 'f', 2); }
double Read(const QLineEdit* e) { return MaskedNumber(*e); }

}  // namespace

ContractLineDialog::ContractLineDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmContractEditDetail"));
  setWindowTitle(QStringLiteral("新增/修改合同发布广告位明细记录"));

  editCode = Edit(this, "editCode", true);
  editCode->setToolTip(QStringLiteral("双击选择广告位"));
  cmdChooseBillboard = new QToolButton(this);
  cmdChooseBillboard->setObjectName(QStringLiteral("cmdChooseBillboard"));
  cmdChooseBillboard->setText(QStringLiteral("..."));
  cmdChooseBillboard->setToolTip(QStringLiteral("选择广告位"));
  editAddress = Edit(this, "editAddress", true);
  editType = Edit(this, "editType", true);
  editStyle = Edit(this, "editStyle", true);
  editListPrice = Number(this, "editListPrice", 8, 2, true);
  editRatio = Number(this, "editRatio", 2, 4);
  editPrice = Number(this, "editPrice", 8, 2);
  editQuantity = Number(this, "editQuantity", 8, 2);
  cmbUnit = new QComboBox(this);
  cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
  cmbUnit->addItems({QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")});
  cmbUnit->setEnabled(false);  // the billboard's unit
  editPublishFee = Number(this, "editPublishFee", 8, 2);
  editMakeFee = Number(this, "editMakeFee", 8, 2);
  cmbGift = new QComboBox(this);
  cmbGift->setObjectName(QStringLiteral("cmbGift"));
  cmbGift->addItems({QStringLiteral("否"), QStringLiteral("是")});
  editGross = Number(this, "editGross", 8, 2, true);
  editTotal = Number(this, "editTotal", 8, 2);
  cmbSubPositions = new QComboBox(this);
  cmbSubPositions->setObjectName(QStringLiteral("cmbSubPositions"));

  for (QLineEdit* e : {editCode, editAddress, editType, editStyle, editListPrice, editGross})
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
  // Gives the boxes their starting zeros and fills the sub-position list, so the dialog can be
  // read before a real line is loaded.
  SetEntry(LineEntry{}, 0);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* codeRow = new QHBoxLayout;
  codeRow->setSpacing(2);
  codeRow->addWidget(editCode);
  codeRow->addWidget(cmdChooseBillboard);
  int row = 0;
  grid->addWidget(label(QStringLiteral("广告牌编号")), row, 0);
  grid->addLayout(codeRow, row, 1);
  grid->addWidget(label(QStringLiteral("广告牌类别")), row, 2);
  grid->addWidget(editType, row++, 3);
  grid->addWidget(label(QStringLiteral("广告牌地址")), row, 0);
  grid->addWidget(editAddress, row, 1);
  grid->addWidget(label(QStringLiteral("广告牌样式")), row, 2);
  grid->addWidget(editStyle, row++, 3);
  grid->addWidget(label(QStringLiteral("预售价")), row, 0);
  grid->addWidget(editListPrice, row, 1);
  grid->addWidget(label(QStringLiteral("折扣")), row, 2);
  grid->addWidget(editRatio, row++, 3);
  grid->addWidget(label(QStringLiteral("单价")), row, 0);
  grid->addWidget(editPrice, row, 1);
  grid->addWidget(label(QStringLiteral("数量")), row, 2);
  grid->addWidget(editQuantity, row++, 3);
  grid->addWidget(label(QStringLiteral("单位")), row, 0);
  grid->addWidget(cmbUnit, row, 1);
  grid->addWidget(label(QStringLiteral("占用子位置")), row, 2);
  grid->addWidget(cmbSubPositions, row++, 3);
  grid->addWidget(label(QStringLiteral("发布费")), row, 0);
  grid->addWidget(editPublishFee, row, 1);
  grid->addWidget(label(QStringLiteral("制作费")), row, 2);
  grid->addWidget(editMakeFee, row++, 3);
  grid->addWidget(label(QStringLiteral("赠送")), row, 0);
  grid->addWidget(cmbGift, row, 1);
  grid->addWidget(label(QStringLiteral("原总价")), row, 2);
  grid->addWidget(editGross, row++, 3);
  grid->addWidget(label(QStringLiteral("实付金额")), row, 2);
  grid->addWidget(editTotal, row++, 3);
  grid->setColumnMinimumWidth(1, 190);
  grid->setColumnMinimumWidth(3, 150);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdEnsure"), [this] { return Save(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);

  setTabOrder(editCode, cmdChooseBillboard);
  // Tabbing reaches the total after the boxes whose handlers rebuild it. The sub-position box
  // comes later still, but it rebuilds the total only when the user picks an entry.
  QWidget* order[] = {cmdChooseBillboard, editRatio,   editPrice, editQuantity,
                      editPublishFee,     editMakeFee, cmbGift,   editTotal,
                      cmbSubPositions,    cmdEnsure,   cmdCancel};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  editCode->installEventFilter(this);
  connect(cmdChooseBillboard, &QToolButton::clicked, this, [this] { ChooseBillboard(); });
  // editingFinished also fires when a box is left unedited. These two recompute regardless; the
  // ratio, price and total handlers test isModified() first, since for them an unedited pass must
  // change nothing.
  for (QLineEdit* e : {editQuantity, editPublishFee})
    connect(e, &QLineEdit::editingFinished, this, [this] { Forward(); });
  connect(editMakeFee, &QLineEdit::editingFinished, this, [this] { MakeFeeChanged(); });
  connect(editRatio, &QLineEdit::editingFinished, this, [this] { RatioChanged(); });
  connect(editPrice, &QLineEdit::editingFinished, this, [this] { PriceChanged(); });
  connect(editTotal, &QLineEdit::editingFinished, this, [this] { AmountChanged(); });
  // activated reports user choices only, so refilling the list in FillSubPositions() does not set
  // off a recalculation.
  connect(cmbSubPositions, &QComboBox::activated, this, [this] { Forward(); });
  InstallEnterAsTab(this);
}

bool ContractLineDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editCode && event->type() == QEvent::MouseButtonDblClick) {
    ChooseBillboard();
    // Consuming the event keeps the line edit from also selecting the word under the mouse.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Offers 1 to offered, with at least one entry, and clamps the selection into that range. The
// index is the number less one: with 4 offered and 6 selected, index 3 is set and "4" is shown.
// Callers that must notice such a reduction compare the selection afterwards.
void ContractLineDialog::FillSubPositions(int offered, int selected) {
  cmbSubPositions->clear();
  for (int i = 1; i <= std::max(1, offered); ++i) cmbSubPositions->addItem(QString::number(i));
  cmbSubPositions->setCurrentIndex(std::clamp(selected, 1, cmbSubPositions->count()) - 1);
}

void ContractLineDialog::ShowRatio(int decimals) {
  // Rounds the text only; ratio_ is untouched. setText() also clears the modified flag, so
  // RatioChanged() ignores a ratio written here.
  editRatio->setText(QString::number(ratio_, 'f', decimals));
}

// Loads the line's own values without reading the billboard. The list price and ratio are not set
// here; they come from ApplyBillboard().
void ContractLineDialog::SetEntry(const LineEntry& e, int defaultDays) {
  billboardId_ = e.billboardId;
  defaultDays_ = defaultDays;
  editCode->setText(e.code);
  editAddress->setText(e.address);
  editType->setText(e.type);
  editStyle->setText(e.style);
  cmbUnit->setCurrentIndex(std::clamp(e.unit, 0, 2));
  cmbGift->setCurrentIndex(e.gift != 0 ? 1 : 0);
  // How many sub-positions the billboard offers is not known yet, so a list of 100 holds the
  // line's number until ApplyBillboard() narrows it.
  FillSubPositions(100, e.subPositions);
  editPrice->setText(Amount(e.price));
  editQuantity->setText(Amount(e.quantity));
  editPublishFee->setText(Amount(e.publishFee));
  editMakeFee->setText(Amount(e.makeFee));
  // The line's total is shown as given, not recomputed, because it may have been typed and differ
  // from what Forward() would produce.
  editTotal->setText(Amount(e.total));
  editGross->setText(Amount(LineAmounts::Gross(e.price, e.quantity, e.subPositions)));
}

// A line without a billboard opens the chooser at once; cancelling that still leaves the dialog
// usable, with an empty code that Save() refuses.
bool ContractLineDialog::ReadyData() {
  if (editCode->text().isEmpty()) {
    ChooseBillboard();
    if (!editCode->text().isEmpty() && defaultDays_ > 0) {
      // This has to follow the choice, because the billboard's unit decides how the days convert
      // to a quantity. ChooseBillboard() computed the total with the old quantity, hence the
      // second Forward(). Choosing another billboard later keeps the quantity.
      editQuantity->setText(
          Amount(LineAmounts::PeriodQuantity(defaultDays_, cmbUnit->currentIndex())));
      Forward();
    }
  } else {
    // The billboard as it is now: its list price and how many sub-positions
    // it offers.
    ApplyBillboard(billboardId_, editCode->text(), editAddress->text(), false);
  }
  return true;
}

void ContractLineDialog::ChooseBillboard() {
  int id = 0;
  QString code, address;
  if (!Nav().ChooseOneBillboard(this, &id, &code, &address) || id <= 0) return;
  ApplyBillboard(id, code, address, true);
  Forward();
}

// With newChoice the billboard's type, style, unit and list price replace the line's, and the
// caller must run Forward() afterwards. Without it the line keeps its own values, and only the
// list price, the sub-position range and the ratio are refreshed.
void ContractLineDialog::ApplyBillboard(int id, const QString& code, const QString& address,
                                        bool newChoice) {
  std::vector<BoardForLine> boards;
  if (Db()) BillboardStore(*Db()).BoardsForLines({id}, &boards);
  // front() on an empty vector is undefined, so no row means a default board.
  const BoardForLine board = boards.empty() ? BoardForLine{} : boards.front();
  billboardId_ = id;
  editCode->setText(code);
  editAddress->setText(address);
  editListPrice->setText(Amount(board.price));
  if (newChoice) {
    editType->setText(board.type);
    editStyle->setText(board.style);
    FillSubPositions(board.subPositionCount, 1);
    cmbUnit->setCurrentIndex(std::clamp(board.unit, 0, 2));
    editPrice->setText(Amount(board.price));
    // The price was just set to the list price, so the ratio is exactly 1.
    ratio_ = 1;
    ShowRatio(2);
    return;
  }
  // A line keeps its sub-positions as far as its billboard offers them.
  const int held = cmbSubPositions->currentIndex() + 1;
  // held had to be read before this call, which clears the list.
  FillSubPositions(board.subPositionCount, held);
  ratio_ = LineAmounts::Ratio(Read(editPrice), board.price);
  ShowRatio(2);
  // Recomputes only if the selection was cut, for example from 5 to 3 when the billboard offers 3.
  // Otherwise the loaded total, possibly a typed one, must survive opening the dialog.
  if (cmbSubPositions->currentIndex() + 1 != held) Forward();
}

// Rebuilds gross and total from what the boxes show, replacing a typed total: a gross of 300 with
// fees of 50 and 20 gives 370.00. The ratio plays no part, so handlers that change it must set the
// price first.
void ContractLineDialog::Forward() {
  const double gross =
      LineAmounts::Gross(Read(editPrice), Read(editQuantity), cmbSubPositions->currentIndex() + 1);
  editGross->setText(Amount(gross));
  editTotal->setText(Amount(gross + Read(editPublishFee) + Read(editMakeFee)));
}

void ContractLineDialog::RatioChanged() {
  // Only a typed ratio moves the price: one passed through keeps the full
  // precision behind its two shown decimals.
  if (!editRatio->isModified()) return;
  editRatio->setModified(false);
  ratio_ = Read(editRatio);
  // A list price of 1000 and a typed ratio of 0.85 give 850.00.
  editPrice->setText(Amount(LineAmounts::Cents(Read(editListPrice) * ratio_)));
  Forward();
}

void ContractLineDialog::PriceChanged() {
  if (!editPrice->isModified()) return;
  editPrice->setModified(false);
  // The opposite direction to RatioChanged(): the typed price stands and the ratio follows it.
  ratio_ = LineAmounts::Ratio(Read(editPrice), Read(editListPrice));
  ShowRatio(2);
  Forward();
}

void ContractLineDialog::AmountChanged() {
  if (!editTotal->isModified()) return;
  // Cleared before the warning below, which takes the focus and could make the box report the same
  // edit again.
  editTotal->setModified(false);
  const LineAmounts::BackResult r = LineAmounts::PriceFromAmount(
      Read(editTotal), Read(editPublishFee), Read(editMakeFee), Read(editQuantity),
      cmbSubPositions->currentIndex() + 1, Read(editListPrice));
  // On failure the price and ratio stay as they were.
  if (!r.ok) {
    ShowWarning(this, r.error);
    return;
  }
  // Forward() is deliberately absent: it would rebuild the total from a price cut to two decimals
  // and could replace the amount just typed.
  editPrice->setText(Amount(r.price));
  ratio_ = r.ratio;
  ShowRatio(4);
}

void ContractLineDialog::MakeFeeChanged() {
  // Writes the adjusted fee back first, because Forward() reads the box.
  editMakeFee->setText(Amount(LineAmounts::WholeFee(Read(editMakeFee))));
  Forward();
}

// Reads the boxes, so amounts carry the decimals shown there. The ratio is not returned;
// ReadyData() derives it again from the price and the current list price when the line is
// reopened.
LineEntry ContractLineDialog::Entry() const {
  LineEntry e;
  e.billboardId = billboardId_;
  e.code = editCode->text();
  e.address = editAddress->text();
  e.type = editType->text();
  e.style = editStyle->text();
  e.unit = cmbUnit->currentIndex();
  e.gift = cmbGift->currentIndex();
  e.subPositions = cmbSubPositions->currentIndex() + 1;
  e.price = Read(editPrice);
  e.quantity = Read(editQuantity);
  e.publishFee = Read(editPublishFee);
  // Applied again so that the entry holds an adjusted fee even if the box has not yet reported its
  // edit.
  e.makeFee = LineAmounts::WholeFee(Read(editMakeFee));
  e.total = Read(editTotal);
  return e;
}

bool ContractLineDialog::Save() {
  // The code box is read-only, so text in it comes from a chosen billboard or a loaded line.
  if (editCode->text().isEmpty()) {
    ShowWarning(this, QStringLiteral("请选择广告位！"));
    return false;
  }
  IsCancel = false;
  return true;
}

// entry must not be null: it supplies the starting values and is overwritten only when the user
// saves, so a cancelled edit leaves the caller's line unchanged.
bool EditContractLine(QWidget* parent, LineEntry* entry, int defaultDays) {
  LineEntry result;
  const bool saved = OpenModal<ContractLineDialog>(parent, [&](ContractLineDialog& w) {
    w.SetEntry(*entry, defaultDays);
    // Copied back in the dialog's own life.
    QObject::connect(&w, &QDialog::accepted, &w, [&] { result = w.Entry(); });
  });
  if (saved) *entry = result;
  return saved;
}
