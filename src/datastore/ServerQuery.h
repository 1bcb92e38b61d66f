#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <future>
#include <vector>

struct pg_conn;
struct pg_result;

// One statement on a PostgreSQL connection through libpq itself: one round
// trip, with the values sent apart from the text. QSqlQuery prepares, executes
// and deallocates a named statement (three round trips) and turns every cell
// into a QVariant through a QString; a contract's lines and a year of bookings
// pay that per row.
//
//   ServerQuery q(handle);
//   if (!q.Exec("select ID, Total from TContractDetail where MainID = ?", {id})) ...;
//   for (int row = 0; row < q.Rows(); ++row) use(q.Int(row, 0), q.Double(row, 1));
class ServerQuery {
 public:
  // The libpq connection behind db; null when db talks to another engine.
  static pg_conn* Handle(const QSqlDatabase& db);

  explicit ServerQuery(pg_conn* connection) : connection_(connection) {}
  ~ServerQuery();
  ServerQuery(const ServerQuery&) = delete;
  ServerQuery& operator=(const ServerQuery&) = delete;

  // How the cells of a select travel. The server writes each number of a
  // text result out in digits, which the reader then parses: on a year's
  // bookings, both cost more than the rows themselves. Binary sends numbers
  // as they are stored, for a select whose columns are numbers, texts and
  // bytes; one with any other kind (numeric, dates, arrays) is run again in
  // text. Only for statements that change nothing.
  enum class Results { Text, Binary };

  // Runs sql, its "?" placeholders bound in order to params. False with the
  // server's message and SQLSTATE in LastError().
  bool Exec(const QString& sql, const QVariantList& params = {}, Results results = Results::Text);
  // Exec in two halves: Send starts the statement and returns while the
  // server works on it; Wait takes its answer (what Exec returns). In between
  // the connection is busy: nothing else may run on it. Meanwhile, the answer
  // is read on a thread of its own as it comes; OnWait, by Wait.
  enum class Receive { OnWait, Meanwhile };
  bool Send(const QString& sql, const QVariantList& params, Results results, Receive receive);
  bool Wait();
  // Runs sql once for each set of values, in order, all sent before the first
  // answer is read (libpq's pipeline mode): a hundred inserts wait for the
  // server once instead of a hundred times. Stops at the first failure, whose
  // message LastError() gives; the statements after it are not run. *firstCells
  // (when given) receives the first cell of each statement's first row (the
  // ID an insert returns).
  bool ExecEach(const QString& sql, const std::vector<QVariantList>& paramSets,
                std::vector<qlonglong>* firstCells = nullptr);
  const QSqlError& LastError() const { return error_; }

  int Rows() const;
  int Columns() const;
  int AffectedRows() const;
  // As the statement (or else the schema) spells it: see Sql::ColumnSpelling.
  QString ColumnName(int column) const;

  // Integers as qlonglong, double precision and numeric as double, booleans
  // as bool, bytea as QByteArray, anything else as QString, NULL as an
  // invalid QVariant: the kinds QSqlQuery gives.
  QVariant Value(int row, int column) const;
  bool IsNull(int row, int column) const;
  qlonglong Int(int row, int column) const;  // NULL reads as 0
  double Double(int row, int column) const;  // NULL reads as 0
  // The cell's text as UTF-8 (a number as the text form writes it, bytes as
  // they are), valid while this query lives.
  QByteArray Utf8(int row, int column) const;

  // sql with its "?" placeholders numbered "$1", "$2" ... as the server wants
  // them; a "?" inside quotes is text and stays.
  static QByteArray NumberedPlaceholders(const QString& sql);

 private:
  const char* Cell(int row, int column) const;
  bool SendAs(int format);  // the statement of Send again, its cells in format
  pg_result* TakeResult();
  pg_result* Received();  // the answer to Send, read meanwhile or now
  void Drain();           // an answer still coming is read and dropped
  // A number (or a text holding one) of a binary result.
  double BinaryNumber(int row, int column) const;

  pg_conn* connection_;
  pg_result* result_ = nullptr;
  bool binary_ = false;  // the cells are in the binary form
  bool binaryAsked_ = false;
  bool pending_ = false;  // sent, its answer not yet taken
  std::future<pg_result*> received_;
  QByteArray text_;
  QVariantList params_;
  QString sql_;
  QSqlError error_;
};
