/*
 * Turns the collected issues into counts and a readable report. Text groups them by kind and then
 * by identical wording, and RowsText shortens the row numbers of each group.
 */
#include "import/ImportReport.h"

#include <QFileInfo>
#include <QHash>

namespace {

// Ascending row numbers as runs: "第3-9、12行"; row 0 stands for the sheet.
QString RowsText(const QList<int>& rows) {
  if (rows.size() == 1 && rows.first() == 0) return QStringLiteral("全表");
  QStringList runs;
  // Each pass takes the longest run from i to j: rows 3, 4, 5, 9 give "3-5" and then "9".
  for (int i = 0; i < rows.size();) {
    int j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    runs << (i == j ? QString::number(rows[i]) : QStringLiteral("%1-%2").arg(rows[i]).arg(rows[j]));
    i = j + 1;
  }
  return QStringLiteral("第%1行").arg(runs.join(QStringLiteral("、")));
}

}  // namespace

int ImportReport::Count(ImportIssue::Kind kind) const {
  int n = 0;
  for (const ImportIssue& i : issues)
    if (i.kind == kind) ++n;
  return n;
}

QString ImportReport::Text() const {
  QStringList lines;
  // Both values go into one arg call, so a "%2" inside a file name is not taken for a placeholder.
  lines << QStringLiteral("文件：%1  工作表：%2").arg(QFileInfo(file).fileName(), sheet);
  if (committed)
    lines << QStringLiteral("读取%1行，导入%2行，拒绝%3行，跳过%4行，警告%5条。")
                 .arg(rowsRead)
                 .arg(written)
                 .arg(Count(ImportIssue::Kind::Refused))
                 .arg(Count(ImportIssue::Kind::Skipped))
                 .arg(Count(ImportIssue::Kind::Warning));
  else
    lines << QStringLiteral("导入失败，没有写入任何数据：%1").arg(failure);

  const struct {
    ImportIssue::Kind kind;
    const char* title;
  } sections[] = {{ImportIssue::Kind::Refused, "拒绝导入的行："},
                  {ImportIssue::Kind::Skipped, "跳过的行："},
                  {ImportIssue::Kind::Warning, "警告（已按规则导入）："}};
  // Runs after a failure too, so the rows that were refused can still be looked up.
  for (const auto& section : sections) {
    // One line per text, with every row it applies to ("第3-9、12行").
    QStringList texts;
    QHash<QString, QList<int>> rowsOf;
    for (const ImportIssue& i : issues) {
      if (i.kind != section.kind) continue;
      // The hash has no order of its own; texts keeps the wordings in order of first appearance.
      if (!rowsOf.contains(i.text)) texts << i.text;
      rowsOf[i.text] << i.row;
    }
    if (texts.isEmpty()) continue;
    lines << QString() << QString::fromUtf8(section.title);
    for (const QString& text : texts)
      lines << QStringLiteral("  %1：%2").arg(RowsText(rowsOf[text]), text);
  }
  return lines.join(u'\n');
}
