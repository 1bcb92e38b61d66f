// The program's pictures come from the bundled set, on any desktop.
#include "common/ui/Icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

namespace {

// QIcon has no equality operator, so icons are compared through their rendered pixels; QImage's ==
// compares content, which makes two separately created icons with the same picture equal.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

TEST(IconsTest, ProgramAndToolbarHaveTheirPicturesInEverySize) {
  // QIcon returns a smaller pixmap rather than scaling one up, and an empty one for a null icon,
  // so matching the width checks both presence and size.
  for (int size : {16, 24, 32}) EXPECT_EQ(AppIcon().pixmap(size, size).width(), size) << size;
  for (const char* caption :
       {"广告位状态", "合同登记", "潜在顾客", "回款跟踪", "成本核算", "空闲报警", "上画提醒",
        "到期提醒", "换画提醒", "制作开单", "制作跟踪", "租赁登记", "付款提醒登记", "退出"}) {
    const QIcon icon = ToolbarIcon(QString::fromUtf8(caption));
    EXPECT_EQ(icon.pixmap(24, 24).width(), 24) << caption;
  }
  EXPECT_TRUE(ToolbarIcon(QStringLiteral("结算查询")).isNull());
}

TEST(IconsTest, CommandButtonsByWhatTheirCaptionSays) {
  struct Case {
    const char* caption;
    const char* sameAs;  // nullptr: no picture
  } const cases[] = {
      {"查询(&Q)", "查询"},       {"增加", "新增"},     {"添加下级", "新增"},
      {"修改(&E)", "修改"},       {"删除选中", "删除"}, {"打印(&P)", "打印"},
      {"发送Excel", "发送Excel"}, {"退出(&X)", "退出"}, {"确认(&E)", "确定"},
      {"保存(&S)", "确定"},       {"取消(&C)", "取消"}, {"复制新增", "复制新增"},
      {"广告位详情", nullptr},    {"+购物车", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const QIcon icon = CommandIcon(QString::fromUtf8(c.caption));
    if (!c.sameAs) {
      EXPECT_TRUE(icon.isNull());
      continue;
    }
    // This has to stop the test: two null icons would both render to empty images, and the
    // comparison below would then pass without any picture.
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(Picture(icon), Picture(CommandIcon(QString::fromUtf8(c.sameAs))));
  }
  // A longer word is not taken for the word it starts with.
  EXPECT_NE(Picture(CommandIcon(QStringLiteral("复制新增"))),
            Picture(CommandIcon(QStringLiteral("新增"))));
  EXPECT_NE(Picture(CommandIcon(QStringLiteral("打印预览"))),
            Picture(CommandIcon(QStringLiteral("打印"))));

  QPushButton button(QStringLiteral("删除(&D)"));
  // The icon is chosen from the caption the button already has, so the text must be set before
  // this call.
  SetCommandIcon(&button);
  EXPECT_EQ(Picture(button.icon()), Picture(CommandIcon(QStringLiteral("删除"))));
}

}  // namespace
