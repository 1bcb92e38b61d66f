/*
 * Edits the program's parameters in one dialog. The constructor builds the controls, ReadyData
 * loads the stored values into them, Values collects them again and SaveData writes them.
 * ReadyData has to succeed before the dialog is used, because it also keeps the values as read,
 * which SaveData hands to the store along with the new ones. List choices travel as the index of
 * the entry, colours as a number kept in a property of their box.
 */
#include "shell/ParametersWindow.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/ParameterStore.h"

// Red sits in the lowest byte, then green, then blue: 255 is pure red, 16711680 (0xFF0000) pure
// blue. Bits above the third byte are ignored.
QColor ColorFromWin(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The reverse of ColorFromWin; the alpha part is dropped. Red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023.
int WinFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

namespace {

// The position of an entry is the value that gets stored, so entries may be renamed or appended,
// but reordering them changes the meaning of stored settings.
QComboBox* List(QWidget* parent, const char* name, std::initializer_list<const char*> entries) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  for (const char* e : entries) c->addItem(QString::fromUtf8(e));
  return c;
}

QSpinBox* Days(QWidget* parent, const char* name) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  // setValue clamps to this range, so a stored 0 is shown as 1 and a stored 365 as 100, and the
  // next save writes the clamped number.
  s->setRange(1, 100);
  s->setSuffix(QStringLiteral(" 天"));
  return s;
}

QLineEdit* Text(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

// Entries beyond the list fall back to its first entry.
void Select(QComboBox* c, int index) {
  // With three entries, a stored 3 or -1 selects entry 0, and saving then stores 0.
  c->setCurrentIndex(index >= 0 && index < c->count() ? index : 0);
}

}  // namespace

ParametersWindow::ParametersWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmParaSet"));
  setWindowTitle(QStringLiteral("参数设置"));

  EditEntName = Text(this, "EditEntName");
  EditEntAddress = Text(this, "EditEntAddress");
  EditEntTele = Text(this, "EditEntTele");
  EditSysTitle = Text(this, "EditSysTitle");
  EditContractTitle = Text(this, "EditContractTitle");
  EditGetBillID = Text(this, "EditGetBillID");
  cmbMapLink = List(
      this, "cmbGGPGL",
      {"启动时在地图显示所有广告位", "启动选择目标顾客（只显示/标注需要推荐给指定顾客的广告位）"});
  spinUpPictureHintDays = Days(this, "spinUpPictureHintDays");
  spinExpiryHintDays = Days(this, "spinExpiryHintDays");
  spinCollectionHintDays = Days(this, "spinCollectionHintDays");
  spinRentHintDays = Days(this, "spinRentHintDays");
  spinPictureChangeHintDays = Days(this, "spinPictureChangeHintDays");
  cmbMapPictureType =
      List(this, "cmbGGPShowMapType",
           {"显示图标+广告位编码+广告位区域和地址", "显示图标+广告位编码", "只显示图标"});
  cmbMapVer =
      List(this, "cmbMapVer", {"V1.0,不支持3维地图，但速度较快", "V2.0,支持3维地图，但速度较慢"});
  EditNoteFontColor = Text(this, "EditBZFontColor");
  EditBZBackColor = Text(this, "EditBZBackColor");

  auto* ent = new QGroupBox(QStringLiteral("企业信息"), this);
  auto* entForm = new QFormLayout(ent);
  entForm->addRow(QStringLiteral("企业名称："), EditEntName);
  entForm->addRow(QStringLiteral("联系地址："), EditEntAddress);
  entForm->addRow(QStringLiteral("联系电话："), EditEntTele);
  entForm->addRow(QStringLiteral("系统名称："), EditSysTitle);
  entForm->addRow(QStringLiteral("合同打印标题："), EditContractTitle);
  entForm->addRow(QStringLiteral("合同单号格式："), EditGetBillID);
  entForm->addRow(QStringLiteral("按顾客过滤："), cmbMapLink);

  auto* hints = new QGroupBox(QStringLiteral("提醒设置"), this);
  auto* hintGrid = new QGridLayout(hints);
  const std::pair<const char*, QSpinBox*> days[] = {
      {"上画提醒提前天数：", spinUpPictureHintDays},
      {"到期提醒提前天数：", spinExpiryHintDays},
      {"收款提醒提前天数：", spinCollectionHintDays},
      {"付款提醒提前天数：", spinRentHintDays},
      {"换画提醒提前天数：", spinPictureChangeHintDays}};
  for (int i = 0; i < 5; ++i) {
    // Two label and spin box pairs per row: i = 3 lands in row 1, label in column 2, box in column
    // 3. The bound 5 has to match the length of days.
    hintGrid->addWidget(new QLabel(QString::fromUtf8(days[i].first), hints), i / 2, (i % 2) * 2);
    hintGrid->addWidget(days[i].second, i / 2, (i % 2) * 2 + 1);
  }
  hintGrid->setColumnStretch(1, 1);
  hintGrid->setColumnStretch(3, 1);

  auto* map = new QGroupBox(QStringLiteral("地图设置"), this);
  auto* mapForm = new QFormLayout(map);
  mapForm->addRow(QStringLiteral("地图标注文字："), cmbMapPictureType);
  mapForm->addRow(QStringLiteral("地图版本："), cmbMapVer);
  auto* colours = new QHBoxLayout;
  const std::pair<const char*, QLineEdit*> boxes[] = {{"文字颜色", EditNoteFontColor},
                                                      {"背景颜色", EditBZBackColor}};
  for (const auto& [caption, box] : boxes) {
    // The box is a colour sample, not an input: it takes no text and no focus. Its double-click is
    // caught by eventFilter.
    box->setReadOnly(true);
    box->setFixedWidth(60);
    box->setFocusPolicy(Qt::NoFocus);
    box->installEventFilter(this);
    auto* button = new QPushButton(QString::fromUtf8(caption), map);
    // Buttons in a dialog are auto-default; without this, Enter could open the colour choice
    // instead of saving.
    button->setAutoDefault(false);
    // The copy b is needed because a structured binding cannot be captured directly before C++20.
    connect(button, &QPushButton::clicked, this, [this, b = box] { ChooseColor(b); });
    colours->addWidget(box);
    colours->addWidget(button);
    colours->addSpacing(16);
  }
  colours->addStretch();
  mapForm->addRow(QStringLiteral("地图标注颜色："), colours);

  QHBoxLayout* buttons =
      FormKit::AddSaveCancelBar(this, QStringLiteral("保存(&S)"), QStringLiteral("cmdSave"),
                                [this] {
                                  if (!SaveData()) return false;
                                  // Cleared only after a successful save, so the caller can tell a
                                  // saved dialog from a cancelled or failed one.
                                  IsCancel = false;
                                  return true;
                                })
          .layout;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ent);
  layout->addWidget(hints);
  layout->addWidget(map);
  layout->addLayout(buttons);
  setMinimumWidth(560);
}

bool ParametersWindow::ReadyData() {
  Parameters v;
  // On failure the controls keep what they had, the user is told, and the caller gets false.
  if (!Db() || !ParameterStore(*Db()).Load(&v)) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  asRead_ = v;
  EditEntName->setText(v.companyName);
  EditEntAddress->setText(v.companyAddress);
  EditEntTele->setText(v.companyPhone);
  EditSysTitle->setText(v.systemTitle);
  EditContractTitle->setText(v.contractTitle);
  EditGetBillID->setText(v.billNumberTemplate);
  Select(cmbMapLink, v.demonstrationClientAtStart);
  spinUpPictureHintDays->setValue(v.upPictureHintDays);
  spinExpiryHintDays->setValue(v.expiryHintDays);
  spinCollectionHintDays->setValue(v.collectionHintDays);
  spinRentHintDays->setValue(v.rentHintDays);
  spinPictureChangeHintDays->setValue(v.pictureChangeHintDays);
  Select(cmbMapPictureType, v.mapLabelKind);
  Select(cmbMapVer, v.mapVersion);
  // Sets the property Values reads back; without it the colour would be taken as 0, which is
  // black.
  ShowColor(EditNoteFontColor, v.mapLabelTextColor);
  ShowColor(EditBZBackColor, v.mapLabelBackColor);
  return true;
}

Parameters ParametersWindow::Values() const {
  // Starts from a default Parameters, so fields without a control here, such as the login
  // password, hold defaults and not the stored values. Do not use the result as the full settings.
  Parameters v;
  v.companyName = EditEntName->text();
  v.companyAddress = EditEntAddress->text();
  v.companyPhone = EditEntTele->text();
  v.systemTitle = EditSysTitle->text();
  v.contractTitle = EditContractTitle->text();
  v.billNumberTemplate = EditGetBillID->text();
  v.demonstrationClientAtStart = cmbMapLink->currentIndex();
  v.upPictureHintDays = spinUpPictureHintDays->value();
  v.expiryHintDays = spinExpiryHintDays->value();
  v.collectionHintDays = spinCollectionHintDays->value();
  v.rentHintDays = spinRentHintDays->value();
  v.pictureChangeHintDays = spinPictureChangeHintDays->value();
  v.mapLabelKind = cmbMapPictureType->currentIndex();
  v.mapVersion = cmbMapVer->currentIndex();
  v.mapLabelTextColor = EditNoteFontColor->property("winColor").toInt();
  v.mapLabelBackColor = EditBZBackColor->property("winColor").toInt();
  return v;
}

bool ParametersWindow::SaveData() {
  QString error;
  // Without a database the store is not reached and error stays empty; the failure is reported all
  // the same.
  if (!Db() || !ParameterStore(*Db()).SaveSettings(Values(), &error, &asRead_)) {
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), error);
    return false;
  }
  // The values just written become the new base, so a second save from the same window does not
  // start from outdated ones.
  asRead_ = Values();
  return true;
}

void ParametersWindow::ShowColor(QLineEdit* box, int winColor) {
  // The property holds the value; the style sheet is display only. Both are set here so that they
  // cannot drift apart.
  box->setProperty("winColor", winColor);
  box->setStyleSheet(
      QStringLiteral("QLineEdit { background-color: %1; }").arg(ColorFromWin(winColor).name()));
}

void ParametersWindow::ChooseColor(QLineEdit* box) {
  const auto chosen = Prompt().Color(this, ColorFromWin(box->property("winColor").toInt()));
  // A cancelled choice leaves the box as it was. A chosen colour stays in the box until SaveData
  // writes it.
  if (!chosen) return;
  ShowColor(box, WinFromColor(*chosen));
  ShowInfo(this, QStringLiteral("设置后，刷新地图方生效！"));
}

bool ParametersWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == EditNoteFontColor || watched == EditBZBackColor) {
      // The cast holds because watched was just compared with the two line edits. Returning true
      // consumes the double-click, so the line edit does not select text with it.
      ChooseColor(static_cast<QLineEdit*>(watched));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
