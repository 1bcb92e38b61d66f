/*
 * Picks icons by the Chinese captions on the buttons. A caption is first stripped of its
 * accelerator, then looked up in one of two tables: toolbar captions must match whole, command
 * captions only by their beginning. The matching entry names a picture, which SetIcon loads from
 * the bundled resources; without a match the icon is null.
 */
#include "common/ui/Icons.h"

#include <QAbstractButton>
#include <QRegularExpression>

namespace {

// An icon of the set in every size it is bundled in.
QIcon SetIcon(const char* name) {
  // One icon holds the three sizes, and Qt picks the one that suits the place where it is drawn.
  QIcon icon;
  for (const char* size : {"16x16", "24x24", "32x32"})
    icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(name)));
  return icon;
}

struct Named {
  const char* caption;
  const char* icon;
};

// Toolbar captions as the users know them.
const Named kToolbar[] = {
    {"广告位状态", "x-office-presentation"},
    {"合同登记", "x-office-document"},
    {"潜在顾客", "system-users"},
    {"回款跟踪", "x-office-spreadsheet"},
    {"成本核算", "accessories-calculator"},
    {"空闲报警", "dialog-warning"},
    {"上画提醒", "image-x-generic"},
    {"到期提醒", "x-office-calendar"},
    {"换画提醒", "view-refresh"},
    {"制作开单", "document-new"},
    {"制作跟踪", "applications-graphics"},
    {"租赁登记", "user-home"},
    {"付款提醒登记", "appointment-new"},
    {"退出", "system-log-out"},
};

// Command captions by their first word; the first match wins, so the longer
// words come before the words they start with.
const Named kCommands[] = {
    {"复制新增", "edit-copy"},
    {"查询", "system-search"},
    {"过滤", "system-search"},
    {"新增", "list-add"},
    {"增加", "list-add"},
    {"添加", "list-add"},
    {"修改", "accessories-text-editor"},
    {"变更", "accessories-text-editor"},
    {"查看", "document-open"},
    {"删除", "edit-delete"},
    {"打印预览", "document-print-preview"},
    {"打印", "document-print"},
    {"发送Excel", "x-office-spreadsheet"},
    {"退出", "system-log-out"},
    {"关闭", "system-log-out"},
    {"确定", "document-save"},
    {"确认", "document-save"},
    {"保存", "document-save"},
    {"取消", "process-stop"},
    {"选中", "go-jump"},
    {"选择", "go-jump"},
};

// "查询(&Q)" -> "查询"; "&Print" -> "Print".
QString PlainCaption(const QString& caption) {
  static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)$"));
  // Trimming comes first because the pattern is anchored at the end, where a trailing space would
  // hide the accelerator. Loose ampersands go last, since the pattern needs its own.
  QString plain = caption.trimmed();
  plain.remove(accelerator);
  plain.remove(u'&');
  return plain;
}

}  // namespace

QIcon AppIcon() {
  // Built on the first call and shared by later ones.
  static const QIcon icon = SetIcon("x-office-presentation");
  return icon;
}

QIcon ToolbarIcon(const QString& caption) {
  const QString plain = PlainCaption(caption);
  for (const Named& n : kToolbar)
    if (plain == QString::fromUtf8(n.caption)) return SetIcon(n.icon);
  return {};
}

QIcon CommandIcon(const QString& caption) {
  const QString plain = PlainCaption(caption);
  // A caption such as "删除合同" still finds "删除". "打印预览" also begins with "打印", so table order
  // decides which picture it gets.
  for (const Named& n : kCommands)
    if (plain.startsWith(QString::fromUtf8(n.caption))) return SetIcon(n.icon);
  return {};
}

// The caption is read once, so a button whose text changes later needs another call. A caption
// without a match clears an icon set before; a null button is ignored.
void SetCommandIcon(QAbstractButton* button) {
  if (button) button->setIcon(CommandIcon(button->text()));
}
