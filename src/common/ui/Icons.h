#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;

// The program's pictures, all from one icon set bundled as resources (source
// and licence in common/ui/icons/README.md), so that they look the same on
// every desktop. Windows and buttons take their icons from here only.

// The program's own icon: main window, child windows and dialogs.
QIcon AppIcon();

// The picture of a main toolbar button, by its caption ("广告位状态" …); a
// null icon for a caption without one.
QIcon ToolbarIcon(const QString& caption);

// The picture of a command button by what its caption says ("查询(&Q)",
// "增加", "删除", "打印(&P)", "发送Excel", "退出(&X)", "确认", "取消" …);
// a null icon for captions of their own kind.
QIcon CommandIcon(const QString& caption);

// Gives the button the picture its caption calls for (none when there is none).
void SetCommandIcon(QAbstractButton* button);
