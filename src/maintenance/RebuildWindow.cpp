/*
 * Builds the dialog that wipes the test data and carries the wipe out. Its two check boxes form
 * the choice handed to SystemRebuild::Run, and linked handlers keep them from asking for basic
 * data alone. Rebuild() asks for confirmation, closes the open subwindows and runs the deletion;
 * only success clears IsCancel, announces the replaced data and accepts the dialog.
 */
#include "maintenance/RebuildWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "maintenance/SystemRebuild.h"
#include "shell/MainWindow.h"

RebuildWindow::RebuildWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmReBulid"));
  setWindowTitle(QStringLiteral("系统重建"));
  auto* warning = new QGroupBox(QStringLiteral("警告！！！"), this);
  auto* text = new QPlainTextEdit(warning);
  text->setReadOnly(true);
  text->setPlainText(
      QStringLiteral("    系统重建将会将系统中所有信息清除，本功能仅用\n"
                     "于对期初测试、熟悉系统所产生的测试数据的清除。\n"
                     "    在执行本功能之前，建议首先在服务端备份数据库\n"
                     "。若由于没有备份数据而造成损失，开发商概不负责。"));
  QPalette red = text->palette();
  red.setColor(QPalette::Text, Qt::red);
  text->setPalette(red);
  // Five line heights plus 12 pixels for a text of four lines: a line spacing of 16 gives 92.
  text->setFixedHeight(text->fontMetrics().lineSpacing() * 5 + 12);
  (new QVBoxLayout(warning))->addWidget(text);

  chkBusiness = new QCheckBox(QStringLiteral("清除业务数据"), this);
  chkBusiness->setObjectName(QStringLiteral("chkBusiness"));
  chkMasterData = new QCheckBox(QStringLiteral("清除基本信息"), this);
  chkMasterData->setObjectName(QStringLiteral("chkMasterData"));
  // Master data never go without the business data that point at them.
  connect(chkMasterData, &QCheckBox::toggled, this, [this](bool on) {
    // Together the two handlers leave three states: none, business only, or both. They do not
    // trigger each other endlessly, because toggled fires only when a state really changes.
    if (on) chkBusiness->setChecked(true);
  });
  connect(chkBusiness, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) chkMasterData->setChecked(false);
  });

  cmdRebuild = new QPushButton(QStringLiteral("系统重建"), this);
  cmdRebuild->setObjectName(QStringLiteral("cmdRebuild"));
  cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdRebuild, &QPushButton::clicked, this, &RebuildWindow::Rebuild);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* choices = new QHBoxLayout;
  choices->addWidget(chkBusiness);
  choices->addWidget(chkMasterData);
  choices->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdRebuild);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(warning);
  layout->addLayout(choices);
  layout->addLayout(buttons);
}

void RebuildWindow::Rebuild() {
  const SystemRebuild::Choice choice{chkBusiness->isChecked(), chkMasterData->isChecked()};
  if (!choice.businessData && !choice.masterData) {
    ShowWarning(this, QStringLiteral("至少需要选择一项清除项目！"));
    return;
  }
  if (!Prompt().Confirm(
          this, QStringLiteral("系统重建将清除所有数据，请确认您已经备份了数据库，是否继续？")))
    return;
  // Done after the confirmation but before the deletion, so that open windows do not go on showing
  // rows that are being removed. Windows closed here stay closed if the run then fails.
  if (App().mdiArea) App().mdiArea->closeAllSubWindows();
  QString error;
  if (!Db() || !SystemRebuild::Run(*Db(), choice, &error)) {
    ShowError(this, QStringLiteral("系统重建失败，没有清除任何数据：") + error);
    return;
  }
  // Cancelling or failing leaves IsCancel at true; after a failure the dialog also stays open, so
  // the user can try again.
  IsCancel = false;
  MainWindow::AnnounceDataReplaced();
  ShowInfo(this, QStringLiteral("系统重建完成！"));
  accept();
}
