/*
 * Checks the program's own password dialog by driving it with simulated keys and clicks. One test
 * answers the modal prompt through a queued callback and compares the returned text, title and
 * label; the other opens the dialog directly, saves a picture of it and checks the button
 * captions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/Prompter.h"
#include "common/uPassInput.h"

namespace {

// Types into the password dialog the program shows next and closes it with the
// named button.
void AnswerNextPasswordDialog(const QString& typed, const char* button, QString* caption,
                              QString* label) {
  // Has to be queued before the blocking prompt call, because the lambda runs once the dialog's
  // own event loop turns. It copies the two out-pointers, so the strings behind them must outlive
  // the dialog.
  QTimer::singleShot(0, [=] {
    auto* d = qobject_cast<TfrmPassInput*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    *caption = d->windowTitle();
    *label = d->Label1->text();
    EXPECT_EQ(d->Edit1->echoMode(), QLineEdit::Password);
    QTest::keyClicks(d->Edit1, typed);
    d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  });
}

}  // namespace

TEST(PassInput, TypedTextIsReturnedWhicheverButtonClosesIt) {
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

TEST(PassInput, LooksRight) {
  TfrmPassInput d;
  d.SetCaption("请输入登陆密码：");
  d.SetLabel("请输入登陆密码：");
  QTest::keyClicks(d.Edit1, "abc");
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_TRUE(d.grab().save("/tmp/shellwin-passinput.png"));
  QStringList buttons;
  for (auto* b : d.findChildren<QPushButton*>()) buttons << b->text();
  EXPECT_EQ(buttons, QStringList({"确认(&E)", "取消(&X)"}));
}
