/*
 * Edits a single lease line in a modal dialog, working on its own copy until the user saves.
 * EditLeaseLine runs the sequence: SetLine fills the copy and the boxes, ReadyData opens the
 * billboard chooser straight away for an empty line, and the result is copied back only after a
 * successful Save. Price and quantity are typed, the total is derived from them, and the remaining
 * fields come from the chosen billboard.
 */
#include "leasing/LeaseLineDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "billboards/BillboardStore.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "leasing/LeaseEditorLogic.h"
#include "sales/LineAmounts.h"

namespace {

QString Amount(double v) { return QString::number(v, 'f', 2); }

}  // namespace

LeaseLineDialog::LeaseLineDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLoadEditDetail"));
  setWindowTitle(QStringLiteral("新增/修改租赁广告位明细记录"));

  editCode = FormKit::ShownField(this, "editCode");
  editCode->setToolTip(QStringLiteral("双击选择广告位"));
  cmdChooseBillboard =
      FormKit::PickerButton(this, "cmdChooseBillboard", QStringLiteral("选择广告位"));
  editAddress = FormKit::ShownField(this, "editAddress");
  editType = FormKit::ShownField(this, "editType");
  editStyle = FormKit::ShownField(this, "editStyle");
  cmbUnit = FormKit::ChoiceList(this, "cmbUnit",
                                {QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")});
  cmbUnit->setEnabled(false);  // the billboard's own unit
  editPrice = FormKit::NumberBox(this, "editPrice", 8, 2);
  editQuantity = FormKit::NumberBox(this, "editQuantity", 8, 2);
  editTotal = FormKit::ShownField(this, "editTotal");
  editTotal->setAlignment(Qt::AlignRight);

  auto* layout = new QVBoxLayout(this);
  auto* fields = new QWidget(this);
  FormKit::FormGrid form(fields, 2);
  form.Required(QStringLiteral("广告位编号"),
                FormKit::Row(fields, {editCode, cmdChooseBillboard}, {1, 0}))
      .Field(QStringLiteral("类别"), editType)
      .Field(QStringLiteral("广告位地址"), editAddress)
      .Field(QStringLiteral("样式"), editStyle)
      .Field(QStringLiteral("单位"), cmbUnit)
      .Field(QStringLiteral("单价"), editPrice)
      .Field(QStringLiteral("数量"), editQuantity)
      .Field(QStringLiteral("总租金"), editTotal);
  layout->addWidget(fields);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdEnsure"), [this] { return Save(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  setMinimumWidth(560);

  editCode->installEventFilter(this);
  connect(cmdChooseBillboard, &QToolButton::clicked, this, [this] { ChooseBillboard(); });
  // editingFinished fires on Enter or loss of focus, not when ShowLine sets the text, so filling
  // the boxes does not trigger a recalculation.
  for (QLineEdit* e : {editPrice, editQuantity})
    connect(e, &QLineEdit::editingFinished, this, [this] { Recompute(); });
  InstallEnterAsTab(this);
}

bool LeaseLineDialog::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the code field does the same as the picker button; returning true keeps the
  // field from handling the event as well.
  if (watched == editCode && event->type() == QEvent::MouseButtonDblClick) {
    ChooseBillboard();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void LeaseLineDialog::SetLine(const LeaseLine& line, int defaultDays) {
  line_ = line;
  defaultDays_ = defaultDays;
  ShowLine();
}

void LeaseLineDialog::ShowLine() {
  editCode->setText(line_.code);
  editAddress->setText(line_.address);
  editType->setText(line_.type);
  editStyle->setText(line_.style);
  FormKit::SelectEntry(cmbUnit, line_.unit);
  editPrice->setText(Amount(line_.price));
  editQuantity->setText(Amount(line_.quantity));
  editTotal->setText(Amount(line_.total));
}

// Needs SetLine first, since it looks at the billboard and the day count set there. Cancelling the
// chooser still opens the dialog, without a billboard, and Save then refuses until one is picked.
bool LeaseLineDialog::ReadyData() {
  if (line_.billboardId <= 0) {
    ChooseBillboard();
    // The first billboard of a new line also sets how many units it is leased for.
    if (line_.billboardId > 0 && defaultDays_ > 0) {
      // Replaces the quantity that ChooseBillboard took from the box, which for a new line is only
      // the starting value. This happens only here, so a billboard changed later in the open
      // dialog keeps the typed quantity.
      line_.quantity = LineAmounts::PeriodQuantity(defaultDays_, line_.unit);
      line_.total = LineAmounts::Cents(line_.price * line_.quantity);
      ShowLine();
    }
  }
  return true;
}

void LeaseLineDialog::ChooseBillboard() {
  int id = 0;
  // Every early return leaves line_ untouched, so a cancelled choice or a failed read keeps the
  // billboard shown before.
  if (!Nav().ChooseOneBillboard(this, &id) || id <= 0 || !Db()) return;
  std::vector<BoardForLine> boards;
  if (!BillboardStore(*Db()).BoardsForLines({id}, &boards) || boards.empty()) {
    ShowError(this, QStringLiteral("读取数据库发生错误！"));
    return;
  }
  const BoardForLine& b = boards.front();
  // Another billboard brings its own price and unit; the typed quantity stays.
  const double quantity = MaskedNumber(*editQuantity);
  // Replaces the whole line, including its id, which ModifyLine restores afterwards. The 0 days
  // yield a quantity of 1 that the next statement overwrites.
  line_ = LeaseEditorLogic::LineForBoard(b.id, b.code, b.address, b.type, b.style, b.areaClass,
                                         b.unit, b.costPrice, 0);
  line_.quantity = quantity;
  line_.total = LineAmounts::Cents(line_.price * line_.quantity);
  ShowLine();
}

// Takes the numbers from the boxes into line_ and rounds the product to cents: 12.50 times 31
// shows 387.50.
void LeaseLineDialog::Recompute() {
  line_.price = MaskedNumber(*editPrice);
  line_.quantity = MaskedNumber(*editQuantity);
  line_.total = LineAmounts::Cents(line_.price * line_.quantity);
  editTotal->setText(Amount(line_.total));
}

bool LeaseLineDialog::Save() {
  if (line_.billboardId <= 0) {
    ShowWarning(this, QStringLiteral("请选择广告位！"));
    cmdChooseBillboard->setFocus();
    return false;
  }
  // Reads the boxes once more, so that a number typed just before saving counts even if its
  // editingFinished has not fired.
  Recompute();
  // Set only once the checks have passed; EditLeaseLine relies on this flag, not on the result of
  // exec, to tell saving from closing.
  IsCancel = false;
  return true;
}

// Returns true only when the user saved; otherwise the caller's line is unchanged. The duplicate
// check is left to the caller, as the dialog does not know the other lines.
bool EditLeaseLine(QWidget* parent, LeaseLine* line, int defaultDays) {
  LeaseLineDialog d(parent);
  d.SetLine(*line, defaultDays);
  if (!d.ReadyData()) return false;
  d.exec();
  if (d.IsCancel) return false;
  *line = d.Line();
  return true;
}
