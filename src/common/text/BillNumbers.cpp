/*
 * Builds each business number as prefix, zero-padded counter and, for contracts, a suffix. The
 * callers differ in where the prefix and the day come from, but all of them take the counter from
 * GreatestCounter and add one. Nothing is reserved by reading: a number is taken only once its
 * record is stored. A save therefore calls HoldNumbering first and then one of the functions that
 * take a Database, all inside its own transaction.
 */
#include "common/text/BillNumbers.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "common/AppState.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Parameters.h"
#include "datastore/SqlDialect.h"

namespace {

// The greatest counter among the numbers of table that begin with prefix: the
// digits right after the prefix, read as a number (0 when there is none). The
// numbers are compared by that value, not as text: as text ...9999 sorts after
// ...10000, and the serial would repeat once it outgrows its width.
// nullopt when the database cannot be read.
std::optional<long long> GreatestCounter(Database& db, const char* table, const QString& prefix) {
  // Only numbers whose counter follows the prefix count: the range from
  // prefix + "0" up to prefix + ":" (the character after '9') holds exactly
  // those, and the BillID index finds them without reading the whole table.
  QSqlQuery q(db.Connection());
  // A table name cannot be bound as a value, so it is put into the text; callers pass fixed
  // literals. The prefix may come from a user's template and is bound.
  q.prepare(QStringLiteral("select BillID from %1 where BillID >= ? and BillID < ?")
                .arg(QLatin1String(table)));
  q.addBindValue(prefix + u'0');
  q.addBindValue(prefix + u':');
  if (!q.exec()) return std::nullopt;
  long long greatest = 0;
  while (q.next()) {
    const QString billId = q.value(0).toString();
    // The range follows the database's collation, which may treat characters as equal that differ
    // here; this test compares exactly.
    if (!billId.startsWith(prefix)) continue;
    qsizetype end = prefix.size();
    while (end < billId.size() && billId[end] >= u'0' && billId[end] <= u'9') ++end;
    const qsizetype digits = end - prefix.size();
    // Fifteen digits fit a long long with room for the + 1 of the callers; a longer run is passed
    // over instead of overflowing. With prefix C20240105, the number C202401050012 gives the
    // digits 0012 and so 12.
    if (digits == 0 || digits > 15) continue;
    greatest = std::max(greatest, billId.mid(prefix.size(), digits).toLongLong());
  }
  return greatest;
}

// Turns a missing database and an unreadable clock into the same nullopt, so that callers test one
// thing.
std::optional<QDate> DatabaseDate(Database* dm = Db()) {
  if (!dm) return std::nullopt;
  const QDate day = DatabaseDay(*dm);
  if (!day.isValid()) return std::nullopt;
  return day;
}

enum class DaySource { Local, Database };

// The interactive form of NextDailyBillID: it finds the day itself and reports a failure to the
// user. With 12 as the greatest serial on 2024-01-05, the letter L gives L202401050013.
QString DailyBillID(QWidget* parent, const char* table, QChar letter, DaySource source) {
  const std::optional<QDate> day =
      source == DaySource::Database ? DatabaseDate() : std::optional(Dates::CurrentDate());
  std::optional<long long> greatest;
  QString prefix;
  if (day) {
    prefix = letter + day->toString(QStringLiteral("yyyyMMdd"));
    if (Database* dm = Db()) greatest = GreatestCounter(*dm, table, prefix);
  }
  // A missing day, a missing database and a failed read all leave greatest empty, so one message
  // covers the three. A day without numbers is no failure: it yields 0 and the serial 0001.
  if (!greatest) {
    ShowError(parent, QStringLiteral("单号生成过程中，发生数据读取错误！"));
    return {};
  }
  return prefix + PadLeftZeros(QString::number(*greatest + 1), 4);
}

// Only the first occurrence is replaced; a text without the placeholder stays as it is.
void ReplaceFirst(QString& text, const QString& placeholder, const QString& value) {
  const qsizetype at = text.indexOf(placeholder);
  if (at >= 0) text.replace(at, placeholder.size(), value);
}

}  // namespace

// Worked example for the default template on 2024-01-05: "[I" is found at 15 and "I]" at 19, so
// the width is 19 - 16 + 1 = 4, the prefix C20240105 and the suffix empty.
ContractBillTemplate ParseContractBillTemplate(const QString& billTemplate, const QDate& day) {
  QString t = billTemplate.trimmed();
  if (t.isEmpty()) t = QString::fromUtf8(Parameters::kDefaultBillTemplate);
  ContractBillTemplate r;
  const qsizetype open = t.indexOf(QLatin1String("[I"));
  if (open < 0) return r;
  const qsizetype firstI = open + 1;
  const qsizetype close = t.indexOf(QLatin1String("I]"), firstI);
  if (close < 0) return r;
  r.prefix = t.left(open);
  r.prefix.remove(u'[').remove(u']');
  // YYYY must go before YY, which would otherwise replace the first half of it and leave a stray
  // YY behind.
  ReplaceFirst(r.prefix, QStringLiteral("YYYY"), day.toString(QStringLiteral("yyyy")));
  ReplaceFirst(r.prefix, QStringLiteral("YY"), day.toString(QStringLiteral("yy")));
  ReplaceFirst(r.prefix, QStringLiteral("MM"), day.toString(QStringLiteral("MM")));
  ReplaceFirst(r.prefix, QStringLiteral("DD"), day.toString(QStringLiteral("dd")));
  r.width = static_cast<int>(close - firstI + 1);
  r.suffix = t.mid(close + 2);
  r.valid = true;
  return r;
}

QString NextContractBillID(Database& db, const QString& billTemplate, const QDate& day) {
  ContractBillTemplate t = ParseContractBillTemplate(billTemplate, day);
  // Without a counter every contract of the day would get the same number.
  if (!t.valid)
    t = ParseContractBillTemplate(billTemplate.trimmed() + QStringLiteral("[IIII]"), day);
  if (!t.valid) return {};
  // The suffix plays no part in the search: contracts that share a prefix share one counter,
  // whatever follows it.
  const std::optional<long long> greatest = GreatestCounter(db, "TContract", t.prefix);
  if (!greatest) return {};
  return t.prefix + PadLeftZeros(QString::number(*greatest + 1), t.width) + t.suffix;
}

// Takes no lock, so two windows can be offered the same number until one of them is stored.
QString NewContractBillID() {
  Database* dm = Db();
  if (!dm) return {};
  return NextContractBillID(*dm, App().para.billNumberTemplate, Dates::CurrentDate());
}

// The selected value is of no interest; the statement is run for the lock that Sql::LockRows()
// adds.
bool HoldNumbering(Database& db, QString* error) {
  QSqlQuery q(db.Connection());
  return RunQuery(q, QStringLiteral("select 1 from TPara") + Sql::LockRows(), {}, error);
}

QDate DatabaseDay(Database& db) {
  QSqlQuery q(db.Connection());
  if (!q.exec(QStringLiteral("select ") + Sql::NowFn()) || !q.next()) return {};
  return Dates::ToDate(q.value(0).toDouble());
}

QString NextDailyBillID(Database& db, const char* table, QChar letter, const QDate& day) {
  // An invalid day formats as an empty text. The prefix would then be the letter alone, and
  // L202401050012 would count as serial 202401050012.
  if (!day.isValid()) return {};
  const QString prefix = letter + day.toString(QStringLiteral("yyyyMMdd"));
  const std::optional<long long> greatest = GreatestCounter(db, table, prefix);
  if (!greatest) return {};
  return prefix + PadLeftZeros(QString::number(*greatest + 1), 4);
}

QString NewReceiptBillID(QWidget* parent) {
  return DailyBillID(parent, "TContractHK", u'I', DaySource::Database);
}

// Letter, table and day source must stay those of NewReceiptBillID, or the number proposed and the
// number saved come from different series.
QString NextReceiptBillID(Database& db) {
  const std::optional<QDate> day = DatabaseDate(&db);
  if (!day) return {};
  const QString prefix = QStringLiteral("I") + day->toString(QStringLiteral("yyyyMMdd"));
  const std::optional<long long> greatest = GreatestCounter(db, "TContractHK", prefix);
  if (!greatest) return {};
  return prefix + PadLeftZeros(QString::number(*greatest + 1), 4);
}

QString NewLeaseBillID(QWidget* parent) {
  return DailyBillID(parent, "TLoan", u'L', DaySource::Local);
}

QString NewLeasePaymentBillID(QWidget* parent) {
  return DailyBillID(parent, "TLoanFK", u'P', DaySource::Database);
}

// Production orders are numbered in the table that also holds the contracts; the leading P gives
// them a series of their own as long as the contract template yields another prefix.
QString NewProductionOrderBillID(QWidget* parent) {
  return DailyBillID(parent, "TContract", u'P', DaySource::Local);
}
