/*
 * Gives a test a real installed database and hides which engine is behind it. The constructor
 * writes server settings if a test server is in use, installs, then opens the database; the
 * destructor releases it and drops the schema in the opposite order. Statements pass through
 * Run(), which picks direct or prepared execution, and a failing one is reported as a test failure
 * with its SQL. Refuse() and Allow() belong together and must be given the same trigger name.
 */
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include "datastore/AppSettings.h"
#include "datastore/Installer.h"
#include "datastore/ServerDatabase.h"
#include "datastore/SqlEngine.h"
#include "support/TestServer.h"

namespace {

// Drops a test's schema through a connection of its own.
void DropSchema(const QString& appDir) {
  const ServerSettings server = ServerSettings::Load(appDir);
  // Same server and login, but a schema other than the one about to be dropped.
  ServerSettings plain = server;
  plain.schema = QStringLiteral("public");
  const QString name = QStringLiteral("drop-") + QUuid::createUuid().toString(QUuid::Id128);
  {
    // The handle and the queries on it live in this inner block because removeDatabase() needs
    // them gone; otherwise Qt warns that the connection is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    QSqlError error;
    if (!ServerDatabase::Connect(db, plain, AppSettings::Load(appDir).databasePassword, &error) ||
        // Not a notice per table dropped in the test's output.
        !QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning")) ||
        !QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(server.schema)))
      ADD_FAILURE() << "cannot drop the test schema " << server.schema.toStdString() << ": "
                    << error.text().toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

}  // namespace

TempAppFolder::TempAppFolder() {
  if (TestServer::Used()) {
    // A schema of its own per test keeps tests independent on one server.
    ServerSettings server;
    QString password, error;
    EXPECT_TRUE(server.SetUrl(TestServer::Url(), &password, &error)) << error.toStdString();
    // An Id128 text has 32 hex digits; 20 of them after "t_" make a 22-character name that starts
    // with a letter and fits PostgreSQL's 63-byte limit.
    server.schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    // Install() is given just the folder path, so the settings have to be in the folder before it
    // is called.
    EXPECT_TRUE(AppSettings().Save(dir_.path()) && server.Save(dir_.path(), password));
  }
  const auto r = Installer::Install(dir_.path());
  // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function and do not
  // compile in a constructor.
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  dm_ = std::make_unique<Database>(dir_.path(), AppSettings::Load(dir_.path()));
  EXPECT_TRUE(dm_->Open()) << dm_->OpenErrorText().toStdString();
}

TempAppFolder::~TempAppFolder() {
  // Released before the drop: a transaction still open on it could hold locks that make DROP
  // SCHEMA wait.
  dm_.reset();
  if (ServerSettings::Load(dir_.path()).Used()) DropSchema(dir_.path());
}

// Going through Insert() means that a row written with a fixed ID also moves the server's sequence
// on.
void TempAppFolder::Exec(const QString& sql, const QVariantList& params) { Insert(sql, params); }

namespace {

// The server prepares only selects and row writes: set-up statements without
// values run as they are.
bool Run(QSqlQuery& q, const QString& sql, const QVariantList& params) {
  if (params.isEmpty() && q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL)
    return q.exec(sql);
  q.prepare(sql);
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  return q.exec();
}

}  // namespace

// Returns -1 when the statement fails, and on the server 0 when it is no insert or the table has
// no ID sequence.
qint64 TempAppFolder::Insert(const QString& sql, const QVariantList& params) {
  QSqlQuery q(Db());
  if (!Run(q, sql, params)) {
    ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return -1;
  }
  if (Sql::EngineOf(Db()) != Sql::Engine::Postgres) return q.lastInsertId().toLongLong();
  // The server reports no last ID, and a row inserted with its ID given
  // leaves the table's sequence behind: move it on to the highest ID.
  static const QRegularExpression insert(QStringLiteral("^\\s*insert\\s+into\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = insert.match(sql);
  if (!m.hasMatch()) return 0;
  const QString table = m.captured(1);
  QSqlQuery id(Db());
  // Asking a table without an ID column for its sequence would be an error,
  // which ends the caller's transaction.
  if (!id.exec(QStringLiteral("select pg_get_serial_sequence('%1', 'id') from "
                              "information_schema.columns where table_schema = "
                              "current_schema() and table_name = lower('%1') and "
                              "column_name = 'id'")
                   .arg(table)) ||
      !id.next() || id.value(0).isNull())
    return 0;
  // With IDs 1, 2 and a given 40, the sequence is set to 40 and the next generated ID is 41. On an
  // empty table "having" leaves no row, so setval() is never called with null.
  if (!id.exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'id'), max(ID)) from %1 "
                              "having max(ID) is not null")
                   .arg(table)) ||
      !id.next())
    return 0;
  return id.value(0).toLongLong();
}

QString TempAppFolder::Value(const QString& sql, const QVariantList& params) {
  QSqlQuery q(Db());
  if (!Run(q, sql, params)) {
    ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return {};
  }
  // No row and a null in the first column both come back as an empty string.
  return q.next() && !q.isNull(0) ? q.value(0).toString() : QString();
}

QStringList TempAppFolder::Rows(const QString& sql, const QVariantList& params) {
  QSqlQuery q(Db());
  if (!Run(q, sql, params)) {
    ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return {};
  }
  QStringList rows;
  while (q.next()) {
    QStringList cells;
    // A null cell becomes an empty text but keeps its place: 1, null, 'a' reads "1//a".
    for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
    rows << cells.join('/');
  }
  return rows;
}

void TempAppFolder::DropTable(const QString& table) {
  Exec(QStringLiteral("drop table %1%2")
           .arg(table, Sql::EngineOf(Db()) == Sql::Engine::Postgres ? QStringLiteral(" cascade")
                                                                    : QString()));
}

void TempAppFolder::Refuse(const QString& name, const QString& timing, const QString& table,
                           const QString& message, const QString& when) {
  if (Sql::EngineOf(Db()) != Sql::Engine::Postgres) {
    // One arg() call fills every marker in a single pass, so a "%1" inside the message or
    // condition stays as it is. The message sits between single quotes and must not contain one.
    Exec(QStringLiteral("create trigger %1 %2 on %3 %4 begin select raise(abort, '%5'); end")
             .arg(name, timing, table, when.isEmpty() ? QString() : QStringLiteral("when ") + when,
                  message));
    return;
  }
  // A PostgreSQL trigger can only call a function, so that is created first, under a name derived
  // from the trigger's for Allow() to find.
  Exec(QStringLiteral("create function %1_refuse() returns trigger language plpgsql as "
                      "$$ begin raise exception '%2'; end $$")
           .arg(name, message));
  // "for each row" is needed because the default is one call per statement, where new and old
  // columns cannot be tested. The condition also needs parentheses here.
  Exec(QStringLiteral("create trigger %1 %2 on %3 for each row %4 execute function %1_refuse()")
           .arg(name, timing, table,
                when.isEmpty() ? QString() : QStringLiteral("when (") + when + ')'));
}

void TempAppFolder::Allow(const QString& name, const QString& table) {
  if (Sql::EngineOf(Db()) != Sql::Engine::Postgres) {
    Exec(QStringLiteral("drop trigger %1").arg(name));
    return;
  }
  // The trigger goes first, since PostgreSQL will not drop a function a trigger still depends on.
  Exec(QStringLiteral("drop trigger %1 on %2").arg(name, table));
  Exec(QStringLiteral("drop function %1_refuse()").arg(name));
}
