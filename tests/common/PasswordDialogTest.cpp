/*
 * Runs the password prompt as a caller would and checks what comes back. A zero timer is armed
 * first, because the prompt blocks; once its event loop runs, the timer finds the active modal
 * dialog, types into it and clicks a button. The typed text is returned even after cancelling, so
 * the result alone does not tell a caller which button was used.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/ui/PasswordDialog.h"
#include "common/ui/Prompter.h"

namespace {

// Types into the password dialog the program shows next and closes it with the
// named button.
void AnswerNextPasswordDialog(const QString& typed, const char* button, QString* caption,
                              QString* label) {
  // The lambda copies its arguments but writes through the caption and label pointers, so the
  // caller's variables must live until the dialog closes; they do, since the prompt returns only
  // then.
  QTimer::singleShot(0, [=] {
    auto* d = qobject_cast<PasswordDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    *caption = d->windowTitle();
    *label = d->promptLabel->text();
    EXPECT_EQ(d->passwordEdit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(d->passwordEdit, typed);
    d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  });
}

}  // namespace

TEST(PasswordDialogTest, TypedTextIsReturnedWhicheverButtonClosesIt) {
  for (const char* button : {"cmdEnsure", "cmdCancel"}) {
    QString caption, label;
    AnswerNextPasswordDialog("s3cret", button, &caption, &label);
    // The program's own prompter, not a scripted one.
    const QString typed = Prompt().Password(nullptr, "请输入登陆密码：", "请输入登陆/管理密码：");
    EXPECT_EQ(typed, "s3cret") << button;
    EXPECT_EQ(caption, "请输入登陆密码：");
    EXPECT_EQ(label, "请输入登陆/管理密码：");
  }
}

TEST(PasswordDialogTest, LooksRight) {
  PasswordDialog d;
  d.SetCaption("请输入登陆密码：");
  d.SetLabel("请输入登陆密码：");
  QTest::keyClicks(d.passwordEdit, "abc");
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_TRUE(d.grab().save("/tmp/shellwin-passinput.png"));
  QStringList buttons;
  for (auto* b : d.findChildren<QPushButton*>()) buttons << b->text();
  EXPECT_EQ(buttons, QStringList({"确认(&E)", "取消(&X)"}));
}
