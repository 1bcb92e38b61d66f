/*
 * Presents a loaded dataset as a sorted and filtered table without moving the stored rows. Two
 * index lists carry the order: sorted_ holds every source row in sort order, and order_ holds
 * those that pass the filters, so shown row r is source row order_[r]. Resort builds the first
 * list and ends in Refilter, which builds the second; both depend on the column-to-field mapping
 * from BindFields, which has to run first. Cell texts are cached per column for filtering and
 * suggestions and dropped when data change, and footers are recomputed after each change of rows,
 * order or values.
 */
#include "common/grid/DataGridModel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// ---------------------------------------------------------------- columns

void DataGridModel::SetColumns(const QList<GridColumn>& columns) {
  beginResetModel();
  columns_ = columns;
  // Filters and the sort are keyed by column index, which means nothing under a new column set.
  filters_.clear();
  sortColumn_ = -1;
  BindFields();
  Resort();
  endResetModel();
  RecalcFooters();
}

void DataGridModel::AddColumn(const GridColumn& column) {
  const int at = static_cast<int>(columns_.size());
  beginInsertColumns({}, at, at);
  columns_.append(column);
  // Done inside the insert bracket, so that fieldOf_, numberCol_ and typed_ already cover the new
  // column when a view asks for its cells. Appending at the end keeps the indexes in filters_ and
  // sortColumn_ valid.
  BindFields();
  endInsertColumns();
  RecalcFooters();
}

void DataGridModel::SetColumnCaption(int column, const QString& caption) {
  columns_[column].caption = caption;
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// When several columns show the same field, the first one is returned.
int DataGridModel::ColumnIndex(const QString& field) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool DataGridModel::IsNumberColumn(int column) const { return numberCol_[column]; }

// Has to run after every change of columns_ or of the dataset's fields. Row numbers and columns
// with a non-date format count as numbers; lookups, tick boxes and dates do not. The remaining
// columns start untyped and are settled from the data by LearnTypes.
void DataGridModel::BindFields() {
  fieldOf_.assign(columns_.size(), -1);
  numberCol_.assign(columns_.size(), false);
  typed_.assign(columns_.size(), true);
  InvalidateTexts();
  for (int c = 0; c < columns_.size(); ++c) {
    const GridColumn& col = columns_[c];
    if (col.rowNumber) {
      numberCol_[c] = true;
      continue;
    }
    fieldOf_[c] = data_.FieldIndex(col.field);
    if (col.IsLookup() || col.checkBox || col.IsDateFormat()) continue;
    if (!col.format.isEmpty()) {
      numberCol_[c] = true;
      continue;
    }
    typed_[c] = false;
  }
  // Stops at the first row that leaves no column open. A column holding null, null, 5 takes three
  // rows to settle; one that is null throughout has the whole dataset scanned and keeps counting
  // as text.
  for (int r = 0; r < data_.RowCount() && LearnTypes(r);) ++r;
}

// Without a format the first value of a column tells whether it holds
// numbers. False once every column is known.
bool DataGridModel::LearnTypes(int sourceRow) {
  bool open = false;
  for (int c = 0; c < columns_.size(); ++c) {
    // A column without a field is skipped instead of reported as open, or it would force a scan of
    // all rows.
    if (typed_[c] || fieldOf_[c] < 0) continue;
    const QVariant& v = data_.At(sourceRow, fieldOf_[c]);
    if (v.isNull()) {
      open = true;
      continue;
    }
    numberCol_[c] = IsNumberValue(v);
    typed_[c] = true;
  }
  return open;
}

// ---------------------------------------------------------------- data

// Rows are replaced by removing and inserting them, not by a model reset, so
// that the view keeps the columns' widths, order and visibility.
void DataGridModel::ReplaceRows(const std::function<void()>& change) {
  if (rowCount() > 0) {
    beginRemoveRows({}, 0, rowCount() - 1);
    order_.clear();
    sorted_.clear();
    endRemoveRows();
  }
  change();
  // The new dataset may place its fields elsewhere or hold other types. The sort column and
  // filters are still set, so Resort applies them to the new rows.
  BindFields();
  Resort();
  // Resort has filled order_, but rowCount() must still be 0 when beginInsertRows is called. The
  // new order is set aside and swapped back between the begin and end calls.
  std::vector<int> shown;
  shown.swap(order_);
  if (!shown.empty()) {
    beginInsertRows({}, 0, static_cast<int>(shown.size()) - 1);
    order_.swap(shown);
    endInsertRows();
  }
  RecalcFooters();
}

void DataGridModel::SetDataset(GridDataset dataset) {
  ReplaceRows([&] {
    data_ = std::move(dataset);
    open_ = true;
  });
}

void DataGridModel::Close() {
  ReplaceRows([&] {
    data_ = GridDataset();
    open_ = false;
  });
}

QVariant DataGridModel::Value(int row, const QString& field) const {
  if (row < 0 || row >= static_cast<int>(order_.size())) return {};
  const int f = data_.FieldIndex(field);
  return f < 0 ? QVariant() : data_.At(order_[row], f);
}

// Does not sort or filter again: the row keeps its place even if the new value belongs elsewhere
// or no longer passes a filter. Changing a filter later tests the new text, but only Resort moves
// the row to its sorted place. An unknown field or a row out of range is ignored.
void DataGridModel::SetValue(int row, const QString& field, const QVariant& value) {
  const int f = data_.FieldIndex(field);
  if (f < 0 || row < 0 || row >= static_cast<int>(order_.size())) return;
  data_.Set(order_[row], f, value);
  InvalidateTexts();
  Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
  // Columns hiding repeats compare with the next row too.
  if (row + 1 < rowCount())
    Q_EMIT dataChanged(index(row + 1, 0), index(row + 1, columnCount() - 1));
  RecalcFooters();
}

// Keys are matched to fields without regard to case, and a field with no key gets a null value.
// The new row goes to the end of the shown rows whatever the sort and filters say, until the next
// Resort or Refilter.
int DataGridModel::AppendRow(const QVariantMap& values) {
  QVariantList inOrder;
  for (const QString& f : data_.Fields()) {
    QVariant v;
    for (auto it = values.begin(); it != values.end(); ++it)
      if (it.key().compare(f, Qt::CaseInsensitive) == 0) v = it.value();
    inOrder << v;
  }
  const int shown = rowCount();
  beginInsertRows({}, shown, shown);
  const int s = data_.AppendRow(inOrder);
  // The new row may bring the first value of a column that had only nulls and so decide its type.
  LearnTypes(s);
  sorted_.push_back(s);
  order_.push_back(s);
  InvalidateTexts();
  endInsertRows();
  RecalcFooters();
  return shown;
}

void DataGridModel::RemoveRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  const int s = order_[row];
  beginRemoveRows({}, row, row);
  data_.RemoveRow(s);
  // Removing a dataset row shifts the later ones down by one, so both lists drop s and renumber
  // what lies above it. With sorted_ at 2, 0, 1, removing source row 0 leaves 2, 1, which becomes
  // 1, 0.
  for (auto* list : {&sorted_, &order_}) {
    list->erase(std::remove(list->begin(), list->end(), s), list->end());
    for (int& r : *list)
      if (r > s) --r;
  }
  InvalidateTexts();
  endRemoveRows();
  RecalcFooters();
}

QString DataGridModel::SourceText(int sourceRow, int column) const {
  const GridColumn& col = columns_[column];
  const int f = fieldOf_[column];
  if (f < 0) return {};
  const QVariant& v = data_.At(sourceRow, f);
  // A tick box's text is its stored value, so that a filter can pick 1 or 0.
  return col.checkBox ? ValueText(v) : ColumnText(col, v);
}

// The texts are indexed by source row, not shown row, so sorting and filtering leave them valid;
// only changed data or columns require InvalidateTexts.
const QStringList& DataGridModel::SourceTexts(int column) const {
  auto it = texts_.find(column);
  if (it == texts_.end()) {
    QStringList texts;
    texts.reserve(data_.RowCount());
    for (int s = 0; s < data_.RowCount(); ++s) texts << SourceText(s, column);
    it = texts_.insert(column, texts);
  }
  return *it;
}

QString DataGridModel::CellText(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  if (columns_[column].rowNumber) return QString::number(row + 1);
  return SourceText(order_[row], column);
}

QString DataGridModel::ShownText(int row, int column) const {
  const GridColumn& col = columns_[column];
  // Compares stored values with the row shown above, so what is blanked depends on the current
  // order: A, A, B shows as A, blank, B. The first shown row is never blanked.
  if (col.hideRepeats && row > 0 && row < rowCount()) {
    const int f = fieldOf_[column];
    if (f >= 0 && data_.At(order_[row - 1], f) == data_.At(order_[row], f)) return {};
  }
  return col.checkBox ? QString() : CellText(row, column);
}

// ---------------------------------------------------------------- order

void DataGridModel::Reorder(const std::function<void()>& change) {
  // Announced before the persistent indexes are read, because views may create some in response to
  // this signal. Their source rows are noted now, as order_ is about to change.
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<int> sources;
  sources.reserve(before.size());
  for (const QModelIndex& i : before) sources.push_back(order_[i.row()]);
  change();
  // The inverse of order_: source row to shown row, with -1 for rows filtered out. If order_ goes
  // from 0, 1, 2 to 2, 0, an index on source row 2 moves to shown row 0 and one on source row 1
  // becomes invalid.
  std::vector<int> shownAt(data_.RowCount(), -1);
  for (int r = 0; r < static_cast<int>(order_.size()); ++r) shownAt[order_[r]] = r;
  QModelIndexList after;
  after.reserve(before.size());
  for (int i = 0; i < before.size(); ++i) {
    const int r = shownAt[sources[i]];
    after << (r < 0 ? QModelIndex() : index(r, before[i].column()));
  }
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  RecalcFooters();
}

void DataGridModel::sort(int column, Qt::SortOrder order) {
  // Row-number columns and columns whose field is absent cannot be sorted; the previous sort then
  // stays in force.
  if (column < 0 || column >= columns_.size() || fieldOf_[column] < 0) return;
  sortColumn_ = column;
  sortOrder_ = order;
  Reorder([this] { Resort(); });
}

void DataGridModel::Resort() {
  const int n = data_.RowCount();
  sorted_.resize(n);
  // Starting from dataset order each time makes equal rows keep their loaded order, independent of
  // earlier sorts.
  for (int i = 0; i < n; ++i) sorted_[i] = i;
  const int f = sortColumn_ >= 0 && sortColumn_ < columns_.size() ? fieldOf_[sortColumn_] : -1;
  if (f >= 0 && n > 1) {
    // Keys first: empty < numbers < texts; texts in the order of the Chinese
    // locale (pinyin), compared through precomputed collation keys.
    std::vector<int> kind(n);
    std::vector<double> num(n, 0.0);
    std::vector<QCollatorSortKey> text;
    // Sort keys have no default constructor, so text is a dense list and textAt points into it.
    // Values "b", 3, null give kind 2, 1, 0 and textAt 0, -1, -1, and sort ascending as null, 3,
    // "b".
    std::vector<int> textAt(n, -1);
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    // Digits inside texts compare as numbers, so "A9" comes before "A10".
    collator.setNumericMode(true);
    for (int i = 0; i < n; ++i) {
      const QVariant& v = data_.At(i, f);
      if (v.isNull()) {
        kind[i] = 0;
      } else if (IsNumberValue(v)) {
        kind[i] = 1;
        num[i] = v.toDouble();
      } else {
        kind[i] = 2;
        textAt[i] = static_cast<int>(text.size());
        text.push_back(collator.sortKey(v.toString()));
      }
    }
    auto less = [&](int a, int b) {
      if (kind[a] != kind[b]) return kind[a] < kind[b];
      if (kind[a] == 1) return num[a] < num[b];
      if (kind[a] == 2) return text[textAt[a]].compare(text[textAt[b]]) < 0;
      return false;
    };
    // Descending swaps the arguments instead of reversing the result, so that ties keep dataset
    // order in both directions. Empty values then come last.
    if (sortOrder_ == Qt::AscendingOrder)
      std::stable_sort(sorted_.begin(), sorted_.end(), less);
    else
      std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) { return less(b, a); });
  }
  Refilter();
}

// A row is shown when its text contains the typed text in every filtered column, ignoring case.
// Filters on columns without a field are skipped and hide nothing. Walking sorted_ in order means
// the result needs no sort of its own.
void DataGridModel::Refilter() {
  if (filters_.isEmpty()) {
    order_ = sorted_;
    return;
  }
  std::vector<std::pair<const QStringList*, QString>> tests;
  for (auto it = filters_.begin(); it != filters_.end(); ++it)
    if (it.key() < columns_.size() && fieldOf_[it.key()] >= 0)
      tests.emplace_back(&SourceTexts(it.key()), it.value());
  order_.clear();
  for (int s : sorted_) {
    bool pass = true;
    for (const auto& [texts, typed] : tests)
      if (!(*texts)[s].contains(typed, Qt::CaseInsensitive)) {
        pass = false;
        break;
      }
    if (pass) order_.push_back(s);
  }
}

void DataGridModel::SetFilter(int column, const QString& text) {
  // A column without a filter reads as empty text, so clearing it again also ends here without
  // disturbing the view.
  if (filters_.value(column) == text) return;
  Reorder([&] {
    if (text.isEmpty())
      filters_.remove(column);
    else
      filters_.insert(column, text);
    Refilter();
  });
}

void DataGridModel::ClearFilters() {
  if (filters_.isEmpty()) return;
  Reorder([this] {
    filters_.clear();
    Refilter();
  });
}

QStringList DataGridModel::DistinctTexts(int column) const {
  if (column < 0 || column >= columns_.size() || fieldOf_[column] < 0) return {};
  // Works on a copy, because the cached list must stay aligned with the source rows. Sorting has
  // to precede unique, which drops only adjacent duplicates.
  QStringList texts = SourceTexts(column);
  texts.removeAll(QString());
  texts.sort();
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

// ---------------------------------------------------------------- footers

bool DataGridModel::HasFooters() const {
  for (const GridColumn& c : columns_)
    if (c.footer != FooterKind::None) return true;
  return false;
}

double DataGridModel::Sum(const QString& field) const {
  const int f = data_.FieldIndex(field);
  if (f < 0) return 0;
  double sum = 0;
  // Values that are null or do not convert count as 0.
  for (int s : order_) sum += data_.At(s, f).toDouble();
  return sum;
}

// A custom footer function runs in here and must not change the model: SetValue, for instance,
// ends in this method and would call the function again without end.
void DataGridModel::RecalcFooters() {
  footers_.clear();
  for (int c = 0; c < columns_.size(); ++c) {
    const GridColumn& col = columns_[c];
    switch (col.footer) {
      case FooterKind::None:
        break;
      case FooterKind::Text:
        footers_.insert(c, col.footerText);
        break;
      case FooterKind::Count:
        footers_.insert(c, FormatFloat(rowCount(), col.footerText));
        break;
      case FooterKind::Sum:
        footers_.insert(c, FormatFloat(fieldOf_[c] < 0 ? 0 : Sum(col.field), col.footerText));
        break;
      case FooterKind::Custom:
        footers_.insert(c, col.footerFn ? col.footerFn() : QString());
        break;
    }
  }
  Q_EMIT FootersChanged();
}

// ---------------------------------------------------------------- Qt model

int DataGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row();
  const int c = index.column();
  const GridColumn& col = columns_[c];
  switch (role) {
    case Qt::DisplayRole:
      return ShownText(row, c);
    case Qt::EditRole:
      if (col.rowNumber) return row + 1;
      return fieldOf_[c] < 0 ? QVariant() : data_.At(order_[row], fieldOf_[c]);
    case Qt::CheckStateRole:
      if (!col.checkBox || fieldOf_[c] < 0) return {};
      return data_.At(order_[row], fieldOf_[c]).toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      // An alignment set on the column wins over the defaults, which centre tick boxes, put
      // numbers right and everything else left.
      if (col.alignment) return static_cast<int>(col.alignment);
      if (col.checkBox) return static_cast<int>(Qt::AlignCenter);
      return static_cast<int>((numberCol_[c] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (rowColors_) {
        const QColor bg = rowColors_(row).background;
        if (bg.isValid()) return bg;
      }
      return {};
    case Qt::ForegroundRole:
      if (rowColors_) {
        const QColor fg = rowColors_(row).text;
        if (fg.isValid()) return fg;
      }
      return {};
    default:
      return {};
  }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < columns_.size())
    return columns_[section].caption;
  return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!index.isValid()) return f;
  const GridColumn& col = columns_[index.column()];
  // A tick box is made checkable but not editable, so the user toggles it without a text editor
  // opening. Columns without a field stay read-only even when marked editable.
  if (col.editable && fieldOf_[index.column()] >= 0)
    f |= col.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  return f;
}

// Converts the input, stores it, then asks the edit handler, which may refuse. In a number column
// " 12 " is stored as 12 and blank text as 0, while text that does not parse is rejected before
// anything is stored. Any tick state other than fully checked is stored as 0.
bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  const int row = index.row();
  const int c = index.column();
  const GridColumn& col = columns_[c];
  QVariant stored;
  if (col.checkBox) {
    if (role != Qt::CheckStateRole) return false;
    stored = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked ? 1 : 0;
  } else {
    if (role != Qt::EditRole) return false;
    if (numberCol_[c] && !IsNumberValue(value)) {
      const QString text = value.toString().trimmed();
      bool ok = true;
      stored = text.isEmpty() ? 0.0 : text.toDouble(&ok);
      if (!ok) return false;
    } else {
      stored = value;
    }
  }
  const int f = fieldOf_[c];
  // Copied, not referenced, since SetValue overwrites the stored value and a refusal needs the old
  // one back.
  const QVariant old = data_.At(order_[row], f);
  SetValue(row, col.field, stored);
  if (edit_ && !edit_(row, col.field, stored)) {
    SetValue(row, col.field, old);
    return false;
  }
  return true;
}
