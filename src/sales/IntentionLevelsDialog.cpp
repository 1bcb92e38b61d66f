/*
 * Edits the list of intention levels as plain text and writes it back as a program parameter.
 * ReadyData fills the memo from the current list; the save button runs SaveData, which parses the
 * text, checks it against the levels clients hold, stores it and then updates the parameter in
 * memory. IsCancel turns false only after all of that has succeeded.
 */
#include "sales/IntentionLevelsDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/ParameterStore.h"
#include "sales/ProspectRecords.h"
#include "sales/ProspectStore.h"

IntentionLevelsDialog::IntentionLevelsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmYXClassBase"));
  setWindowTitle(QStringLiteral("意向等级定义"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("意向等级列举"), this));
  memLevels = FormKit::Memo(this, "memYXClass", 2000, 10);
  layout->addWidget(memLevels, 1);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("确认(&E)"), QStringLiteral("cmdEnsure"), [this] { return SaveData(); },
      QStringLiteral("退出(&X)"));
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  resize(320, 360);
}

bool IntentionLevelsDialog::ReadyData() {
  memLevels->setPlainText(IntentionLevels::Current().join(u'\n'));
  return true;
}

bool IntentionLevelsDialog::SaveData() {
  if (!Db()) return false;
  const QString text = IntentionLevels::Parse(memLevels->toPlainText()).join(u'\n');
  const int inUse = ProspectStore(*Db()).LevelsInUse();
  // Counts the lines of exactly the text that will be stored. With inUse at 4, three levels are
  // refused and four pass.
  if (IntentionLevels::Parse(text).size() < inUse) {
    ShowWarning(this,
                QStringLiteral("已有顾客的意向等级是第%1级，等级列举不能少于%1行！").arg(inUse));
    memLevels->setFocus();
    return false;
  }
  QString error;
  if (!ParameterStore(*Db()).SetIntentionLevels(text, &error)) {
    ShowError(this, QStringLiteral("存储数据发生错误！\n") + error);
    return false;
  }
  // Set after the write, so a failed save leaves the running program on the old list.
  App().para.intentionLevels = text;
  IsCancel = false;
  return true;
}
