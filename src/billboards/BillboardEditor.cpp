/*
 * Edits one billboard in a dialog with a page of fields and a page of attachments and notes. The
 * caller sets SelClassCode, SelID and FZID and then calls ReadyData, which loads a stored, new or
 * copied record into the form. Record lays the form's values over the loaded record, and SaveData
 * checks the result and stores it together with the attachment list. IsCancel is cleared only
 * after a successful save; done() uses it to decide whether copied files are dropped, and
 * EditBillboard returns its opposite.
 */
#include "billboards/BillboardEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "billboards/AttachmentEditor.h"
#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardStore.h"
#include "billboards/CustomColumns.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/grid/GridLayout.h"
#include "common/ui/Desktop.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

// The designed width; without custom columns the window is this much narrower.
constexpr int kDesignWidth = 1280;
// 1280 - 290 leaves a window 990 wide when no custom column is in use.
constexpr int kNarrowerWithoutCustom = 290;
constexpr int kFixedAreaWidth = 560;  // the fixed fields, left of the custom panels
// SetDateBox blanks a box by setting its minimum date, while DateBoxValue looks for this date. The
// two must be the same for a blank box to be read back as 0.
const QDate kNoDate(1899, 12, 30);    // a date box at this date is blank: not set

// ReadyData loads the attachment list's layout from this file and done() writes it back, so both
// must use the same name.
const char* const kLayoutFile = "GGPEdit.Txt";
constexpr int kTextLength = 50;  // the suggestion boxes' columns

}  // namespace

BillboardEditor::BillboardEditor(QWidget* parent)
    : QDialog(parent), attachments_(AttachmentFiles::Dir()) {
  setObjectName(QStringLiteral("frmGGPEdit"));
  setWindowTitle(QStringLiteral("新增/修改广告位"));

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  auto* page1 = new QWidget;
  auto* page2 = new QWidget;
  pages->addTab(page1, QStringLiteral("基本信息"));
  pages->addTab(page2, QStringLiteral("附件备注"));
  auto* p1 = new QHBoxLayout(page1);
  p1->setContentsMargins(10, 10, 10, 10);
  p1->setSpacing(10);
  p1->addWidget(BuildFixedFields(page1), 3);
  // Creates customPanel1 and customPanel2, so it must run before they are added to the layout.
  BuildCustomPanels(page1);
  p1->addWidget(customPanel1, 2);
  p1->addWidget(customPanel2, 2);
  BuildAttachmentPage(page2);

  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(this, QStringLiteral("保存(&S)"),
                                                               QStringLiteral("cmdSave"), [this] {
                                                                 // A refused or failed save returns false here and
                                                                 // leaves IsCancel as it was, so the edit still
                                                                 // counts as not saved.
                                                                 if (!SaveData()) return false;
                                                                 // Must be cleared before the dialog closes, because
                                                                 // done() takes a set IsCancel for an abandoned edit
                                                                 // and drops the files copied for it.
                                                                 IsCancel = false;
                                                                 return true;
                                                               });
  cmdSave = bar.save;
  cmdCancel = bar.cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages, 1);
  layout->addLayout(bar.layout);

  // Comes after the pages are built, since it uses the widgets those functions create.
  ConnectCommands();
  designWidth_ = kDesignWidth;
  resize(designWidth_, 640);
  InstallEnterAsTab(this);
}

// Creates the boxes first and places them afterwards in one chain, whose order is the order on the
// form. A box that is created but left out of the chain would have no place in the layout.
QWidget* BillboardEditor::BuildFixedFields(QWidget* page) {
  using FormKit::Caption;
  using FormKit::Row;
  auto* fixed = new QWidget(page);
  fixed->setObjectName(QStringLiteral("pnlFixed"));
  fixed->setMinimumWidth(kFixedAreaWidth);

  EditCode = FormKit::LineEdit(fixed, "EditCode", 50);
  cmdGetCode = FormKit::PickerButton(
      fixed, "cmdGetCode",
      QStringLiteral("生成新编码,比如输入四川的简码 SC 则可获得SC0001的编码，如果已经存在"
                     "SC0050，则递增为SC0051 在编辑框按Ctrl+A等同点本按钮"),
      QStringLiteral("生成"));
  EditName = FormKit::LineEdit(fixed, "EditName", 200);
  EditAddress = FormKit::LineEdit(fixed, "EditAddress", 50);
  cmbAreaClass = FormKit::SuggestionBox(fixed, "cmbAreaClass", kTextLength);
  cmbBusinessDistrict = FormKit::SuggestionBox(fixed, "cmbBusinessDistrict", kTextLength);
  // Filled only through the area chooser.
  EditProvince = FormKit::ShownField(fixed, "EditProvince");
  EditCity = FormKit::ShownField(fixed, "EditCity");
  EditArea = FormKit::ShownField(fixed, "EditArea");
  // The three boxes show text but are not typed into. The event filter turns a double-click on one
  // of them into the same chooser the button opens.
  for (QLineEdit* e : {EditProvince, EditCity, EditArea}) {
    e->setToolTip(QStringLiteral("双击选择省市/地区"));
    e->installEventFilter(this);
  }
  cmdChooseArea = FormKit::PickerButton(fixed, "cmdChooseArea", QStringLiteral("选择省市/地区"),
                                        QStringLiteral("选择省市/地区"));
  cmbBoardType = FormKit::SuggestionBox(fixed, "cmbBoardType", kTextLength);
  cmbBoardStyle = FormKit::SuggestionBox(fixed, "cmbBoardStyle", kTextLength);
  cmbPosition = FormKit::SuggestionBox(fixed, "cmbPosition", kTextLength);
  cmbRoute = FormKit::SuggestionBox(fixed, "cmbRoute", kTextLength);
  cmbSize = FormKit::SuggestionBox(fixed, "cmbSize", kTextLength);
  EditSubPositions = FormKit::NumberBox(fixed, "EditSubPositions", 3, 0);
  EditWidth = FormKit::NumberBox(fixed, "EditWidth", 3, 2);
  EditHeight = FormKit::NumberBox(fixed, "EditHeight", 3, 2);
  EditAreaCount = FormKit::NumberBox(fixed, "EditAreaCount", 6, 2);
  EditPrice = FormKit::NumberBox(fixed, "EditPrice", 8, 2);
  EditCostPrice = FormKit::NumberBox(fixed, "EditCostPrice", 8, 2);
  // The position in the list is the stored value: 0 day, 1 month, 2 year. New units belong at the
  // end, or existing records would change their meaning.
  cmbUnit = FormKit::ChoiceList(fixed, "cmbUnit",
                                {QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")});
  // Stored by position as well: 0 disabled, 1 enabled, 2 suspended for now.
  cmbEnabledState = FormKit::ChoiceList(
      fixed, "cmbEnabledState",
      {QStringLiteral("禁用"), QStringLiteral("启用"), QStringLiteral("暂时停用")});
  EditSalesperson = FormKit::ShownField(fixed, "EditSalesperson");
  EditSalesperson->setToolTip(QStringLiteral("双击选择业务员"));
  EditSalesperson->installEventFilter(this);
  cmdChooseSalesperson =
      FormKit::PickerButton(fixed, "cmdChooseSalesperson", QStringLiteral("选择业务员"));
  EditPeopleFlow = FormKit::LineEdit(fixed, "EditPeopleFlow", 50);
  EditCarFlow = FormKit::LineEdit(fixed, "EditCarFlow", 50);
  cmbShowingHours = FormKit::SuggestionBox(fixed, "cmbShowingHours", kTextLength);
  EditViewStep = FormKit::LineEdit(fixed, "EditViewStep", 50);
  cmbLighting = FormKit::SuggestionBox(fixed, "cmbLighting", kTextLength);
  // The check box stands in for the caption of the date field. Unticked means that no construction
  // date is stored, whatever the date box holds.
  chkBuiltOn = new QCheckBox(QStringLiteral("建设日期"), fixed);
  chkBuiltOn->setObjectName(QStringLiteral("chkBuiltOn"));
  dtBuiltOn = FormKit::DateBox(fixed, "dtBuiltOn");
  dtValidFrom = FormKit::DateBox(fixed, "dtValidFrom");
  dtValidTo = FormKit::DateBox(fixed, "dtValidTo");
  cmdForever = FormKit::Button(fixed, "永久", "cmdForever");
  cmdForever->setMinimumWidth(0);
  edtStreetViewUrl = FormKit::LineEdit(fixed, "edtStreetViewUrl", 200);
  edtStreetViewUrl->setPlaceholderText(QStringLiteral("http://"));
  cmdStreetView = FormKit::PickerButton(fixed, "cmdStreetView", QStringLiteral("打开街景地图"),
                                        QStringLiteral(">>"));
  memMultiPrice = FormKit::Memo(fixed, "memMultiPrice", BillboardEditing::kMultiPriceLength, 2);
  EditDesp = FormKit::LineEdit(fixed, "EditDesp", 100);

  FormKit::FormGrid form(fixed, 2);
  form.Layout()->setContentsMargins(0, 0, 0, 0);
  form.Required(QStringLiteral("广告位编码"), Row(fixed, {EditCode, cmdGetCode}, {1}))
      .Field(QStringLiteral("广告位命名"), EditName)
      .Required(QStringLiteral("详细位置"), EditAddress, 2)
      .Field(QStringLiteral("所在地区"), cmbAreaClass)
      .Field(QStringLiteral("所属商圈"), cmbBusinessDistrict)
      .Field(QStringLiteral("省/市/区县"),
             Row(fixed, {EditProvince, EditCity, EditArea, cmdChooseArea}, {1, 1, 1}), 2)
      .Field(QStringLiteral("广告位类型"), cmbBoardType)
      .Field(QStringLiteral("广告位样式"), cmbBoardStyle)
      .Field(QStringLiteral("方位"), cmbPosition)
      .Field(QStringLiteral("线路"), cmbRoute)
      .Field(QStringLiteral("规格尺寸"), cmbSize)
      .Field(QStringLiteral("子位置数"), EditSubPositions)
      .Field(QStringLiteral("宽    度"),
             Row(fixed,
                 {EditWidth, Caption(QStringLiteral("m 高度"), fixed), EditHeight,
                  Caption(QStringLiteral("m    面积"), fixed), EditAreaCount,
                  Caption(QStringLiteral("㎡"), fixed)},
                 {1, 0, 1, 0, 1}),
             2)
      .Required(QStringLiteral("预 售 价"),
                Row(fixed, {EditPrice, Caption(QStringLiteral("元/"), fixed), cmbUnit}, {1}))
      .Field(QStringLiteral("成本/租金"), EditCostPrice)
      .Field(QStringLiteral("启用状态"), cmbEnabledState)
      .Field(QStringLiteral("所属业务员"), Row(fixed, {EditSalesperson, cmdChooseSalesperson}, {1}))
      .Field(QStringLiteral("人 流 量"), EditPeopleFlow)
      .Field(QStringLiteral("车流量"), EditCarFlow)
      .Field(QStringLiteral("展示时间"), cmbShowingHours)
      .Field(QStringLiteral("视野距离"), EditViewStep)
      .Field(QStringLiteral("照明"), cmbLighting)
      .Field(chkBuiltOn, dtBuiltOn)
      .Field(QStringLiteral("供应有效期"),
             Row(fixed, {dtValidFrom, Caption(QStringLiteral("至"), fixed), dtValidTo, cmdForever},
                 {1, 0, 1}),
             2)
      .Field(QStringLiteral("街景地址"), Row(fixed, {edtStreetViewUrl, cmdStreetView}, {1}), 2)
      .Field(QStringLiteral("多价格方案"), memMultiPrice, 2)
      .Field(QStringLiteral("备    注"), EditDesp, 2);
  form.EndWithStretch();
  return fixed;
}

// Makes the caption and edit box pairs for the custom columns with placeholder captions;
// ApplyCustomColumns puts in the configured names later.
void BillboardEditor::BuildCustomPanels(QWidget* page) {
  // Custom boxes: 1-16 in two columns on the first panel, 17-24 on the second.
  customPanel1 = new QGroupBox(QStringLiteral("自定义信息"), page);
  customPanel1->setObjectName(QStringLiteral("Panel1"));
  customPanel2 = new QGroupBox(QStringLiteral("自定义信息"), page);
  customPanel2->setObjectName(QStringLiteral("Panel2"));
  auto* g1 = new QGridLayout(customPanel1);
  auto* g2 = new QGridLayout(customPanel2);
  for (QGridLayout* pg : {g1, g2}) {
    pg->setHorizontalSpacing(6);
    pg->setVerticalSpacing(6);
  }
  for (int n = 1; n <= CustomColumns::kCount; ++n) {
    QWidget* panel = n <= 16 ? customPanel1 : customPanel2;
    auto* label = new QLabel(QStringLiteral("自定义%1").arg(n), panel);
    label->setObjectName(QStringLiteral("lblCustom%1").arg(n));
    // The text behind qPrintable lives until the end of this statement, long enough for the call.
    // Keeping the pointer in a variable for later use would leave it dangling.
    QLineEdit* edit = FormKit::LineEdit(panel, qPrintable(QStringLiteral("EditCustom%1").arg(n)),
                                        CustomColumns::kValueLength);
    label->setBuddy(edit);
    QGridLayout* pg = n <= 16 ? g1 : g2;
    // Places eight pairs per column. Number 10 gives i = 9, so row 1 and grid columns 2 and 3 of
    // the first panel; number 17 starts again at i = 0, the top of the second panel.
    const int i = (n - 1) % 16;
    const int col = n <= 16 ? (i / 8) * 2 : 0;
    pg->addWidget(label, i % 8, col);
    pg->addWidget(edit, i % 8, col + 1);
    // Both lists grow in number order, so index n - 1 belongs to custom column n. Loading, saving
    // and the column settings rely on that.
    lblCustom << label;
    EditCustom << edit;
  }
  g1->setColumnStretch(1, 1);
  g1->setColumnStretch(3, 1);
  // Rows 0 to 7 hold the boxes. The empty row 8 takes the spare height, so the boxes stay together
  // at the top.
  g1->setRowStretch(8, 1);
  g2->setColumnStretch(1, 1);
  g2->setRowStretch(8, 1);
}

void BillboardEditor::BuildAttachmentPage(QWidget* page) {
  auto* grpAttachments = new QGroupBox(QStringLiteral("附件"), page);
  listGrid = new DataGrid(grpAttachments);
  listGrid->setObjectName(QStringLiteral("DBGridEh1"));
  listGrid->SetKeyField(QStringLiteral("Key"));
  // The hidden Key column holds the attachment's index in attachments_, which is how a grid row
  // finds its data. The lookup lists supply the texts shown for the type values in the other two
  // columns.
  listGrid->SetColumns({
      GridColumn(QStringLiteral("Key"), QStringLiteral("序号"), 40).Hidden(),
      GridColumn(QStringLiteral("FJName"), QStringLiteral("附件名称"), 220),
      GridColumn(QStringLiteral("FJType"), QStringLiteral("附件类型"), 70)
          .Lookup({QStringLiteral("图片"), QStringLiteral("文档"), QStringLiteral("其它")}),
      GridColumn(QStringLiteral("MapType"), QStringLiteral("应用类型"), 80)
          .Lookup({QStringLiteral("其他图片"), QStringLiteral("实景照片"), QStringLiteral("位置图"),
                   QStringLiteral("上画结果")}),
  });
  cmdAddAttachment = FormKit::Button(grpAttachments, "新增(&A)", "cmdAddFJ");
  cmdEditAttachment = FormKit::Button(grpAttachments, "修改(&E)", "cmdEditFJ");
  cmdDeleteAttachment = FormKit::Button(grpAttachments, "删除(&D)", "cmdDelFJ");
  cmdBatchAddAttachments = FormKit::Button(grpAttachments, "批量新增", "cmdBatchAddFJ");
  cmdAddOtherAttachment = FormKit::Button(grpAttachments, "添加其他附件", "cmdAddOtherFJ");
  auto* attachmentButtons = new QHBoxLayout;
  for (QPushButton* b : {cmdAddAttachment, cmdEditAttachment, cmdDeleteAttachment,
                         cmdBatchAddAttachments, cmdAddOtherAttachment})
    attachmentButtons->addWidget(b);
  attachmentButtons->addStretch();
  auto* attachmentLayout = new QVBoxLayout(grpAttachments);
  attachmentLayout->addLayout(attachmentButtons);
  attachmentLayout->addWidget(listGrid, 1);

  auto* grpPreview = new QGroupBox(QStringLiteral("图片预览"), page);
  imgPreview = new AttachmentPicture(grpPreview);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setToolTip(QString());
  imgPreview->setMinimumSize(200, 150);
  auto* previewLayout = new QVBoxLayout(grpPreview);
  previewLayout->addWidget(imgPreview);

  auto* grpIntroduction = new QGroupBox(QStringLiteral("广告位详细介绍"), page);
  memIntroduction =
      FormKit::Memo(grpIntroduction, "memIntroduction", BillboardEditing::kIntroductionLength, 4);
  memIntroduction->setMaximumHeight(QWIDGETSIZE_MAX);  // the group's whole height
  auto* introductionLayout = new QVBoxLayout(grpIntroduction);
  introductionLayout->addWidget(memIntroduction);

  auto* right = new QVBoxLayout;
  right->addWidget(grpPreview, 3);
  right->addWidget(grpIntroduction, 2);
  auto* p2 = new QHBoxLayout(page);
  p2->setContentsMargins(10, 10, 10, 10);
  p2->setSpacing(10);
  p2->addWidget(grpAttachments, 1);
  p2->addLayout(right, 1);
}

// Wires the buttons, the grid and the boxes to the commands. The grid's row activation leads to
// the same method as the edit button, and moving to another row refreshes the preview.
void BillboardEditor::ConnectCommands() {
  connect(cmdGetCode, &QToolButton::clicked, this, &BillboardEditor::GenerateCode);
  EditCode->installEventFilter(this);  // Ctrl+A generates the code
  // editingFinished comes when a box is left or Enter is pressed, not on each key. Setting the
  // text from code does not raise it, so FillForm leaves the stored area as it was loaded.
  for (QLineEdit* e : {EditWidth, EditHeight, EditSubPositions})
    connect(e, &QLineEdit::editingFinished, this, &BillboardEditor::RecalcArea);
  connect(cmdChooseArea, &QToolButton::clicked, this, &BillboardEditor::ChooseRegion);
  connect(cmdChooseSalesperson, &QToolButton::clicked, this, &BillboardEditor::ChooseSalesperson);
  connect(cmdStreetView, &QToolButton::clicked, this, &BillboardEditor::OpenStreetView);
  connect(cmdForever, &QPushButton::clicked, this, &BillboardEditor::SetForever);
  connect(chkBuiltOn, &QCheckBox::toggled, this, &BillboardEditor::SetConstructionDateOn);
  connect(cmdAddAttachment, &QPushButton::clicked, this, &BillboardEditor::AddAttachment);
  connect(cmdEditAttachment, &QPushButton::clicked, this, &BillboardEditor::EditAttachment);
  connect(listGrid, &DataGrid::RowActivated, this, &BillboardEditor::EditAttachment);
  connect(listGrid, &DataGrid::CurrentRowChanged, this, &BillboardEditor::ShowPreview);
  connect(cmdDeleteAttachment, &QPushButton::clicked, this, &BillboardEditor::DeleteAttachment);
  connect(cmdBatchAddAttachments, &QPushButton::clicked, this,
          &BillboardEditor::BatchAddAttachments);
  connect(cmdAddOtherAttachment, &QPushButton::clicked, this, &BillboardEditor::AddOtherAttachment);
}

// ---------------------------------------------------------------- loading

bool BillboardEditor::ReadyData() {
  if (!Db()) return false;
  BillboardRecord r;
  const BillboardStore store(*Db());
  switch (store.Read(SelID, &r)) {
    case ReadResult::ReadError:
      ShowError(this, QStringLiteral("读取数据发生错误！"));
      return false;
    case ReadResult::Found:
      setWindowTitle(QStringLiteral("查看/修改广告位信息"));
      break;
    // Covers both a call for a new billboard and an ID whose row is gone. Either way the editor
    // goes on with a new record.
    case ReadResult::NotFound:
      setWindowTitle(QStringLiteral("新增广告位信息"));
      // Marks the record as new for the later steps: no attachments are loaded, and Record passes
      // on -1 as the ID.
      SelID = -1;
      r = BillboardEditing::NewRecord(SelClassCode);
      // An unreadable source leaves a plain new billboard.
      if (FZID > 0) store.CopyFrom(FZID, &r);
      break;
  }
  // Kept as the base for Record, so values that have no box on the form survive a save.
  record_ = r;
  // An existing billboard brings its own class, which replaces whatever the caller passed in. That
  // is why the short form of EditBillboard can leave the class empty.
  SelClassCode = r.classCode;
  // The form shows the salesperson's name but not the ID, and has no box for the shared position,
  // so both values are held in members until Record collects them.
  chosenSalespersonId = r.salespersonId;
  PosBandID = r.sharedPositionId;
  // Must come before FillForm: filling a suggestion list clears its box and would wipe the value
  // just loaded.
  FillSuggestions();
  FillForm(r);
  QString error;
  // A new billboard starts without attachments, even when its fields were copied from another one.
  if (SelID > 0) attachments_.Load(*Db(), SelID, &error);
  LoadGridLayout(listGrid, GridLayoutPath(QString::fromLatin1(kLayoutFile)));
  ShowAttachments(0);
  ApplyCustomColumns(CustomColumns::Current());
  return true;
}

void BillboardEditor::FillSuggestions() {
  const BillboardEditing::Suggestions s = BillboardStore(*Db()).EditorSuggestions();
  auto fill = [](QComboBox* c, const QStringList& items) {
    c->clear();
    c->addItems(items);
    // Adding items to an empty combo box makes the first one current. Resetting the index keeps an
    // unset field from looking as if that suggestion had been chosen.
    c->setCurrentIndex(-1);
  };
  fill(cmbBoardType, s.boardType);
  fill(cmbBoardStyle, s.boardStyle);
  fill(cmbPosition, s.position);
  fill(cmbShowingHours, s.showingHours);
  fill(cmbLighting, s.lighting);
  fill(cmbAreaClass, s.areaClass);
  fill(cmbSize, s.size);
  fill(cmbRoute, s.route);
  fill(cmbBusinessDistrict, s.businessDistrict);
}

void BillboardEditor::FillForm(const BillboardRecord& r) {
  EditCode->setText(r.code);
  EditName->setText(r.name);
  EditAddress->setText(r.address);
  cmbAreaClass->setEditText(r.areaClass);
  cmbBoardType->setEditText(r.boardType);
  cmbBoardStyle->setEditText(r.boardStyle);
  EditProvince->setText(r.province);
  EditCity->setText(r.city);
  EditArea->setText(r.area);
  cmbPosition->setEditText(r.position);
  cmbRoute->setEditText(r.route);
  cmbSize->setEditText(r.size);
  EditSubPositions->setText(QString::number(r.subPositionCount));
  SetMaskedNumber(EditWidth, r.width);
  SetMaskedNumber(EditHeight, r.height);
  SetMaskedNumber(EditAreaCount, r.areaCount);
  SetMaskedNumber(EditPrice, r.price);
  SetMaskedNumber(EditCostPrice, r.costPrice);
  // A stored value outside the list moves to the nearest entry, so 5 becomes 2 and -1 becomes 0.
  // The box then has a valid choice, and that choice is what the next save writes.
  cmbUnit->setCurrentIndex(std::clamp(r.unit, 0, 2));
  cmbEnabledState->setCurrentIndex(std::clamp(r.enabledState, 0, 2));
  EditSalesperson->setText(r.salespersonName);
  cmbBusinessDistrict->setEditText(r.businessDistrict);
  EditPeopleFlow->setText(r.peopleFlow);
  EditCarFlow->setText(r.carFlow);
  cmbShowingHours->setEditText(r.showingHours);
  EditViewStep->setText(r.viewStep);
  cmbLighting->setEditText(r.lighting);
  memMultiPrice->setPlainText(r.multiPrice);
  EditDesp->setText(r.desp);
  edtStreetViewUrl->setText(r.streetViewUrl);
  memIntroduction->setPlainText(r.introduction);
  SetDateBox(dtValidFrom, r.validFrom);
  SetDateBox(dtValidTo, r.validTo);
  const bool built = Dates::IsSet(r.builtOn);
  // Ticking the box would otherwise call SetConstructionDateOn, which puts today's date into a
  // blank date box. The enabled state and the date are set directly below from the record instead.
  chkBuiltOn->blockSignals(true);
  chkBuiltOn->setChecked(built);
  chkBuiltOn->blockSignals(false);
  dtBuiltOn->setEnabled(built);
  SetDateBox(dtBuiltOn, built ? r.builtOn : 0);
  // value(i) gives an empty text where the record has no entry for a box.
  for (int i = 0; i < EditCustom.size(); ++i) EditCustom[i]->setText(r.customFields.value(i));
}

// An unset day number moves the box to its minimum date, the one it shows as blank. DateBoxValue
// is the way back.
void BillboardEditor::SetDateBox(QDateEdit* box, double dayNumber) {
  box->setDate(Dates::IsSet(dayNumber) ? Dates::ToDate(dayNumber) : box->minimumDate());
}

double BillboardEditor::DateBoxValue(const QDateEdit* box) const {
  if (box->date() == kNoDate) return 0;
  return Dates::FromDate(box->date());
}

// Collects the form into a record without checking or storing anything; SaveData does both with
// the result. It reads disabled boxes too, so values of custom columns that are not in use are
// kept.
BillboardRecord BillboardEditor::Record() const {
  // Starts from the loaded record so that fields without a box keep their values.
  BillboardRecord r = record_;
  r.id = SelID;
  r.classCode = SelClassCode;
  // Comes from the member that ChooseSalesperson sets, as the box holds just the name.
  r.salespersonId = chosenSalespersonId;
  r.salespersonName = EditSalesperson->text();
  r.sharedPositionId = PosBandID;
  r.code = EditCode->text();
  r.name = EditName->text();
  r.address = EditAddress->text();
  r.areaClass = cmbAreaClass->currentText();
  r.boardType = cmbBoardType->currentText();
  r.boardStyle = cmbBoardStyle->currentText();
  r.province = EditProvince->text();
  r.city = EditCity->text();
  r.area = EditArea->text();
  r.position = cmbPosition->currentText();
  r.route = cmbRoute->currentText();
  r.size = cmbSize->currentText();
  r.subPositionCount = static_cast<int>(MaskedNumber(*EditSubPositions));
  r.width = MaskedNumber(*EditWidth);
  r.height = MaskedNumber(*EditHeight);
  r.areaCount = MaskedNumber(*EditAreaCount);
  r.price = MaskedNumber(*EditPrice);
  r.costPrice = MaskedNumber(*EditCostPrice);
  r.unit = cmbUnit->currentIndex();
  r.enabledState = cmbEnabledState->currentIndex();
  r.businessDistrict = cmbBusinessDistrict->currentText();
  r.peopleFlow = EditPeopleFlow->text();
  r.carFlow = EditCarFlow->text();
  r.showingHours = cmbShowingHours->currentText();
  r.viewStep = EditViewStep->text();
  r.lighting = cmbLighting->currentText();
  r.multiPrice = memMultiPrice->toPlainText();
  r.desp = EditDesp->text();
  r.streetViewUrl = edtStreetViewUrl->text();
  r.introduction = memIntroduction->toPlainText();
  r.validFrom = DateBoxValue(dtValidFrom);
  r.validTo = DateBoxValue(dtValidTo);
  // The tick decides: without it 0 is stored even if the box still shows a date.
  r.builtOn = chkBuiltOn->isChecked() ? DateBoxValue(dtBuiltOn) : 0;
  for (int i = 0; i < EditCustom.size(); ++i) r.customFields[i] = EditCustom[i]->text();
  return r;
}

void BillboardEditor::ApplyCustomColumns(const CustomColumns& fields) {
  // Without stored settings the placeholder captions stay and the boxes remain usable.
  if (!fields.found) return;
  for (int i = 0; i < CustomColumns::kCount; ++i) {
    // A column that is not in use is greyed out but stays in its place, so the grid does not shift
    // and its value still goes through a save.
    EditCustom[i]->setEnabled(fields.field[i].show);
    lblCustom[i]->setText(fields.field[i].name);
  }
  // The panels disappear only when no column is in use, and the window then shrinks from 1280 to
  // 990. The height is passed back unchanged.
  const bool any = fields.AnyShown();
  customPanel1->setVisible(any);
  customPanel2->setVisible(any);
  resize(any ? designWidth_ : designWidth_ - kNarrowerWithoutCustom, height());
}

// ---------------------------------------------------------------- commands

void BillboardEditor::GenerateCode() {
  // The text already typed is handed over as the start of the new code and is then replaced by the
  // result, so a prefix has to be typed first.
  if (Db()) EditCode->setText(BillboardStore(*Db()).NextCode(EditCode->text()));
}

void BillboardEditor::RecalcArea() {
  // A width of 6 and a height of 3 give an area of 18. An area typed by hand lasts until one of
  // the connected boxes is next left.
  SetMaskedNumber(EditAreaCount, MaskedNumber(*EditWidth) * MaskedNumber(*EditHeight));
}

void BillboardEditor::ChooseRegion() {
  const QString region = Nav().ChooseArea(this);
  // An empty answer means nothing was chosen, and the three boxes keep their texts.
  if (region.isEmpty()) return;
  QString province, city, area;
  BillboardEditing::SplitRegion(region, &province, &city, &area);
  EditProvince->setText(province);
  EditCity->setText(city);
  EditArea->setText(area);
}

void BillboardEditor::ChooseSalesperson() {
  int id = 0;
  QString name;
  if (!Nav().ChooseStaff(this, &id, &name)) return;
  // The ID and the shown name change together; a cancelled choice returned above with both
  // untouched.
  chosenSalespersonId = id;
  EditSalesperson->setText(name);
}

void BillboardEditor::OpenStreetView() {
  const QUrl url = BillboardEditing::StreetViewUrl(edtStreetViewUrl->text());
  // A usable address is opened directly. Otherwise the user gets instructions and then the general
  // map page from the settings, where an address can be looked up and copied into the box.
  if (url.isValid() && !url.isEmpty()) {
    OpenInBrowser(url.toString());
    return;
  }
  ShowInfo(this, QStringLiteral("请首先指定街景地址！\n说明：打开街景地图，找到位置后，将http地址"
                                "拷贝到本编辑框中。"));
  if (Db()) OpenInBrowser(Db()->Settings().streetViewUrl);
}

// Writes a long but ordinary period, 2000-01-01 to 2099-01-01. There is no separate flag for it,
// so it is stored like dates chosen by hand.
void BillboardEditor::SetForever() {
  dtValidFrom->setDate(QDate(2000, 1, 1));
  dtValidTo->setDate(QDate(2099, 1, 1));
}

// Unticking blanks the date, and ticking fills in today if the box is blank. Unticking and ticking
// again therefore replaces an earlier date with today's.
void BillboardEditor::SetConstructionDateOn(bool on) {
  dtBuiltOn->setEnabled(on);
  if (!on)
    dtBuiltOn->setDate(kNoDate);
  else if (dtBuiltOn->date() == kNoDate)
    dtBuiltOn->setDate(Dates::CurrentDate());
}

// ------------------------------------------------------------- attachments

void BillboardEditor::ShowAttachments(int currentRow) {
  listGrid->OpenEmpty({QStringLiteral("Key"), QStringLiteral("FJName"), QStringLiteral("FJType"),
                       QStringLiteral("MapType")});
  const QList<BillboardAttachment>& rows = attachments_.Rows();
  for (int i = 0; i < rows.size(); ++i)
    listGrid->AppendRow({{QStringLiteral("Key"), i},
                         {QStringLiteral("FJName"), rows[i].name},
                         {QStringLiteral("FJType"), rows[i].type},
                         {QStringLiteral("MapType"), rows[i].mapType}});
  // After the last of three rows is deleted, index 2 is brought back to 1. An empty list is
  // skipped because the upper limit of the clamp would be -1, below its lower one.
  if (!rows.isEmpty()) listGrid->LocateId(std::clamp(currentRow, 0, int(rows.size()) - 1));
  // Called directly because the selected index may be unchanged although the attachment behind it
  // is another one, or the list may be empty now.
  ShowPreview();
}

// Goes by the hidden key rather than by the position in the grid, so the index fits attachments_
// in whatever order the rows are shown. -1 means no current row.
int BillboardEditor::CurrentAttachment() const {
  return listGrid->HasCurrentRow() ? listGrid->CurrentValue(QStringLiteral("Key")).toInt() : -1;
}

void BillboardEditor::ShowPreview() {
  const int row = CurrentAttachment();
  // Stays a null image when no row is current or the attachment is not a picture, which clears the
  // preview.
  QImage image;
  if (row >= 0) {
    const BillboardAttachment& a = attachments_.Rows()[row];
    if (a.type == BillboardAttachment::Picture) image = QImage(attachments_.PathOf(a.fileName));
  }
  imgPreview->SetImage(image);
}

void BillboardEditor::AddAttachment() {
  QString name, fileName;
  int mapType = 0;
  // The leading :: calls the free function that opens the attachment dialog; without it the name
  // would mean this class's own method. The ID -1 stands for a new attachment.
  if (!::EditAttachment(this, -1, &name, &fileName, &mapType)) return;
  // AddPicture returns the index of the new entry, which becomes the current row.
  ShowAttachments(attachments_.AddPicture(name, fileName, mapType));
}

void BillboardEditor::EditAttachment() {
  const int row = CurrentAttachment();
  if (row < 0) return;
  const BillboardAttachment a = attachments_.Rows()[row];
  // Other files have no dialog here and open in the program the system has for them.
  if (a.type == BillboardAttachment::Other) {
    ShellOpenFile(attachments_.PathOf(a.fileName));
    return;
  }
  if (a.type != BillboardAttachment::Picture) return;
  QString name = a.name, fileName = a.fileName;
  int mapType = a.mapType;
  // An attachment that has not been stored yet has no ID of its own and is passed as -1, like a
  // new one. Cancelling the dialog leaves the list untouched.
  if (!::EditAttachment(this, a.id > 0 ? a.id : -1, &name, &fileName, &mapType)) return;
  attachments_.ChangePicture(row, name, fileName, mapType);
  ShowAttachments(row);
}

void BillboardEditor::DeleteAttachment() {
  const int row = CurrentAttachment();
  if (row < 0) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定的附件吗？"))) return;
  attachments_.Remove(row);
  // The same index now belongs to the attachment that followed the removed one; if there is none,
  // the clamp selects the new last row.
  ShowAttachments(row);
}

void BillboardEditor::BatchAddAttachments() {
  const QStringList files = Prompt().OpenFiles(
      this, QStringLiteral("选择资源附件图片"), QString(),
      QStringLiteral("All (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.JPG;*.JPEG|JPEG Image File (*.jpg)|*.jpg;"
                     "*.JPG|JPEG Image File (*.jpeg)|*.jpeg;*.JPEG"));
  if (files.isEmpty()) return;
  // The count before adding is the index of the first new picture, so the selection lands on the
  // start of the batch.
  const int before = static_cast<int>(attachments_.Rows().size());
  attachments_.AddPictureFiles(files);
  ShowAttachments(before);
}

void BillboardEditor::AddOtherAttachment() {
  const QString file = Prompt().OpenFile(this, QStringLiteral("选择附件文件"), QString(),
                                         QStringLiteral("所有文件 (*.*)|*"));
  if (file.isEmpty()) return;
  if (!attachments_.AddOtherFile(file)) {
    ShowError(this, QStringLiteral("从您选择的位置复制文件发生错误！"));
    return;
  }
  // The file just added is the last entry of the list.
  ShowAttachments(static_cast<int>(attachments_.Rows().size()) - 1);
}

// ----------------------------------------------------------------- saving

bool BillboardEditor::SaveData() {
  BillboardRecord r = Record();
  const BillboardEditing::Problem problem = BillboardEditing::Validate(r);
  if (problem.field != BillboardEditing::Field::None) {
    ShowWarning(this, problem.message);
    // The boxes named by the checks are on the first page. It has to be in front before one of
    // them can take the focus.
    pages->setCurrentIndex(0);
    // Problems with the code and the address have their own boxes; the remaining case goes to the
    // price.
    QLineEdit* focus = problem.field == BillboardEditing::Field::Code      ? EditCode
                       : problem.field == BillboardEditing::Field::Address ? EditAddress
                                                                           : EditPrice;
    focus->setFocus();
    return false;
  }
  QString error;
  // The record is passed by pointer so that Save can fill in the ID, which is read back below. The
  // attachment list goes along in the same call.
  if (!Db() || !BillboardStore(*Db()).Save(&r, &attachments_, &error)) {
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), error);
    return false;
  }
  record_ = r;
  SelID = r.id;
  // Leaves the ID in the application state, where it can still be read after the dialog is gone.
  App().lastSavedBillboardId = SelID;
  return true;
}

void BillboardEditor::done(int result) {
  // However the editor is left without saving, the copies it made are
  // referred to by nothing and go.
  if (result != QDialog::Accepted || IsCancel) attachments_.Cancelled();
  // The column layout is kept even when the edit is cancelled.
  SaveGridLayout(listGrid, GridLayoutPath(QString::fromLatin1(kLayoutFile)));
  QDialog::done(result);
}

bool BillboardEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditCode && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Exact comparison, so Ctrl+Shift+A is not taken.
    if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
      GenerateCode();
      // Returning true stops the key here; otherwise the edit box would also carry out its own
      // "select all".
      return true;
    }
  }
  // The filter is installed on the display boxes for the salesperson and the region, where a
  // double-click does the same as the button beside them.
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == EditSalesperson) {
      ChooseSalesperson();
      return true;
    }
    if (watched == EditProvince || watched == EditCity || watched == EditArea) {
      ChooseRegion();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ entry

bool EditBillboard(QWidget* parent, const QString& classCode, int id, int copyFromId) {
  BillboardEditor w(parent);
  w.SelClassCode = classCode;
  w.SelID = id;
  w.FZID = copyFromId;
  if (!w.ReadyData()) return false;
  w.exec();
  // Goes by IsCancel rather than by the result of exec(), because that flag records whether the
  // data was stored.
  return !w.IsCancel;
}

// For callers without a class at hand: an existing billboard takes its class from its row, while a
// new one starts from an empty class code.
bool EditBillboard(QWidget* parent, int id, int copyFromId) {
  return EditBillboard(parent, QString(), id, copyFromId);
}
