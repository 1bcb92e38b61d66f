/*
 * Edits the note and next step of one follow-up record in a modal dialog. EditFollowUp fills the
 * fields through Show, runs the dialog and, if Confirm accepted the input, replaces the caller's
 * record with the result of Record.
 */
#include "sales/FollowUpDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "datastore/Dates.h"

FollowUpDialog::FollowUpDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPreClientTrackEdit"));
  setWindowTitle(QStringLiteral("新增/修改潜在顾客跟踪记录"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QWidget(this);
  editTime = FormKit::ShownField(box, "EditTrackDate");
  memNote = FormKit::Memo(box, "memTrackDesp", 255, 5);
  cmbStep = FormKit::ChoiceList(box, "cmbTrackResult", FollowUp::StepNames());
  FormKit::FormGrid form(box, 1);
  form.Field(QStringLiteral("跟踪时间"), editTime)
      .Field(QStringLiteral("跟踪说明"), memNote)
      .Field(QStringLiteral("下一步跟踪措施"), cmbStep);
  layout->addWidget(box);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("确认(&E)"), QStringLiteral("cmdEnsure"), [this] { return Confirm(); },
      QStringLiteral("取消(&C)"));
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  // The layout's minimum height takes the place of the 0, so the dialog opens as low as its fields
  // allow.
  resize(460, 0);
}

void FollowUpDialog::Show(const FollowUpRecord& record) {
  // The whole record is kept so that Record() can return the parts not edited here, such as the
  // date, unchanged.
  record_ = record;
  editTime->setText(Dates::ToDateTime(record.date).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  memNote->setPlainText(record.note);
  FormKit::SelectEntry(cmbStep, record.step);
}

FollowUpRecord FollowUpDialog::Record() const {
  FollowUpRecord r = record_;
  r.note = memNote->toPlainText();
  // The step is stored as the entry's position in FollowUp::StepNames(), so that order must stay
  // stable.
  r.step = cmbStep->currentIndex();
  return r;
}

bool FollowUpDialog::Confirm() {
  // The test looks for the word in the entry's text, not for a position; a note of blanks alone
  // counts as no reason.
  if (cmbStep->currentText().contains(QStringLiteral("放弃")) &&
      memNote->toPlainText().trimmed().isEmpty()) {
    ShowWarning(this, QStringLiteral("您选择了放弃跟踪，请输入放弃理由！"));
    memNote->setFocus();
    return false;
  }
  IsCancel = false;
  return true;
}

bool EditFollowUp(QWidget* parent, FollowUpRecord* record) {
  FollowUpDialog w(parent);
  w.Show(*record);
  w.exec();
  if (w.IsCancel) return false;
  *record = w.Record();
  return true;
}
