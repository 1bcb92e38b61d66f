/*
 * Asks for one person or supplier and an agreed date, with a single dialog class serving four
 * staff assignments and outside processing. The mode given to the constructor sets the captions
 * and decides whether names come from the staff or the supplier records. RunDialog presets the
 * choice, shows the dialog and hands back a result only after Save has accepted a chosen ID and
 * set IsCancel to false. chosenId_ is what counts as the choice; the text in editWho is for
 * display.
 */
#include "production/StageDialogs.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "masterdata/StaffStore.h"
#include "masterdata/SupplierStore.h"

namespace {

// Must stay outside 0 to 3, the modes of the staff assignments.
constexpr int kOutside = -1;

struct ModeText {
  const char* caption;
  const char* who;
};

// The default branch serves kOutside. Another unknown mode would get these texts too, but the
// staff chooser, because the rest of the dialog compares with kOutside.
ModeText TextOf(int mode) {
  switch (mode) {
    case 0:
      return {"设计安排", "设计师"};
    case 1:
      return {"加工安排", "加工人"};
    case 2:
      return {"后期制作安排", "制作人"};
    case 3:
      return {"送货安装安排", "送货安装人"};
    default:
      return {"外加工约定", "加工单位"};
  }
}

}  // namespace

StageAssignmentDialog::StageAssignmentDialog(int mode, QWidget* parent)
    : QDialog(parent), mode_(mode) {
  const ModeText text = TextOf(mode);
  setObjectName(mode == kOutside ? QStringLiteral("frmM_WJG") : QStringLiteral("frmM_SJAP"));
  setWindowTitle(QString::fromUtf8(text.caption));
  editWho = FormKit::ShownField(this, "editWho");
  cmdChoose = FormKit::PickerButton(
      this, "cmdChoose",
      mode == kOutside ? QStringLiteral("选择加工单位") : QStringLiteral("选择人员"));
  // The chooser belongs to the master data, so the button follows whether the navigator offers
  // that area.
  cmdChoose->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  dtAgreed = new QDateTimeEdit(Dates::CurrentDateTime(), this);
  dtAgreed->setObjectName(QStringLiteral("dtAgreed"));
  dtAgreed->setCalendarPopup(true);
  dtAgreed->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  lblWho = FormKit::RequiredLabel(QString::fromUtf8(text.who), this);

  auto* form = new QWidget(this);
  FormKit::FormGrid grid(form, 1);
  grid.Field(lblWho, FormKit::Row(form, {editWho, cmdChoose}, {1, 0}))
      .Field(QStringLiteral("约定完成日期"), dtAgreed);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(form);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("确认(&E)"), QStringLiteral("cmdEnsure"), [this] { return Save(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  editWho->installEventFilter(this);
  connect(cmdChoose, &QToolButton::clicked, this, [this] { Choose(); });
  resize(360, sizeHint().height());
}

// An ID of 0 or less means no choice. The ID is kept even when no name can be read for it, and
// Save tests only the ID.
void StageAssignmentDialog::SetChosen(int id) {
  chosenId_ = id > 0 ? id : 0;
  editWho->clear();
  if (!chosenId_ || !Db()) return;
  if (mode_ == kOutside) {
    SupplierRecord s;
    if (SupplierStore(*Db()).Read(chosenId_, &s) == ReadResult::Found)
      editWho->setText(s.ClientName);
  } else {
    StaffRecord s;
    if (StaffStore(*Db()).Read(chosenId_, &s) == ReadResult::Found) editWho->setText(s.name);
  }
}

double StageAssignmentDialog::AgreedDate() const {
  return Dates::FromDateTime(dtAgreed->dateTime());
}

void StageAssignmentDialog::Choose() {
  int id = 0;
  QString name;
  const bool chosen = mode_ == kOutside ? Nav().ChooseSupplier(this, &id, &name)
                                        : Nav().ChooseStaff(this, &id, &name);
  // Leaving the chooser without a valid ID keeps the earlier choice.
  if (!chosen || id <= 0) return;
  chosenId_ = id;
  editWho->setText(name);
}

bool StageAssignmentDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editWho && event->type() == QEvent::MouseButtonDblClick) {
    if (cmdChoose->isEnabled()) Choose();
    // The double click is consumed even while the button is disabled, so the field does not handle
    // it itself.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool StageAssignmentDialog::Save() {
  if (chosenId_ <= 0) {
    ShowWarning(this, mode_ == kOutside ? QStringLiteral("请选择加工单位！")
                                        : QStringLiteral("请选择设计制作或安装人员！"));
    return false;
  }
  // RunDialog reads this flag, not the result of exec(), to tell confirmation from cancelling.
  IsCancel = false;
  return true;
}

namespace {

// *id is both the preset and the result, while *date is only written: the dialog starts at the
// current date whatever comes in. On cancel both keep their values.
bool RunDialog(QWidget* parent, int mode, int* id, double* date) {
  StageAssignmentDialog d(mode, parent);
  d.SetChosen(*id);
  d.exec();
  if (d.IsCancel) return false;
  *id = d.Chosen();
  *date = d.AgreedDate();
  return true;
}

}  // namespace

bool AssignStage(QWidget* parent, int mode, int* personId, double* date) {
  return RunDialog(parent, mode, personId, date);
}

bool ArrangeOutsideProcessing(QWidget* parent, int* supplierId, double* date) {
  return RunDialog(parent, kOutside, supplierId, date);
}
