/*
 * Sets the default locale and, if its file is found, Qt's Chinese translation; the application
 * object must exist, as it owns the translator.
 */
#include "common/ui/ChineseUi.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void UseChineseUi() {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  auto* qtbase = new QTranslator(QCoreApplication::instance());
  if (qtbase->load(QStringLiteral("qtbase_zh_CN"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtbase);
}
