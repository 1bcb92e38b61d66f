/*
 * Holds the data side of the grids: column declarations, query text with its values, the loaded
 * cells, and the conversion of a value to display text. Load chooses between a direct SQLite
 * reader and a QSqlQuery reader; both append cells row by row, field by field, and the dataset
 * takes over the result when the whole read has succeeded. For display, ColumnText tries a lookup
 * first, then a date format, then a number pattern, and falls back to the plain text of the value.
 */
#include "common/DataGridData.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "datastore/Dates.h"

GridColumn::GridColumn(QString f, QString c, int w)
    : field(std::move(f)), caption(std::move(c)), width(w) {
  if (caption.isEmpty()) caption = field;
}

// This and the following setters return the column itself, so that a declaration can be chained in
// one expression.
GridColumn& GridColumn::Format(const QString& f) {
  format = f;
  return *this;
}
GridColumn& GridColumn::Align(Qt::Alignment a) {
  alignment = a;
  return *this;
}
GridColumn& GridColumn::Hidden(bool hidden) {
  visible = !hidden;
  return *this;
}
GridColumn& GridColumn::Lookup(const QStringList& keys, const QStringList& picks) {
  keyList = keys;
  pickList = picks;
  return *this;
}
// The keys become "0", "1", "2" and so on, so a stored number picks by position: with the picks A,
// B, C the value 2 shows C.
GridColumn& GridColumn::Lookup(const QStringList& picks) {
  QStringList keys;
  for (int i = 0; i < picks.size(); ++i) keys << QString::number(i);
  return Lookup(keys, picks);
}
GridColumn& GridColumn::CheckBox() {
  checkBox = true;
  return *this;
}
GridColumn& GridColumn::Editable(bool on) {
  editable = on;
  return *this;
}
GridColumn& GridColumn::HideRepeats() {
  hideRepeats = true;
  return *this;
}
GridColumn& GridColumn::RowNumber() {
  rowNumber = true;
  return *this;
}
GridColumn& GridColumn::FooterText(const QString& text) {
  footer = FooterKind::Text;
  footerText = text;
  return *this;
}
GridColumn& GridColumn::FooterCount(const QString& numberFormat) {
  footer = FooterKind::Count;
  // For Count and Sum footerText holds the number format, not a text to show.
  footerText = numberFormat;
  return *this;
}
GridColumn& GridColumn::FooterSum(const QString& numberFormat) {
  footer = FooterKind::Sum;
  footerText = numberFormat;
  return *this;
}
GridColumn& GridColumn::FooterCustom(std::function<QString()> fn) {
  footer = FooterKind::Custom;
  footerFn = std::move(fn);
  return *this;
}

// A format needs a year to count as a date format; "MM-dd" alone would be handled as a number
// pattern.
bool GridColumn::IsDateFormat() const { return format.contains(QLatin1String("yy")); }

// Text and values are added together because the values are bound by position: they must come in
// the order of their placeholders.
GridQuery& GridQuery::Add(const QString& text, const QVariantList& values) {
  sql += text;
  params += values;
  return *this;
}

// ---------------------------------------------------------------------------

void GridDataset::SetFields(const QStringList& fields) {
  fields_ = fields;
  index_.clear();
  // Runs backwards because insert replaces an entry with the same key, so the lowest index is
  // written last.
  for (int i = static_cast<int>(fields.size()) - 1; i >= 0; --i)
    index_.insert(fields[i].toLower(), i);  // the first of equal names wins
}

void GridDataset::Reset(const QStringList& fields) {
  SetFields(fields);
  cells_ = Cells(FieldCount());
}

// Ignores case; gives -1 for an unknown field.
int GridDataset::FieldIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

namespace {

// Lists read up to tens of thousands of rows; going through QSqlQuery costs
// twice the time of reading SQLite directly, so SQLite connections are read
// with the library itself. Null means "not SQLite" or a value kind this
// reader does not bind (the caller then uses QSqlQuery).
sqlite3* SqliteHandle(const QSqlDatabase& db, const QVariantList& params) {
  // The driver hands out its native handle inside a QVariant; the type name tells whether it is an
  // SQLite connection.
  const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  for (const QVariant& v : params)
    if (!v.isNull() && !IsNumberValue(v) && v.typeId() != QMetaType::QString &&
        v.typeId() != QMetaType::QByteArray)
      return nullptr;
  // data() points at the pointer stored in the variant, hence the extra level of indirection.
  return *static_cast<sqlite3* const*>(h.data());
}

bool LoadSqlite(sqlite3* db, const GridQuery& query, QStringList* fields, GridDataset::Cells* cells,
                QString* error) {
  // Starts as null so that fail() also works when preparing fails: finalizing a null statement
  // does nothing.
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = query.sql.toUtf8();
  auto fail = [&] {
    // The message is copied before the statement is finalized, since it belongs to the
    // connection's latest call.
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return false;
  };
  if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) !=
      SQLITE_OK)
    return fail();
  for (int i = 0; i < query.params.size(); ++i) {
    const QVariant& v = query.params[i];
    int rc;
    if (v.isNull()) {
      // SQLite counts parameters from 1, the list from 0.
      rc = sqlite3_bind_null(st, i + 1);
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
      rc = sqlite3_bind_double(st, i + 1, v.toDouble());
    } else if (IsNumberValue(v)) {
      rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
    } else if (v.typeId() == QMetaType::QByteArray) {
      const QByteArray b = v.toByteArray();
      // SQLITE_TRANSIENT makes SQLite take its own copy; the local byte array is gone at the end
      // of this branch. The text branch needs it for the same reason.
      rc =
          sqlite3_bind_blob(st, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    } else {
      const QByteArray t = v.toString().toUtf8();
      rc =
          sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return fail();
  }
  const int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) *fields << QString::fromUtf8(sqlite3_column_name(st, i));
  *cells = GridDataset::Cells(n);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Each case appends exactly one cell, also for null. A skipped cell would shift everything
    // after it into the wrong field.
    for (int i = 0; i < n; ++i) switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
          cells->Append(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
          break;
        case SQLITE_FLOAT:
          cells->Append(sqlite3_column_double(st, i));
          break;
        case SQLITE_NULL:
          cells->Append({});
          break;
        case SQLITE_BLOB:
          // Copied into a QByteArray because SQLite's buffer is valid only until the next step.
          cells->Append(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                   sqlite3_column_bytes(st, i)));
          break;
        default:
          cells->Append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
      }
  }
  // The loop ends on any result other than a row; SQLITE_DONE alone means that the rows are
  // complete.
  if (rc != SQLITE_DONE) return fail();
  sqlite3_finalize(st);
  return true;
}

bool LoadQuery(const QSqlDatabase& db, const GridQuery& query, QStringList* fields,
               GridDataset::Cells* cells, QString* error) {
  QSqlQuery q(db);
  // The rows are read once from top to bottom, so the driver need not keep them for going back.
  q.setForwardOnly(true);
  bool ok = q.prepare(query.sql);
  if (ok) {
    for (int i = 0; i < query.params.size(); ++i) q.bindValue(i, query.params[i]);
    ok = q.exec();
  }
  if (!ok) {
    if (error) *error = q.lastError().text();
    return false;
  }
  const QSqlRecord rec = q.record();
  const int n = rec.count();
  for (int i = 0; i < n; ++i) *fields << rec.fieldName(i);
  *cells = GridDataset::Cells(n);
  while (q.next())
    for (int i = 0; i < n; ++i) cells->Append(q.value(i));
  // next() returns false at the end as well as on an error, so the error has to be asked for
  // separately.
  if (q.lastError().isValid()) {
    if (error) *error = q.lastError().text();
    return false;
  }
  return true;
}

}  // namespace

// Reads into local variables first: a failed load leaves the previous fields and cells untouched.
bool GridDataset::Load(const QSqlDatabase& db, const GridQuery& query, QString* error) {
  QStringList fields;
  Cells cells;
  if (!db.isOpen()) {
    if (error) *error = QStringLiteral("database not open");
    return false;
  }
  sqlite3* handle = SqliteHandle(db, query.params);
  const bool ok = handle ? LoadSqlite(handle, query, &fields, &cells, error)
                         : LoadQuery(db, query, &fields, &cells, error);
  if (!ok) return false;
  SetFields(fields);
  cells_ = std::move(cells);
  return true;
}

// Values are taken in field order. Missing ones become null and surplus ones are dropped, so the
// row has the full width. Returns the new row's index.
int GridDataset::AppendRow(const QVariantList& values) {
  for (int i = 0; i < FieldCount(); ++i)
    cells_.Append(i < values.size() ? QVariant(values[i]) : QVariant());
  return RowCount() - 1;
}

void GridDataset::RemoveRow(int row) {
  if (row >= 0 && row < RowCount()) cells_.RemoveRow(row);
}

void GridDataset::Cells::RemoveRow(int row) {
  // Lists that remove rows are short: the rows below move up one by one.
  const int rows = Rows();
  // Swapping carries the removed row down to the end: with rows 0 to 4 and row 1 removed, rows 2
  // to 4 move up and the old row 1 is last, where it is cut off. The caller has checked the range.
  for (int r = row; r + 1 < rows; ++r)
    for (int f = 0; f < width_; ++f) std::swap(At(r, f), At(r + 1, f));
  QList<QVariant>& last = blocks_.back();
  last.resize(last.size() - width_);
  // An empty block must not remain, because the next removal takes its cells from the last block.
  if (last.isEmpty()) blocks_.pop_back();
  count_ -= width_;
}

// ---------------------------------------------------------------------------

namespace {

// The span of the number pattern: from the first 0 or # to the last, with the
// "." and "," between them.
struct NumberPattern {
  QString prefix, suffix;
  int minInt = 0, minDec = 0, maxDec = 0;
  bool grouping = false;
  bool hasDigits = false;
};

QString Unquote(QString s) {
  s.remove(u'"');
  s.remove(u'\'');
  return s;
}

// Splits a format into prefix, number places and suffix. "#,##0.0# kg" gives grouping, minInt 1,
// minDec 1, maxDec 2 and the suffix " kg".
NumberPattern ParsePattern(const QString& format) {
  NumberPattern p;
  int first = -1, last = -1;
  for (int i = 0; i < format.size(); ++i)
    if (format[i] == u'0' || format[i] == u'#') {
      if (first < 0) first = i;
      last = i;
    }
  // Without a digit place the whole format is fixed text, and FormatFloat returns it whatever the
  // value is.
  if (first < 0) {
    p.prefix = Unquote(format);
    return p;
  }
  p.hasDigits = true;
  p.prefix = Unquote(format.left(first));
  p.suffix = Unquote(format.mid(last + 1));
  const QString body = format.mid(first, last - first + 1);
  const int dot = body.indexOf(u'.');
  const QString intPart = dot < 0 ? body : body.left(dot);
  const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
  p.grouping = intPart.contains(u',');
  p.minInt = static_cast<int>(intPart.count(u'0'));
  p.minDec = static_cast<int>(decPart.count(u'0'));
  p.maxDec = p.minDec + static_cast<int>(decPart.count(u'#'));
  return p;
}

}  // namespace

QString FormatFloat(double value, const QString& format) {
  if (format.isEmpty()) return ValueText(value);
  const NumberPattern p = ParsePattern(format);
  if (!p.hasDigits) return p.prefix;
  const bool negative = value < 0;
  // Rounds to the most decimals allowed; the steps below then trim. With "#,##0.0#" the value
  // 1234.5 goes from "1234.50" to "1234.5" and ends as "1,234.5".
  QString digits = QString::number(std::fabs(value), 'f', p.maxDec);
  // Drop optional decimals (#) that are zero.
  if (p.maxDec > p.minDec) {
    int keep = static_cast<int>(digits.size());
    const int dot = digits.indexOf(u'.');
    // The point and the required decimals stay. For "5.00" under "0.##" minKeep is 2, which leaves
    // "5."; the next step then removes the point.
    const int minKeep = dot + 1 + p.minDec;
    while (keep > minKeep && digits[keep - 1] == u'0') --keep;
    if (keep == dot + 1) keep = dot;  // no decimals left: no point either
    digits.truncate(keep);
  }
  const int dot = digits.indexOf(u'.');
  QString intDigits = dot < 0 ? digits : digits.left(dot);
  const QString decimals = dot < 0 ? QString() : digits.mid(dot);
  // A pattern without a 0 before the point shows no leading zero: 0.5 under "#.00" gives ".50".
  if (intDigits == QLatin1String("0") && p.minInt == 0) intDigits.clear();
  while (intDigits.size() < p.minInt) intDigits.prepend(u'0');
  // Works from the right so that earlier commas do not move later positions: "1234567" becomes
  // "1234,567", then "1,234,567".
  if (p.grouping)
    for (int i = static_cast<int>(intDigits.size()) - 3; i > 0; i -= 3) intDigits.insert(i, u',');
  QString number = intDigits + decimals;
  // No "-0.00": the sign only when a digit other than 0 is shown.
  bool nonZero = false;
  for (QChar c : number)
    if (c.isDigit() && c != u'0') nonZero = true;
  if (negative && nonZero) number.prepend(u'-');
  // The sign is already part of the number, so it follows the prefix: -5 under "$0" gives "$-5".
  return p.prefix + number + p.suffix;
}

bool IsNumberValue(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

QString ValueText(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
    const double d = v.toDouble();
    // Whole doubles lose their fraction, so 3.0 reads "3" and matches the lookup key "3". Above
    // the limit the general form below is used.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
      return QString::number(static_cast<qint64>(d));
    // 15 digits hide binary rounding: 0.1 + 0.2 reads "0.3".
    return QString::number(d, 'g', 15);
  }
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return v.toString();
}

QString ColumnText(const GridColumn& column, const QVariant& value) {
  // Comes before the null test: a null value has empty text and can match an empty key. A value
  // without a key or pick shows nothing.
  if (column.IsLookup()) {
    const int i = static_cast<int>(column.keyList.indexOf(ValueText(value)));
    return i >= 0 && i < column.pickList.size() ? column.pickList[i] : QString();
  }
  if (value.isNull()) return {};
  if (column.format.isEmpty()) return ValueText(value);
  bool ok = false;
  const double d = value.toDouble(&ok);
  // Text that is not a number is shown as it is, even in a column with a format.
  if (!ok) return ValueText(value);
  if (column.IsDateFormat()) {
    if (!Dates::IsSet(d)) return {};
    return Dates::ToDateTime(d).toString(column.format);
  }
  return FormatFloat(d, column.format);
}
