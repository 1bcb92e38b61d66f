/*
 * Turns raw select results into the rows and texts a list shows, without touching a widget. A
 * chained column declaration holds the format, lookup and footer settings that the text functions
 * read later. Rows are loaded cell by cell into blocks, then cut, reordered or extended in place;
 * the stored values stay raw, and text is made only on request. For that text, lookups come first,
 * then dates, then number patterns, with the plain value text as the fallback.
 */
#include "common/grid/DataGridData.h"

#include <cmath>

#include "datastore/Dates.h"
#include "datastore/RowReader.h"

GridColumn::GridColumn(QString f, QString c, int w)
    : field(std::move(f)), caption(std::move(c)), width(w) {
  if (caption.isEmpty()) caption = field;
}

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
// The keys are the positions as text, and ColumnText compares them with ValueText of the stored
// value, so a stored 2 or 2.0 both find "2" and show the third pick.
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

// The lower-case "yy" alone decides between date and number, so a number format must not contain
// it in its surrounding text.
bool GridColumn::IsDateFormat() const { return format.contains(QLatin1String("yy")); }

// The text is joined without a separator, so each piece brings its own leading space. Values are
// appended in the same order as the text, which keeps them in step with the placeholders.
GridQuery& GridQuery::Add(const QString& text, const QVariantList& values) {
  sql += text;
  params += values;
  return *this;
}

// ---------------------------------------------------------------------------

void GridDataset::SetFields(const QStringList& fields) {
  fields_ = fields;
  index_.clear();
  for (int i = static_cast<int>(fields.size()) - 1; i >= 0; --i)
    index_.insert(fields[i].toLower(), i);  // the first of equal names wins
}

void GridDataset::Reset(const QStringList& fields) {
  SetFields(fields);
  cells_ = Cells(FieldCount());
}

int GridDataset::FieldIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

// Names and cells are collected in locals and put in place only after the last check, so a select
// that breaks off halfway leaves the old rows and field index intact.
bool GridDataset::Load(const QSqlDatabase& db, const GridQuery& query, QString* error) {
  RowReader r(db);
  if (!r.Exec(query.sql, query.params, error)) return false;
  const int n = r.ColumnCount();
  QStringList fields;
  for (int i = 0; i < n; ++i) fields << r.ColumnName(i);
  Cells cells(n);
  while (r.Next())
    for (int i = 0; i < n; ++i) cells.Append(r.ValueSharingRepeats(i));
  // The loop also ends when reading fails, so running out of rows is not yet success.
  if (!r.Ok()) {
    if (error) *error = r.Error();
    return false;
  }
  SetFields(fields);
  cells_ = std::move(cells);
  return true;
}

// Missing values become nulls and surplus ones are ignored. Exactly one cell per field must be
// appended, since the row count and every cell position are computed from the width.
int GridDataset::AppendRow(const QVariantList& values) {
  for (int i = 0; i < FieldCount(); ++i)
    cells_.Append(i < values.size() ? QVariant(values[i]) : QVariant());
  return RowCount() - 1;
}

void GridDataset::RemoveRow(int row) {
  if (row >= 0 && row < RowCount()) cells_.RemoveRow(row);
}

// For three rows and the wanted order {2, 0}, the first step swaps rows 2 and 0, giving 2, 1, 0.
// Row 0 now sits at position 2, which where[] knows, so the second step swaps positions 2 and 1,
// giving 2, 0, 1. Truncating to two rows leaves 2, 0. A repeated index would pull an already
// placed row out of its position.
void GridDataset::KeepRows(const std::vector<int>& rows) {
  // Row p holds the original row who[p]; where[] is the inverse.
  const int count = RowCount();
  std::vector<int> who(static_cast<size_t>(count));
  std::vector<int> where(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) who[r] = where[r] = r;
  int target = 0;
  for (const int r : rows) {
    const int p = where[r];
    if (p != target) {
      cells_.SwapRows(p, target);
      std::swap(who[p], who[target]);
      where[who[p]] = p;
      where[who[target]] = target;
    }
    ++target;
  }
  cells_.Truncate(target);
}

void GridDataset::Cells::Truncate(int rows) {
  if (rows >= Rows()) return;
  count_ = rows * width_;
  // Rounds up to whole blocks: keeping 600 rows needs (600 + 511) / 512 = 2 blocks, and the last
  // one is cut to 88 rows of cells. Zero rows leave no block at all.
  const size_t keepBlocks = (static_cast<size_t>(rows) + kBlockRows - 1) / kBlockRows;
  blocks_.resize(keepBlocks);
  if (!blocks_.empty())
    blocks_.back().resize(
        static_cast<size_t>(count_ - (static_cast<int>(keepBlocks) - 1) * kBlockRows * width_));
}

// The row must exist; GridDataset::RemoveRow checks that. Swapping carries the removed row to the
// bottom, where its cells are cut off.
void GridDataset::Cells::RemoveRow(int row) {
  // Lists that remove rows are short: the rows below move up one by one.
  const int rows = Rows();
  for (int r = row; r + 1 < rows; ++r)
    for (int f = 0; f < width_; ++f) std::swap(At(r, f), At(r + 1, f));
  std::vector<QVariant>& last = blocks_.back();
  last.resize(last.size() - width_);
  // An empty last block must not stay, because the next removal takes its cells from the last
  // block.
  if (last.empty()) blocks_.pop_back();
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

// "#,##0.00" gives grouping, one required integer digit and two required decimals; "0.0#" gives
// one required decimal and at most two.
NumberPattern ParsePattern(const QString& format) {
  NumberPattern p;
  int first = -1, last = -1;
  for (int i = 0; i < format.size(); ++i)
    if (format[i] == u'0' || format[i] == u'#') {
      if (first < 0) first = i;
      last = i;
    }
  // Without a digit place the whole format is fixed text, and FormatFloat returns it whatever the
  // value.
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
  // Rounds to the most decimals allowed; the sign is left off so that padding and grouping see
  // digits only.
  QString digits = QString::number(std::fabs(value), 'f', p.maxDec);
  // Drop optional decimals (#) that are zero.
  if (p.maxDec > p.minDec) {
    // With "0.0#", 2.5 arrives as "2.50" and stops at "2.5"; with "0.##", 3 arrives as "3.00" and
    // loses its point too, giving "3". A point is certain to be there, as at least one decimal is
    // optional here.
    int keep = static_cast<int>(digits.size());
    const int dot = digits.indexOf(u'.');
    const int minKeep = dot + 1 + p.minDec;
    while (keep > minKeep && digits[keep - 1] == u'0') --keep;
    if (keep == dot + 1) keep = dot;  // no decimals left: no point either
    digits.truncate(keep);
  }
  const int dot = digits.indexOf(u'.');
  QString intDigits = dot < 0 ? digits : digits.left(dot);
  const QString decimals = dot < 0 ? QString() : digits.mid(dot);
  // A pattern with no 0 before the point shows no leading zero: 0.5 with "#.00" becomes ".50".
  if (intDigits == QLatin1String("0") && p.minInt == 0) intDigits.clear();
  while (intDigits.size() < p.minInt) intDigits.prepend(u'0');
  // Working from the right keeps the remaining positions valid after each insert: 1234567 becomes
  // 1234,567 and then 1,234,567.
  if (p.grouping)
    for (int i = static_cast<int>(intDigits.size()) - 3; i > 0; i -= 3) intDigits.insert(i, u',');
  QString number = intDigits + decimals;
  // No "-0.00": the sign only when a digit other than 0 is shown.
  bool nonZero = false;
  for (QChar c : number)
    if (c.isDigit() && c != u'0') nonZero = true;
  if (negative && nonZero) number.prepend(u'-');
  return p.prefix + number + p.suffix;
}

// Judges the type alone: text that reads as a number does not count, while a bool does.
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
    // The finite and size checks come before the cast to qint64, which is undefined for values out
    // of its range.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
      return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
  }
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return v.toString();
}

QString ColumnText(const GridColumn& column, const QVariant& value) {
  // Lookups come before the null check, so a null is searched in the key list too. A key without a
  // matching pick shows blank.
  if (column.IsLookup()) {
    const int i = static_cast<int>(column.keyList.indexOf(ValueText(value)));
    return i >= 0 && i < column.pickList.size() ? column.pickList[i] : QString();
  }
  if (value.isNull()) return {};
  if (column.format.isEmpty()) return ValueText(value);
  bool ok = false;
  const double d = value.toDouble(&ok);
  // Text that is no number is shown unchanged despite the format, while numeric text is formatted
  // like a number.
  if (!ok) return ValueText(value);
  if (column.IsDateFormat()) {
    if (!Dates::IsSet(d)) return {};
    return Dates::ToDateTime(d).toString(column.format);
  }
  return FormatFloat(d, column.format);
}
