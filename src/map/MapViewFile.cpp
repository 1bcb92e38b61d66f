/*
 * Loads and stores the map's start view and window size through QSettings in INI format, with the
 * struct's own member values serving as defaults.
 */
#include "map/MapViewFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

MapViewFile MapViewFile::Load(const QString& appDir) {
  MapViewFile v;
  const QString path = QDir(appDir).filePath(FileName());
  // With no file the defaults come back and hasStartView stays false.
  if (!QFileInfo::exists(path)) return v;
  QSettings ini(path, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SYSPARA"));
  // Both coordinates must be present to count as a saved view; a missing StartZoom alone just
  // falls back to 14.
  v.hasStartView =
      ini.contains(QStringLiteral("StartWD")) && ini.contains(QStringLiteral("StartJD"));
  v.startWD = ini.value(QStringLiteral("StartWD"), v.startWD).toDouble();
  v.startJD = ini.value(QStringLiteral("StartJD"), v.startJD).toDouble();
  v.startZoom = ini.value(QStringLiteral("StartZoom"), v.startZoom).toInt();
  v.formWidth = ini.value(QStringLiteral("FormWidth"), v.formWidth).toInt();
  v.formHeight = ini.value(QStringLiteral("FormHeight"), v.formHeight).toInt();
  v.findCity = ini.value(QStringLiteral("FindCity"), v.findCity).toString();
  return v;
}

bool MapViewFile::Save(const QString& appDir) const {
  QSettings ini(QDir(appDir).filePath(FileName()), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SYSPARA"));
  // Writing the default coordinates here would make the next Load take them for a view the user
  // saved.
  if (hasStartView) {
    ini.setValue(QStringLiteral("StartWD"), startWD);
    ini.setValue(QStringLiteral("StartJD"), startJD);
    ini.setValue(QStringLiteral("StartZoom"), startZoom);
  }
  ini.setValue(QStringLiteral("FormWidth"), formWidth);
  ini.setValue(QStringLiteral("FormHeight"), formHeight);
  ini.setValue(QStringLiteral("FindCity"), findCity);
  ini.endGroup();
  // Forces the write now, so that status() reports a file that can't be written.
  ini.sync();
  return ini.status() == QSettings::NoError;
}

void MapViewFile::SetSize(const QSize& size) {
  formWidth = qMax(800, size.width());
  formHeight = qMax(300, size.height());
}
