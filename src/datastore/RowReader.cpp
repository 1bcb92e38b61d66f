/*
 * Reads a select through one of three back ends: libpq for PostgreSQL, the SQLite library, or
 * QSqlQuery for the rest. Begin chooses one, and the reading methods then branch on server_ first
 * and handle_ second. A server's answer may still be outstanding after Start, so Next and the
 * column methods collect it through Await. An error is kept in error_ and ends the reading, which
 * is why callers check Ok() after the loop.
 */
#include "datastore/RowReader.h"

#include <cstring>

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include "datastore/ServerQuery.h"

namespace {

// Includes Double and Float, so code that binds integers has to pick those two out first.
bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

// The connection's own SQLite handle when every parameter is of a kind bound
// here; null otherwise.
sqlite3* SqliteHandle(const QSqlDatabase& db, const QVariantList& params) {
  const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  // One parameter of another kind, such as a QDateTime, sends the whole select through QSqlQuery.
  // A null passes whatever its type.
  for (const QVariant& v : params)
    if (!v.isNull() && !IsNumber(v) && v.typeId() != QMetaType::QString &&
        v.typeId() != QMetaType::QByteArray)
      return nullptr;
  // The variant holds the pointer itself, hence the extra dereference. The driver keeps ownership
  // of the connection.
  return *static_cast<sqlite3* const*>(h.data());
}

}  // namespace

RowReader::RowReader(const QSqlDatabase& db) : db_(db), query_(db) {}

// Finalizing a null statement does nothing, so this also fits the other back ends and a reader
// that failed.
RowReader::~RowReader() { sqlite3_finalize(st_); }

// Copies the message before finalizing, which may replace the connection's error text. Clearing
// st_ keeps the destructor from freeing the statement twice.
bool RowReader::Fail() {
  error_ = QString::fromUtf8(sqlite3_errmsg(handle_));
  if (error_.isEmpty()) error_ = QStringLiteral("SQLite error");
  sqlite3_finalize(st_);
  st_ = nullptr;
  return false;
}

bool RowReader::Exec(const QString& sql, const QVariantList& params, QString* error) {
  // Begin has reported only its own errors; one that arrives with the server's answer must be
  // copied to *error here.
  if (Begin(sql, params, ServerQuery::Receive::OnWait, error) && waiting_) {
    Await();
    if (error && !error_.isEmpty()) *error = error_;
  }
  return error_.isEmpty();
}

// True only means the select was started: an error in the server's answer shows up at the first
// Next(), through Ok().
bool RowReader::Start(const QString& sql, const QVariantList& params, QString* error) {
  return Begin(sql, params, ServerQuery::Receive::Meanwhile, error);
}

void RowReader::Await() const {
  if (!waiting_) return;
  // Cleared first, so each Send is waited for once. Both members are mutable because the const
  // column methods come here too.
  waiting_ = false;
  if (!server_->Wait()) error_ = server_->LastError().text();
}

bool RowReader::Begin(const QString& sql, const QVariantList& params, ServerQuery::Receive receive,
                      QString* error) {
  error_.clear();
  if (!db_.isOpen()) {
    error_ = QStringLiteral("database not open");
  } else if (pg_conn* server = ServerQuery::Handle(db_)) {
    server_ = std::make_unique<ServerQuery>(server);
    // Before the first row; the first Next() moves it to 0.
    row_ = -1;
    waiting_ = server_->Send(sql, params, ServerQuery::Results::Binary, receive);
    if (!waiting_) error_ = server_->LastError().text();
  } else if ((handle_ = SqliteHandle(db_, params))) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle_, text.constData(), static_cast<int>(text.size()), &st_,
                           nullptr) != SQLITE_OK) {
      Fail();
    } else {
      // Stops at the first failed bind, because Fail() has already finalized the statement. SQLite
      // numbers parameters from 1, so params[0] goes to position 1.
      for (int i = 0; i < params.size() && error_.isEmpty(); ++i) {
        const QVariant& v = params[i];
        int rc;
        if (v.isNull()) {
          rc = sqlite3_bind_null(st_, i + 1);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
          // Must come before the integer branch, which would also accept a double and lose the
          // fraction of 2.5.
          rc = sqlite3_bind_double(st_, i + 1, v.toDouble());
        } else if (IsNumber(v)) {
          rc = sqlite3_bind_int64(st_, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::QByteArray) {
          const QByteArray b = v.toByteArray();
          // SQLITE_TRANSIENT makes SQLite copy the bytes; b is destroyed at the end of this block,
          // before the first step.
          rc = sqlite3_bind_blob(st_, i + 1, b.constData(), static_cast<int>(b.size()),
                                 SQLITE_TRANSIENT);
        } else {
          const QByteArray t = v.toString().toUtf8();
          rc = sqlite3_bind_text(st_, i + 1, t.constData(), static_cast<int>(t.size()),
                                 SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) Fail();
      }
    }
  } else {
    // Has to be set before the query runs to take effect, and spares Qt from caching rows already
    // passed.
    query_.setForwardOnly(true);
    bool ok = query_.prepare(sql);
    if (ok) {
      for (int i = 0; i < params.size(); ++i) query_.bindValue(i, params[i]);
      ok = query_.exec();
    }
    if (!ok) error_ = query_.lastError().text();
  }
  if (error && !error_.isEmpty()) *error = error_;
  return error_.isEmpty();
}

bool RowReader::Next() {
  Await();
  if (!error_.isEmpty()) return false;
  if (handle_) {
    // Stepping a finished statement again would restart the select, so done_ keeps further calls
    // at false.
    if (!st_ || done_) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) return Fail();
    done_ = true;  // the statement stays for the column names
    return false;
  }
  if (server_) {
    // Stops one past the end: with 2 rows row_ goes 0, 1, 2 and stays at 2, however often Next()
    // is called.
    if (row_ < server_->Rows()) ++row_;
    return row_ < server_->Rows();
  }
  if (query_.next()) return true;
  // next() is false at the end as well; only a valid lastError marks a failure.
  if (query_.lastError().isValid()) error_ = query_.lastError().text();
  return false;
}

// On SQLite the prepared statement already knows its columns, so this works before the first
// Next().
int RowReader::ColumnCount() const {
  Await();
  if (server_) return server_->Columns();
  return handle_ ? (st_ ? sqlite3_column_count(st_) : 0) : query_.record().count();
}

QString RowReader::ColumnName(int i) const {
  Await();
  if (server_) return server_->ColumnName(i);
  return handle_ ? (st_ ? QString::fromUtf8(sqlite3_column_name(st_, i)) : QString())
                 : query_.record().fieldName(i);
}

// Only meaningful after Next() returned true: it neither waits for the server nor checks the row.
QVariant RowReader::Value(int i) const {
  if (server_) return server_->Value(row_, i);
  if (!handle_) return query_.value(i);
  return SqliteValue(sqlite3_column_value(st_, i));
}

// One column_value call instead of a type, a text and a length call per cell:
// each column call takes the connection's mutex, a tenth of reading a long
// list. Its value is "unprotected", which only matters to a connection shared
// between threads; each thread here opens its own.
QVariant RowReader::SqliteValue(sqlite3_value* value) {
  // This is the type of the cell, not of the column: SQLite may store a number in one row and a
  // text in the next.
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return static_cast<qlonglong>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
      return sqlite3_value_double(value);
    case SQLITE_NULL:
      return {};
    case SQLITE_BLOB: {
      const void* blob = sqlite3_value_blob(value);
      return QByteArray(static_cast<const char*>(blob), sqlite3_value_bytes(value));
    }
    default: {
      // The text is fetched before its length, because fetching may convert the cell and the
      // length must count the UTF-8 bytes.
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return QString::fromUtf8(text, sqlite3_value_bytes(value));
    }
  }
}

QVariant RowReader::ValueSharingRepeats(int i) {
  if (!handle_) return Value(i);
  sqlite3_value* value = sqlite3_column_value(st_, i);
  if (sqlite3_value_type(value) != SQLITE_TEXT) return SqliteValue(value);
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  // SQLite returns null when it runs out of memory; the compare and the copy below need a real
  // pointer.
  if (!text) return SqliteValue(value);
  const size_t bytes = static_cast<size_t>(sqlite3_value_bytes(value));
  if (lastTexts_.size() <= static_cast<size_t>(i)) lastTexts_.resize(static_cast<size_t>(i) + 1);
  LastText& last = lastTexts_[static_cast<size_t>(i)];
  // isValid tells an unused slot from a remembered empty text, as both have size 0. For the rows
  // "A", "A", "B" the second returns the first's string and the third replaces it. A NULL in
  // between leaves the slot alone.
  if (last.value.isValid() && last.utf8.size() == bytes &&
      std::memcmp(last.utf8.data(), text, bytes) == 0)
    return last.value;
  last.utf8.assign(text, bytes);
  last.value = QString::fromUtf8(text, static_cast<qsizetype>(bytes));
  return last.value;
}

bool RowReader::IsNull(int i) const {
  if (server_) return server_->IsNull(row_, i);
  return handle_ ? sqlite3_column_type(st_, i) == SQLITE_NULL : query_.value(i).isNull();
}

qlonglong RowReader::Int(int i) const {
  if (server_) return server_->Int(row_, i);
  return handle_ ? sqlite3_column_int64(st_, i) : query_.value(i).toLongLong();
}

double RowReader::Double(int i) const {
  if (server_) return server_->Double(row_, i);
  return handle_ ? sqlite3_column_double(st_, i) : query_.value(i).toDouble();
}

QByteArray RowReader::Utf8(int i) const {
  if (server_) return server_->Utf8(row_, i);
  if (!handle_) return query_.value(i).toString().toUtf8();
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  // Wraps SQLite's own buffer without copying, so a caller keeping the key beyond this row needs a
  // deep copy. A NULL cell gives an empty array.
  return QByteArray::fromRawData(text ? text : "", sqlite3_column_bytes(st_, i));
}
