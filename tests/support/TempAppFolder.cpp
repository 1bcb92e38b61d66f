#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "datastore/AppSettings.h"
#include "datastore/Installer.h"

TempAppFolder::TempAppFolder() {
  const auto r = Installer::Install(dir_.path());
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  dm_ = std::make_unique<Database>(dir_.path(), AppSettings::Load(dir_.path()));
  EXPECT_TRUE(dm_->Open());
}

TempAppFolder::~TempAppFolder() { dm_.reset(); }

void TempAppFolder::Exec(const QString& sql, const QVariantList& params) { Insert(sql, params); }

qint64 TempAppFolder::Insert(const QString& sql, const QVariantList& params) {
  QSqlQuery q(Db());
  q.prepare(sql);
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  if (!q.exec()) {
    ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return -1;
  }
  return q.lastInsertId().toLongLong();
}

QString TempAppFolder::Value(const QString& sql, const QVariantList& params) {
  QSqlQuery q(Db());
  q.prepare(sql);
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  if (!q.exec()) {
    ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return {};
  }
  return q.next() ? q.value(0).toString() : QString();
}
