#include "billboards/RepairEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "billboards/BillboardStore.h"
#include "billboards/RepairStore.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

const QDate kNoDate(1899, 12, 30);  // shown blank: the box is off
// Blanks rather than underscores in the empty places of the mask.
const char* const kAmountMask = "99999999.99;1; ";
const QString kReadError = QStringLiteral("读取数据库发生错误！");

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength = 0) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

QLineEdit* Shown(QWidget* parent, const char* name) {
  QLineEdit* e = Edit(parent, name);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::ClickFocus);  // Tab and Enter move between the typed fields
  e->setStyleSheet(QStringLiteral("QLineEdit { background: #F4F6F9; }"));
  return e;
}

QLineEdit* Amount(QWidget* parent, const char* name) {
  QLineEdit* e = Edit(parent, name);
  SetEditMask(e, QString::fromLatin1(kAmountMask));
  e->setAlignment(Qt::AlignRight);
  return e;
}

QToolButton* Picker(QWidget* parent, const char* name, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QStringLiteral("…"));
  b->setToolTip(hint);
  return b;
}

// A memo that takes at most maxLength characters.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength, int lines) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setTabChangesFocus(true);
  m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
  QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, maxLength] {
    const QString text = m->toPlainText();
    if (text.size() <= maxLength) return;
    m->setPlainText(text.left(maxLength));
    m->moveCursor(QTextCursor::End);
  });
  return m;
}

QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(3);
  for (QWidget* x : widgets)
    h->addWidget(x, qobject_cast<QLineEdit*>(x) || qobject_cast<QDateEdit*>(x) ? 1 : 0);
  return w;
}

QLabel* Caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace

RepairEditor::RepairEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmXZEdit"));
  setWindowTitle(QStringLiteral("新增/修改休整信息"));

  // ---- the billboard
  auto* boardBox = new QGroupBox(QStringLiteral("广告位"), this);
  EditCode = Shown(boardBox, "EditCode");
  EditArea = Shown(boardBox, "EditArea");
  EditAddress = Shown(boardBox, "EditAddress");
  cmdChooseBillboard = Picker(boardBox, "cmdSelGGP", QStringLiteral("选择休整的广告位"));
  for (QLineEdit* e : {EditCode, EditArea, EditAddress}) {
    e->installEventFilter(this);
    e->setToolTip(QStringLiteral("双击选择广告位"));
  }
  auto* bg = new QGridLayout(boardBox);
  bg->setContentsMargins(10, 8, 10, 8);
  bg->setHorizontalSpacing(8);
  bg->addWidget(Caption(boardBox, QStringLiteral("广告位编码")), 0, 0);
  bg->addWidget(Row(boardBox, {EditCode, cmdChooseBillboard}), 0, 1);
  bg->addWidget(Caption(boardBox, QStringLiteral("所属区域")), 0, 2);
  bg->addWidget(EditArea, 0, 3);
  bg->addWidget(Caption(boardBox, QStringLiteral("广告位地址")), 1, 0);
  bg->addWidget(EditAddress, 1, 1, 1, 3);
  bg->setColumnStretch(1, 1);
  bg->setColumnStretch(3, 1);

  // ---- the job
  auto* jobBox = new QGroupBox(QStringLiteral("休整信息"), this);
  EditOcrTime = Shown(jobBox, "EditOcrTime");
  cmbOpName = new QComboBox(jobBox);
  cmbOpName->setObjectName(QStringLiteral("cmbOpName"));
  cmbOpName->setEditable(true);
  cmbOpName->setInsertPolicy(QComboBox::NoInsert);
  cmbOpName->lineEdit()->setMaxLength(Repairs::kShortText);
  cmbSGType = new QComboBox(jobBox);
  cmbSGType->setObjectName(QStringLiteral("cmbSGType"));
  cmbSGType->addItems(Repairs::SGTypes());
  cmbSGStu = new QComboBox(jobBox);
  cmbSGStu->setObjectName(QStringLiteral("cmbSGStu"));
  cmbSGStu->addItems(Repairs::SGStus());
  EditProv = Shown(jobBox, "EditProv");
  cmdSelProv = Picker(jobBox, "cmdSelProv", QStringLiteral("选择受托单位"));
  EditZXR = Shown(jobBox, "EditZXR");
  cmdSelZXR = Picker(jobBox, "cmdSelZXR", QStringLiteral("选择执行人"));
  EditSGContractNo = Edit(jobBox, "EditSGContractNo", Repairs::kShortText);
  auto dateBox = [jobBox, this](const char* name, QCheckBox** check, QDateEdit** box) {
    *check = new QCheckBox(jobBox);
    (*check)->setObjectName(QStringLiteral("chk") + QString::fromLatin1(name));
    *box = new QDateEdit(jobBox);
    (*box)->setObjectName(QStringLiteral("dt") + QString::fromLatin1(name));
    (*box)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    (*box)->setCalendarPopup(true);
    (*box)->setMinimumDate(kNoDate);
    (*box)->setSpecialValueText(QStringLiteral(" "));
    (*box)->setMinimumWidth(110);
    QCheckBox* c = *check;
    QDateEdit* d = *box;
    connect(c, &QCheckBox::clicked, this, [this, c, d] { DateTicked(c, d); });
    return Row(jobBox, {c, d});
  };
  QWidget* xzDate = dateBox("XZDate", &chkRepairDate, &dtRepairDate);
  QWidget* finDate = dateBox("FinDate", &chkFinDate, &dtFinDate);
  QWidget* yshgDate = dateBox("YSHGDate", &chkYSHGDate, &dtYSHGDate);
  QWidget* qdDate = dateBox("ContractQDDate", &chkContractQDDate, &dtContractQDDate);
  memRepairContent = Memo(jobBox, "memXZContent", Repairs::kMemoLength, 3);

  auto* jg = new QGridLayout(jobBox);
  jg->setContentsMargins(10, 8, 10, 8);
  jg->setHorizontalSpacing(8);
  jg->setVerticalSpacing(6);
  auto pair = [jg, jobBox](int row, int col, const QString& caption, QWidget* field) {
    jg->addWidget(Caption(jobBox, caption), row, col * 2);
    jg->addWidget(field, row, col * 2 + 1);
  };
  pair(0, 0, QStringLiteral("登记时间"), EditOcrTime);
  pair(0, 1, QStringLiteral("登记人"), cmbOpName);
  pair(0, 2, QStringLiteral("业务类别"), cmbSGType);
  pair(1, 0, QStringLiteral("休整时间"), xzDate);
  pair(1, 1, QStringLiteral("受托单位"), Row(jobBox, {EditProv, cmdSelProv}));
  pair(1, 2, QStringLiteral("施工进度"), cmbSGStu);
  pair(2, 0, QStringLiteral("施工合同号"), EditSGContractNo);
  pair(2, 1, QStringLiteral("施工合同签订日"), qdDate);
  pair(2, 2, QStringLiteral("执行人"), Row(jobBox, {EditZXR, cmdSelZXR}));
  pair(3, 0, QStringLiteral("完成日期"), finDate);
  pair(3, 1, QStringLiteral("验收合格日"), yshgDate);
  auto* contentCaption = Caption(jobBox, QStringLiteral("休整内容"));
  contentCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
  contentCaption->setStyleSheet(QStringLiteral("QLabel { color: #B00020; padding-top: 4px; }"));
  contentCaption->setToolTip(QStringLiteral("必填"));
  jg->addWidget(contentCaption, 4, 0);
  jg->addWidget(memRepairContent, 4, 1, 1, 5);
  for (int c : {1, 3, 5}) jg->setColumnStretch(c, 1);

  // ---- cost and payments
  auto* payBox = new QGroupBox(QStringLiteral("费用及付款进度"), this);
  EditTotal = Amount(payBox, "EditTotal");
  EditTotal->setToolTip(QStringLiteral("休整费用按整数保存"));
  EditPayment1 = Amount(payBox, "EditFK1");
  EditPayment2 = Amount(payBox, "EditFK2");
  EditPayment3 = Amount(payBox, "EditFK3");
  EditPayment4 = Amount(payBox, "EditFK4");
  EditPaidTotal = Shown(payBox, "EditFKTotal");
  EditPaidTotal->setAlignment(Qt::AlignRight);
  auto* pg = new QGridLayout(payBox);
  pg->setContentsMargins(10, 8, 10, 8);
  pg->setHorizontalSpacing(8);
  pg->setVerticalSpacing(6);
  auto payPair = [pg, payBox](int row, int col, const QString& caption, QWidget* field) {
    pg->addWidget(Caption(payBox, caption), row, col * 2);
    pg->addWidget(field, row, col * 2 + 1);
  };
  payPair(0, 0, QStringLiteral("休整费用"), EditTotal);
  payPair(0, 1, QStringLiteral("第一笔付款"), EditPayment1);
  payPair(0, 2, QStringLiteral("第二笔付款"), EditPayment2);
  payPair(1, 0, QStringLiteral("已付合计"), EditPaidTotal);
  payPair(1, 1, QStringLiteral("第三笔付款"), EditPayment3);
  payPair(1, 2, QStringLiteral("第四笔付款"), EditPayment4);
  for (int c : {1, 3, 5}) pg->setColumnStretch(c, 1);

  // ---- texts
  auto* textBox = new QGroupBox(QStringLiteral("其它"), this);
  memFBContent = Memo(textBox, "memFBContent", Repairs::kMemoLength, 2);
  memDesp = Memo(textBox, "memDesp", Repairs::kMemoLength, 2);
  auto* tg = new QGridLayout(textBox);
  tg->setContentsMargins(10, 8, 10, 8);
  tg->setHorizontalSpacing(8);
  auto* fbCaption = Caption(textBox, QStringLiteral("发布内容"));
  auto* despCaption = Caption(textBox, QStringLiteral("备    注"));
  for (QLabel* l : {fbCaption, despCaption}) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
  tg->addWidget(fbCaption, 0, 0);
  tg->addWidget(memFBContent, 0, 1);
  tg->addWidget(despCaption, 1, 0);
  tg->addWidget(memDesp, 1, 1);
  tg->setColumnStretch(1, 1);

  cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
  cmdSave->setObjectName(QStringLiteral("cmdSave"));
  cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  for (QPushButton* b : {cmdSave, cmdCancel}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  layout->addWidget(boardBox);
  layout->addWidget(jobBox);
  layout->addWidget(payBox);
  layout->addWidget(textBox);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The labels sit beside their boxes, so a click on one goes to its box.
  for (QGridLayout* g : {bg, jg, pg, tg})
    for (int i = 0; i < g->count(); ++i)
      if (auto* l = qobject_cast<QLabel*>(g->itemAt(i)->widget()); l && i + 1 < g->count())
        l->setBuddy(g->itemAt(i + 1)->widget());

  connect(cmdChooseBillboard, &QToolButton::clicked, this, &RepairEditor::ChooseBoard);
  connect(cmdSelProv, &QToolButton::clicked, this, &RepairEditor::ChooseContractor);
  connect(cmdSelZXR, &QToolButton::clicked, this, &RepairEditor::ChooseExecutor);
  for (QLineEdit* e : {EditPayment1, EditPayment2, EditPayment3, EditPayment4})
    connect(e, &QLineEdit::editingFinished, this, &RepairEditor::RecalcPaid);
  connect(EditTotal, &QLineEdit::editingFinished, this, &RepairEditor::RoundCost);
  connect(cmdSave, &QPushButton::clicked, this, [this] { SaveData(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallEnterAsTab(this);

  cmdChooseBillboard->setEnabled(Nav().Offered(Navigator::Destination::Billboards));
  cmdSelProv->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  cmdSelZXR->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  resize(820, 0);
}

bool RepairEditor::ReadyData() {
  if (!Db()) return false;
  const RepairStore store(*Db());
  cmbOpName->addItems(store.RecorderNames());
  Repairs::Record r;
  if (SelID > 0) {
    if (store.Read(SelID, &r) != ReadResult::Found) {
      ShowError(this, kReadError);
      return false;
    }
  } else if (!store.NewRecord(Dates::Now(), DefaultBillboardCode, FZID, &r)) {
    ShowError(this, kReadError);
    return false;
  }
  FillForm(r);
  return true;
}

void RepairEditor::FillForm(const Repairs::Record& r) {
  SelBillboardId = r.board.id;
  SelProvID = r.provId;
  SelZXRID = r.zxrId;
  ocrTime_ = r.ocrTime;
  EditCode->setText(r.board.code);
  EditArea->setText(r.board.areaClass);
  EditAddress->setText(r.board.address);
  EditOcrTime->setText(Dates::IsSet(r.ocrTime) ? Dates::ToDateTime(r.ocrTime).toString(
                                                     QStringLiteral("yyyy-MM-dd hh:mm"))
                                               : QString());
  cmbOpName->setEditText(r.opNameA);
  cmbSGType->setCurrentIndex(r.sgType >= 0 && r.sgType < cmbSGType->count() ? r.sgType : 0);
  cmbSGStu->setCurrentIndex(r.sgStu >= 0 && r.sgStu < cmbSGStu->count() ? r.sgStu : 0);
  provName_ = r.provName;
  zxrName_ = r.zxrName;
  EditProv->setText(r.provName);
  EditZXR->setText(r.zxrName);
  EditSGContractNo->setText(r.sgContractNo);
  SetDate(chkRepairDate, dtRepairDate, r.xzDate);
  SetDate(chkFinDate, dtFinDate, r.finDate);
  SetDate(chkYSHGDate, dtYSHGDate, r.yshgDate);
  SetDate(chkContractQDDate, dtContractQDDate, r.contractQDDate);
  SetMaskedNumber(EditTotal, r.total);
  const std::array<QLineEdit*, 4> payments{EditPayment1, EditPayment2, EditPayment3, EditPayment4};
  for (size_t i = 0; i < payments.size(); ++i) SetMaskedNumber(payments[i], r.fk[i]);
  RecalcPaid();
  memRepairContent->setPlainText(r.xzContent);
  memFBContent->setPlainText(r.fbContent);
  memDesp->setPlainText(r.desp);
}

void RepairEditor::SetDate(QCheckBox* check, QDateEdit* box, double dayNumber) {
  const bool on = Dates::IsSet(dayNumber);
  check->setChecked(on);
  box->setEnabled(on);
  box->setDate(on ? Dates::ToDate(dayNumber) : kNoDate);
}

double RepairEditor::DateValue(const QCheckBox* check, const QDateEdit* box) const {
  if (!check->isChecked() || box->date() <= kNoDate) return 0;
  return Dates::FromDate(box->date());
}

void RepairEditor::DateTicked(QCheckBox* check, QDateEdit* box) {
  if (check->isChecked()) {
    box->setEnabled(true);
    if (box->date() <= kNoDate) box->setDate(Dates::CurrentDate());
    box->setFocus();
  } else {
    box->setDate(kNoDate);
    box->setEnabled(false);
  }
}

Repairs::Record RepairEditor::Record() const {
  Repairs::Record r;
  r.id = SelID > 0 ? SelID : -1;
  r.board.id = SelBillboardId;
  r.board.code = EditCode->text();
  r.board.areaClass = EditArea->text();
  r.board.address = EditAddress->text();
  r.ocrTime = ocrTime_;
  r.opNameA = cmbOpName->currentText().trimmed();
  r.xzContent = memRepairContent->toPlainText();
  r.xzDate = DateValue(chkRepairDate, dtRepairDate);
  r.provId = SelProvID;
  r.provName = provName_;
  r.total = MaskedNumber(*EditTotal);
  r.fk = {MaskedNumber(*EditPayment1), MaskedNumber(*EditPayment2), MaskedNumber(*EditPayment3),
          MaskedNumber(*EditPayment4)};
  r.zxrId = SelZXRID;
  r.zxrName = zxrName_;
  r.finDate = DateValue(chkFinDate, dtFinDate);
  r.yshgDate = DateValue(chkYSHGDate, dtYSHGDate);
  r.contractQDDate = DateValue(chkContractQDDate, dtContractQDDate);
  r.sgType = cmbSGType->currentIndex();
  r.sgStu = cmbSGStu->currentIndex();
  r.sgContractNo = EditSGContractNo->text().trimmed();
  r.fbContent = memFBContent->toPlainText();
  r.desp = memDesp->toPlainText();
  return r;
}

void RepairEditor::RecalcPaid() {
  const double paid = MaskedNumber(*EditPayment1) + MaskedNumber(*EditPayment2) +
                      MaskedNumber(*EditPayment3) + MaskedNumber(*EditPayment4);
  EditPaidTotal->setText(QString::number(paid, 'f', 2));
}

void RepairEditor::RoundCost() {
  SetMaskedNumber(EditTotal, static_cast<double>(Repairs::WholeCost(MaskedNumber(*EditTotal))));
}

void RepairEditor::ChooseBoard() {
  int id = 0;
  QString code, address;
  if (!Nav().ChooseOneBillboard(this, &id, &code, &address) || id <= 0) return;
  SelBillboardId = id;
  EditCode->setText(code);
  EditAddress->setText(address);
  Repairs::Board board;
  EditArea->setText(Db() && BillboardStore(*Db()).FindById(id, &board) ? board.areaClass
                                                                       : QString());
}

void RepairEditor::ChooseContractor() {
  int id = 0;
  QString name;
  if (!Nav().ChooseSupplier(this, &id, &name)) return;
  SelProvID = id;
  provName_ = name;
  EditProv->setText(name);
}

void RepairEditor::ChooseExecutor() {
  int id = 0;
  QString name;
  if (!Nav().ChooseStaff(this, &id, &name)) return;
  SelZXRID = id;
  zxrName_ = name;
  EditZXR->setText(name);
}

bool RepairEditor::SaveData() {
  if (!Db()) return false;
  RoundCost();
  RecalcPaid();
  Repairs::Record r = Record();
  const Repairs::Problem problem = Repairs::Validate(r);
  if (problem.field != Repairs::Field::None) {
    ShowWarning(this, problem.message);
    if (problem.field == Repairs::Field::Content)
      memRepairContent->setFocus();
    else
      cmdChooseBillboard->setFocus();
    return false;
  }
  QString error;
  if (!RepairStore(*Db()).Save(&r, &error)) {
    ShowError(this, QStringLiteral("存储数据发生错误！"));
    return false;
  }
  SelID = r.id;
  IsCancel = false;
  accept();
  return true;
}

bool RepairEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == EditCode || watched == EditArea || watched == EditAddress)) {
    ChooseBoard();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool EditRepair(QWidget* parent, int id, const QString& defaultBillboardCode, int copyFromId,
                int* savedId) {
  RepairEditor w(parent);
  w.SelID = id;
  w.DefaultBillboardCode = defaultBillboardCode;
  w.FZID = copyFromId;
  if (!w.ReadyData()) return false;
  w.exec();
  if (w.IsCancel) return false;
  if (savedId) *savedId = w.SelID;
  return true;
}
