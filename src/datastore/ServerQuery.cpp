#include "datastore/ServerQuery.h"

#include <libpq-fe.h>

#include <QSqlDriver>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "datastore/SqlDialect.h"

namespace {

// The server's type numbers (pg_type) of the kinds read as numbers.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;
constexpr Oid kText = 25;
constexpr Oid kName = 19;
constexpr Oid kUnknown = 705;
constexpr Oid kBpchar = 1042;
constexpr Oid kVarchar = 1043;

// The kinds whose binary form is read here. Any other (numeric, dates,
// arrays, the catalogue's own types) is read in the text form.
bool ReadableInBinary(Oid type) {
  switch (type) {
    case kBool:
    case kBytea:
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kText:
    case kName:
    case kUnknown:
    case kBpchar:
    case kVarchar:
      return true;
    default:
      return false;
  }
}

bool IsText(Oid type) {
  return type == kText || type == kName || type == kUnknown || type == kBpchar || type == kVarchar;
}

// The binary form sends numbers in network byte order.
template <typename T>
T BigEndian(const char* cell) {
  std::make_unsigned_t<T> v = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    v = static_cast<std::make_unsigned_t<T>>((v << 8) | static_cast<unsigned char>(cell[i]));
  return static_cast<T>(v);
}

// The integer kinds' binary form; none for the other kinds.
std::optional<qint64> BinaryInteger(const char* cell, Oid type) {
  switch (type) {
    case kBool:
      return cell[0] ? 1 : 0;
    case kInt2:
      return BigEndian<qint16>(cell);
    case kInt4:
      return BigEndian<qint32>(cell);
    case kOid:
      return BigEndian<quint32>(cell);
    case kInt8:
      return BigEndian<qint64>(cell);
    default:
      return std::nullopt;
  }
}

double BinaryFloat8(const char* cell) { return std::bit_cast<double>(BigEndian<qint64>(cell)); }

// The text form writes a real in the fewest digits that give it back, which
// then reads as the double nearest those digits, not as the real widened.
double BinaryFloat4(const char* cell) {
  const float v = std::bit_cast<float>(BigEndian<qint32>(cell));
  if (!std::isfinite(v)) return v;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  double out = 0;
  std::from_chars(text, end, out);
  return out;
}

// The server writes numbers in the C locale's form, whatever the seat's.
double ParseDouble(const char* text) {
  double v = 0;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

qlonglong ParseInt(const char* text) {
  qlonglong v = 0;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

QByteArray DoubleText(double v) {
  if (std::isnan(v)) return QByteArrayLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
  return QByteArray::number(v, 'g', 17);
}

// The values in the server's text form (bytea in its binary one), each typed
// where the kind is known so that a number compares and computes as one.
struct Parameters {
  std::vector<QByteArray> texts;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  std::vector<Oid> types;

  explicit Parameters(const QVariantList& params) {
    const size_t n = static_cast<size_t>(params.size());
    texts.resize(n);
    values.assign(n, nullptr);
    lengths.assign(n, 0);
    formats.assign(n, 0);
    types.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const QVariant& v = params[static_cast<qsizetype>(i)];
      if (v.isNull()) continue;
      switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
          texts[i] = DoubleText(v.toDouble());
          types[i] = kFloat8;
          break;
        case QMetaType::Bool:  // as the embedded file stores it
          texts[i] = v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
          types[i] = kInt8;
          break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
          texts[i] = QByteArray::number(v.toLongLong());
          types[i] = kInt8;
          break;
        case QMetaType::QByteArray:
          texts[i] = v.toByteArray();
          formats[i] = 1;
          types[i] = kBytea;
          break;
        default: {
          // A server text cannot hold a NUL, and libpq would end it there.
          QString text = v.toString();
          text.replace(QChar(u'\0'), QChar(0xFFFD));
          texts[i] = text.toUtf8();
          break;
        }
      }
      values[i] = texts[i].constData();
      lengths[i] = static_cast<int>(texts[i].size());
    }
  }
};

}  // namespace

pg_conn* ServerQuery::Handle(const QSqlDatabase& db) {
  if (!db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  // Qt registers the handle under libpq's struct name.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.data());
}

ServerQuery::~ServerQuery() {
  // An answer still coming would keep the connection busy for every later
  // statement.
  Drain();
  PQclear(result_);
}

QByteArray ServerQuery::NumberedPlaceholders(const QString& sql) {
  const QByteArray in = sql.toUtf8();
  QByteArray out;
  out.reserve(in.size() + 16);
  char quote = 0;
  int n = 0;
  for (const char c : in) {
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote closes and reopens
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      out += '$';
      out += QByteArray::number(++n);
      continue;
    }
    out += c;
  }
  return out;
}

bool ServerQuery::Exec(const QString& sql, const QVariantList& params, Results results) {
  return Send(sql, params, results, Receive::OnWait) && Wait();
}

bool ServerQuery::Send(const QString& sql, const QVariantList& params, Results results,
                       Receive receive) {
  Drain();
  PQclear(result_);
  result_ = nullptr;
  binary_ = false;
  sql_ = sql;
  error_ = QSqlError();
  if (!connection_) {
    error_ = QSqlError(QStringLiteral("database not open"), {}, QSqlError::ConnectionError);
    return false;
  }
  text_ = NumberedPlaceholders(sql);
  params_ = params;
  binaryAsked_ = results == Results::Binary;
  if (!SendAs(binaryAsked_ ? 1 : 0)) {
    error_ = QSqlError(QStringLiteral("Unable to create query"),
                       QString::fromUtf8(PQerrorMessage(connection_)).trimmed(),
                       QSqlError::StatementError);
    return false;
  }
  pending_ = true;
  // The server sends what fits into the socket and then waits for it to be
  // read: reading on another thread lets it run to the end meanwhile.
  if (receive == Receive::Meanwhile)
    received_ = std::async(std::launch::async, [this] { return TakeResult(); });
  return true;
}

bool ServerQuery::SendAs(int format) {
  const Parameters p(params_);
  return PQsendQueryParams(connection_, text_.constData(), static_cast<int>(p.values.size()),
                           p.types.data(), p.values.data(), p.lengths.data(), p.formats.data(),
                           format) == 1;
}

pg_result* ServerQuery::TakeResult() {
  // One statement gives one result; libpq ends the answer with a null.
  pg_result* last = nullptr;
  while (pg_result* r = PQgetResult(connection_)) {
    PQclear(last);
    last = r;
  }
  return last;
}

pg_result* ServerQuery::Received() { return received_.valid() ? received_.get() : TakeResult(); }

void ServerQuery::Drain() {
  if (!pending_) return;
  pending_ = false;
  PQclear(Received());
}

bool ServerQuery::Wait() {
  if (!pending_) return !error_.isValid() && result_;
  pending_ = false;
  result_ = Received();
  ExecStatusType status = result_ ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
  if (binaryAsked_ && status == PGRES_TUPLES_OK) {
    binary_ = true;
    for (int c = 0; c < PQnfields(result_) && binary_; ++c)
      binary_ = ReadableInBinary(PQftype(result_, c));
    if (!binary_) {
      // A select is read again, as text: nothing of it was changed.
      PQclear(result_);
      result_ = SendAs(0) ? TakeResult() : nullptr;
      status = result_ ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
    }
  }
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
  const char* message = result_ ? PQresultErrorMessage(result_) : PQerrorMessage(connection_);
  const char* state = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
  error_ = QSqlError(QStringLiteral("Unable to create query"), QString::fromUtf8(message).trimmed(),
                     QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
  return false;
}

bool ServerQuery::ExecEach(const QString& sql, const std::vector<QVariantList>& paramSets,
                           std::vector<qlonglong>* firstCells) {
  Drain();
  PQclear(result_);
  result_ = nullptr;
  sql_ = sql;
  error_ = QSqlError();
  if (firstCells) firstCells->clear();
  if (!connection_) {
    error_ = QSqlError(QStringLiteral("database not open"), {}, QSqlError::ConnectionError);
    return false;
  }
  auto fail = [&](const pg_result* r) {
    const char* message = r ? PQresultErrorMessage(r) : PQerrorMessage(connection_);
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    error_ =
        QSqlError(QStringLiteral("Unable to create query"), QString::fromUtf8(message).trimmed(),
                  QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
  };
  const QByteArray text = NumberedPlaceholders(sql);
  // In rounds: libpq sends while the server answers into its socket, and a
  // round small enough for the answers to fit there cannot stall both.
  constexpr size_t kRound = 200;
  for (size_t first = 0; first < paramSets.size(); first += kRound) {
    std::vector<Parameters> round;
    for (size_t i = first; i < std::min(paramSets.size(), first + kRound); ++i)
      round.emplace_back(paramSets[i]);
    // Parsed once, as the unnamed statement, each value typed where the rows
    // agree on its kind (a NULL agrees with any); else the server takes the
    // column's type.
    std::vector<Oid> types(round.front().types.size(), 0);
    for (size_t k = 0; k < types.size(); ++k) {
      bool agreed = true;
      for (const Parameters& p : round) {
        if (p.types.size() != types.size()) {
          error_ = QSqlError(QStringLiteral("every set needs a value for each placeholder"), {},
                             QSqlError::StatementError);
          return false;
        }
        if (!p.values[k]) continue;
        if (types[k] == 0) types[k] = p.types[k];
        agreed = agreed && p.types[k] == types[k];
      }
      if (!agreed) types[k] = 0;
    }
    if (!PQenterPipelineMode(connection_)) {
      fail(nullptr);
      return false;
    }
    // Each statement sent (the prepare first) answers with its result and a
    // null; the round ends with the sync's own result. After a failure the
    // server skips the rest of the round.
    size_t sent = 0;
    if (PQsendPrepare(connection_, "", text.constData(), static_cast<int>(types.size()),
                      types.data())) {
      ++sent;
      for (const Parameters& p : round) {
        if (!PQsendQueryPrepared(connection_, "", static_cast<int>(p.values.size()),
                                 p.values.data(), p.lengths.data(), p.formats.data(), 0))
          break;
        ++sent;
      }
    }
    bool ok = sent == round.size() + 1;
    if (!ok) fail(nullptr);
    if (PQpipelineSync(connection_)) {
      for (size_t i = 0; i < sent; ++i) {
        while (pg_result* r = PQgetResult(connection_)) {
          const ExecStatusType status = PQresultStatus(r);
          if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            if (firstCells && ok && i > 0)
              firstCells->push_back(
                  PQntuples(r) > 0 && PQnfields(r) > 0 ? ParseInt(PQgetvalue(r, 0, 0)) : 0);
          } else if (ok) {
            ok = false;
            fail(r);
          }
          PQclear(r);
        }
        if (PQstatus(connection_) == CONNECTION_BAD) break;
      }
      while (pg_result* r = PQgetResult(connection_)) {
        const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (synced || PQstatus(connection_) == CONNECTION_BAD) break;
      }
    } else if (ok) {
      ok = false;
      fail(nullptr);
    }
    PQexitPipelineMode(connection_);
    if (!ok) return false;
  }
  return true;
}

int ServerQuery::Rows() const { return result_ ? PQntuples(result_) : 0; }

int ServerQuery::Columns() const { return result_ ? PQnfields(result_) : 0; }

int ServerQuery::AffectedRows() const { return result_ ? std::atoi(PQcmdTuples(result_)) : 0; }

QString ServerQuery::ColumnName(int column) const {
  return result_ ? Sql::ColumnSpelling(sql_, QString::fromUtf8(PQfname(result_, column)))
                 : QString();
}

const char* ServerQuery::Cell(int row, int column) const {
  if (!result_ || row < 0 || row >= PQntuples(result_) || column < 0 ||
      column >= PQnfields(result_) || PQgetisnull(result_, row, column))
    return nullptr;
  return PQgetvalue(result_, row, column);
}

bool ServerQuery::IsNull(int row, int column) const { return Cell(row, column) == nullptr; }

qlonglong ServerQuery::Int(int row, int column) const {
  const char* cell = Cell(row, column);
  if (!cell) return 0;
  if (binary_) {
    const Oid type = PQftype(result_, column);
    if (const auto v = BinaryInteger(cell, type)) return *v;
    if (type == kFloat4 || type == kFloat8)
      return static_cast<qlonglong>(BinaryNumber(row, column));
    return ParseInt(cell);
  }
  switch (PQftype(result_, column)) {
    case kFloat4:
    case kFloat8:
    case kNumeric:
      return static_cast<qlonglong>(ParseDouble(cell));
    case kBool:
      return cell[0] == 't' ? 1 : 0;
    default:
      return ParseInt(cell);
  }
}

double ServerQuery::Double(int row, int column) const {
  const char* cell = Cell(row, column);
  if (!cell) return 0;
  if (binary_) return BinaryNumber(row, column);
  if (PQftype(result_, column) == kBool) return cell[0] == 't' ? 1 : 0;
  return ParseDouble(cell);
}

QByteArray ServerQuery::Utf8(int row, int column) const {
  const char* cell = Cell(row, column);
  if (!cell) return QByteArray("");
  const Oid type = PQftype(result_, column);
  if (binary_ && !IsText(type) && type != kBytea) {
    // As the text form writes it.
    if (type == kBool) return cell[0] ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    if (type == kFloat4 || type == kFloat8) {
      char text[32];
      const double v = BinaryNumber(row, column);
      if (std::isnan(v) || std::isinf(v)) return DoubleText(v);
      const auto end = type == kFloat4
                           ? std::to_chars(text, text + sizeof text, static_cast<float>(v)).ptr
                           : std::to_chars(text, text + sizeof text, v).ptr;
      return QByteArray(text, static_cast<qsizetype>(end - text));
    }
    return QByteArray::number(Int(row, column));
  }
  return QByteArray::fromRawData(cell, PQgetlength(result_, row, column));
}

double ServerQuery::BinaryNumber(int row, int column) const {
  const char* cell = PQgetvalue(result_, row, column);
  const Oid type = PQftype(result_, column);
  if (const auto v = BinaryInteger(cell, type)) return static_cast<double>(*v);
  switch (type) {
    case kFloat4:
      return BinaryFloat4(cell);
    case kFloat8:
      return BinaryFloat8(cell);
    default:  // a text, read as the text form's number would be
      return ParseDouble(cell);
  }
}

QVariant ServerQuery::Value(int row, int column) const {
  const char* cell = Cell(row, column);
  if (!cell) return {};
  if (binary_) {
    const Oid type = PQftype(result_, column);
    const int length = PQgetlength(result_, row, column);
    switch (type) {
      case kBool:
        return cell[0] != 0;
      case kInt2:
      case kInt4:
      case kInt8:
      case kOid:
        return Int(row, column);
      case kFloat4:
      case kFloat8:
        return BinaryNumber(row, column);
      case kBytea:
        return QByteArray(cell, length);
      default:
        return QString::fromUtf8(cell, length);
    }
  }
  switch (PQftype(result_, column)) {
    case kBool:
      return cell[0] == 't';
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      return ParseInt(cell);
    case kFloat4:
    case kFloat8:
    case kNumeric:
      return ParseDouble(cell);
    case kBytea: {
      size_t length = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(cell), &length);
      const QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
      PQfreemem(bytes);
      return out;
    }
    default:
      return QString::fromUtf8(cell, PQgetlength(result_, row, column));
  }
}
