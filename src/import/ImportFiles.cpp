/*
 * Asks for a target path and writes the report's text there; for list.xlsx it proposes
 * list-导入报告.txt in the same folder.
 */
#include "import/ImportFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "common/ui/Prompter.h"

namespace ImportFiles {

void SaveReport(QWidget* parent, const ImportReport& report) {
  const QString proposed =
      QFileInfo(report.file)
          .absoluteDir()
          .filePath(QFileInfo(report.file).completeBaseName() + QStringLiteral("-导入报告.txt"));
  const QString path =
      Prompt().SaveFile(parent, QStringLiteral("保存导入报告"), proposed,
                        QStringLiteral("文本文件(*.txt)|*.txt"), QStringLiteral("txt"));
  if (path.isEmpty()) return;
  QSaveFile out(path);
  const QByteArray text = report.Text().toUtf8();
  // QSaveFile writes to a temporary file until commit, so a failure leaves an existing report
  // unchanged.
  if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
    ShowError(parent, QStringLiteral("保存导入报告失败：") + out.errorString());
}

}  // namespace ImportFiles
