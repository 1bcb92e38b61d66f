#include "datastore/ServerCopy.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

#include "datastore/Database.h"
#include "datastore/Schema.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"
#include "datastore/Transaction.h"

namespace {

// The server takes at most 65535 parameters per statement; a few hundred rows
// per insert keep round trips few.
constexpr int kParametersPerInsert = 30000;
constexpr int kRowsPerInsert = 500;

struct Copier {
  QSqlDatabase source;
  QSqlDatabase target;
  QString* error;

  bool Fail(const QString& text) {
    *error = text;
    return false;
  }

  QStringList SourceTables() {
    QStringList tables;
    QSqlQuery q(source);
    q.exec(
        QStringLiteral("select name from sqlite_master where type='table' and name not like "
                       "'sqlite\\_%' escape '\\' order by name"));
    while (q.next()) tables << q.value(0).toString();
    return tables;
  }

  QStringList Columns(const QString& table) {
    QStringList columns;
    QSqlQuery q(source);
    q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next()) columns << q.value(1).toString();
    return columns;
  }

  qint64 Count(const QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from %1").arg(table)) || !q.next()) return -1;
    return q.value(0).toLongLong();
  }

  bool Flush(const QString& table, const QStringList& columns, int rows, QVariantList* values) {
    if (rows == 0) return true;
    const QString row = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    QSqlQuery q(target);
    const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                            .arg(table, columns.join(u','), QStringList(rows, row).join(u','));
    if (!q.prepare(sql)) return Fail(table + QStringLiteral(": ") + q.lastError().text());
    for (const QVariant& v : *values) q.addBindValue(v);
    if (!q.exec()) return Fail(table + QStringLiteral(": ") + q.lastError().text());
    values->clear();
    return true;
  }

  bool CopyRows(const QString& table) {
    const QStringList columns = Columns(table);
    if (columns.isEmpty()) return Fail(table + QStringLiteral(": no columns"));
    for (const QString& c : columns)
      if (!Sql::IsPlainName(c)) return Fail(table + QStringLiteral(": unusual column ") + c);
    const int perInsert = std::max(
        1, std::min(kRowsPerInsert, kParametersPerInsert / static_cast<int>(columns.size())));
    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("select %1 from %2").arg(columns.join(u','), table)))
      return Fail(table + QStringLiteral(": ") + read.lastError().text());
    QVariantList values;
    int rows = 0;
    while (read.next()) {
      for (int i = 0; i < columns.size(); ++i) values << read.value(i);
      if (++rows == perInsert) {
        if (!Flush(table, columns, rows, &values)) return false;
        rows = 0;
      }
    }
    if (read.lastError().isValid())
      return Fail(table + QStringLiteral(": ") + read.lastError().text());
    if (!Flush(table, columns, rows, &values)) return false;
    // Rows came with their IDs: new ones continue after the highest.
    if (!columns.contains(QStringLiteral("ID"), Qt::CaseInsensitive)) return true;
    QSqlQuery q(target);
    if (!q.exec(QStringLiteral("select pg_get_serial_sequence('%1', 'id')").arg(table)) ||
        !q.next())
      return Fail(table + QStringLiteral(": ") + q.lastError().text());
    if (!q.value(0).isNull() &&
        !q.exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'id'), "
                               "coalesce(max(ID), 0) + 1, false) from %1")
                    .arg(table)))
      return Fail(table + QStringLiteral(": ") + q.lastError().text());
    return true;
  }
};

}  // namespace

namespace ServerCopy {

Result Run(Database& sourceDb, const ServerSettings& settings, const QString& password,
           const Progress& progress) {
  Result r;
  const QString name = QStringLiteral("copy-") + QUuid::createUuid().toString(QUuid::Id128);
  {
    QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    Copier c{sourceDb.Connection(), target, &r.error};
    r.ok = [&] {
      if (Sql::EngineOf(c.source) != Sql::Engine::Sqlite)
        return c.Fail(QStringLiteral("the company is not in an embedded database file"));
      QSqlError e;
      ServerSettings publicFirst = settings;
      publicFirst.schema = QStringLiteral("public");
      if (!Sql::IsPlainName(settings.schema))
        return c.Fail(QStringLiteral("invalid schema name: ") + settings.schema);
      if (!ServerDatabase::Connect(target, publicFirst, password, &e)) return c.Fail(e.text());
      QSqlQuery q(target);
      if (!q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"%1\"").arg(settings.schema)) ||
          !Sql::PrepareServerSession(target, settings.schema, &e))
        return c.Fail(q.lastError().isValid() ? q.lastError().text() : e.text());
      Transaction t(target);
      if (!t.Started()) return c.Fail(t.Error());
      if (!q.prepare(Sql::TableCountQuery(target))) return c.Fail(q.lastError().text());
      q.addBindValue(QStringLiteral("TPara"));
      if (!q.exec() || !q.next()) return c.Fail(q.lastError().text());
      if (q.value(0).toInt() > 0)
        return c.Fail(QStringLiteral("the target already holds a company (") +
                      settings.Description() + QStringLiteral("): copy into an empty schema"));
      for (const QString& statement : Sql::ServerSchemaStatements(settings.schema))
        if (!q.exec(statement))
          return c.Fail(q.lastError().text() + QStringLiteral(" in: ") + statement.left(80));
      if (!Schema::SetFileVersion(target, Schema::CurrentVersion(), &e)) return c.Fail(e.text());
      const QStringList tables = c.SourceTables();
      for (int i = 0; i < tables.size(); ++i) {
        const QString& table = tables[i];
        if (!Sql::IsPlainName(table)) return c.Fail(QStringLiteral("unusual table ") + table);
        if (!c.CopyRows(table)) return false;
        r.tables.append({table, c.Count(c.source, table), c.Count(target, table)});
        if (progress) progress(table, i + 1, static_cast<int>(tables.size()));
      }
      for (const TableCount& count : r.tables)
        if (count.source != count.target || count.source < 0)
          return c.Fail(QStringLiteral("row counts differ in ") + count.table);
      if (!t.Commit()) return c.Fail(t.Error());
      return true;
    }();
    target.close();
  }
  QSqlDatabase::removeDatabase(name);
  return r;
}

}  // namespace ServerCopy
