#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// The widget-free half of the shared list grid: column declarations, the
// select a list runs, the rows it loaded and how values are shown.
// See docs/grid.md for how windows use it.

// What the footer row shows under a column.
enum class FooterKind {
  None,
  Text,    // a fixed text, e.g. "合计"
  Count,   // the number of shown rows in a number format, e.g. "0条"
  Sum,     // the sum of the shown rows in a number format, e.g. "0.00"
  Custom,  // a text the window computes
};

// One column as a window declares it. The setters chain:
//   GridColumn("Total", "营业额", 80).Format("0.00").FooterSum("0.00")
struct GridColumn {
  QString field;    // dataset field; for a row-number column just its name
  QString caption;  // "|" separates banded title levels: "子位置|数量"
  int width = 80;   // pixels
  // Numbers: a number format ("0.00", "0", "#,##0.00"). Day-number dates:
  // a Qt date format ("yyyy-MM-dd", "yy-MM-dd", "yyyy-MM-dd hh"); values below
  // 100 show blank.
  QString format;
  Qt::Alignment alignment = {};  // empty: numbers right, tick boxes centred, others left
  bool visible = true;
  QStringList keyList;   // lookup column: the stored keys ...
  QStringList pickList;  // ... and the text shown for each; unknown keys show blank
  bool checkBox = false;
  bool editable = false;
  bool hideRepeats = false;  // blank when equal to the value in the row above
  bool rowNumber = false;    // shows the row's position in the list (1, 2, ...)
  FooterKind footer = FooterKind::None;
  QString footerText;                 // Text: the text; Count and Sum: the number format
  std::function<QString()> footerFn;  // Custom

  GridColumn() = default;
  GridColumn(QString field, QString caption = {}, int width = 80);

  GridColumn& Format(const QString& f);
  GridColumn& Align(Qt::Alignment a);
  GridColumn& Hidden(bool hidden = true);
  GridColumn& Lookup(const QStringList& keys, const QStringList& picks);
  GridColumn& Lookup(const QStringList& picks);  // keys "0", "1", "2", ...
  GridColumn& CheckBox();
  GridColumn& Editable(bool on = true);
  GridColumn& HideRepeats();
  GridColumn& RowNumber();
  GridColumn& FooterText(const QString& text);
  GridColumn& FooterCount(const QString& numberFormat = QStringLiteral("0"));
  GridColumn& FooterSum(const QString& numberFormat = QStringLiteral("0.00"));
  GridColumn& FooterCustom(std::function<QString()> fn);

  bool IsLookup() const { return !keyList.isEmpty(); }
  bool IsDateFormat() const;
};

// A select and its bound values. List selects start from "where 1=1" and add
// one condition per active filter; typed text only ever goes into params.
struct GridQuery {
  QString sql;
  QVariantList params;

  GridQuery() = default;
  GridQuery(QString text, QVariantList values = {})
      : sql(std::move(text)), params(std::move(values)) {}
  // Appends text and the values its placeholders take.
  GridQuery& Add(const QString& text, const QVariantList& values = {});
};

// The rows a select returned, held in memory: a list is re-queried whenever
// its filters change and sorted and filtered in memory in between.
class GridDataset {
 public:
  // Runs the select; on failure returns false with the database's text in
  // *error and keeps the previous rows.
  bool Load(const QSqlDatabase& db, const GridQuery& query, QString* error = nullptr);
  // An empty dataset with these fields, for lists built in memory.
  void Reset(const QStringList& fields);

  int RowCount() const { return cells_.Rows(); }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const QStringList& Fields() const { return fields_; }
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent

  const QVariant& At(int row, int field) const { return cells_.At(row, field); }
  void Set(int row, int field, const QVariant& value) { cells_.At(row, field) = value; }
  int AppendRow(const QVariantList& valuesInFieldOrder);  // returns the new row's index
  void RemoveRow(int row);
  // Keeps the rows at these distinct indexes, in this order (filtering and
  // sorting in memory); the rows are swapped in place, nothing is copied.
  void KeepRows(const std::vector<int>& rows);

  // Row-major cells in blocks of rows: growing never moves what was read, which
  // halves the time of reading a long list.
  class Cells {
   public:
    explicit Cells(int width = 0) : width_(width) {}
    int Rows() const { return width_ ? count_ / width_ : 0; }
    void Append(QVariant&& v) {
      if (blocks_.empty() || blocks_.back().size() == static_cast<size_t>(kBlockRows * width_)) {
        blocks_.emplace_back();
        blocks_.back().reserve(static_cast<size_t>(kBlockRows * width_));
      }
      blocks_.back().push_back(std::move(v));
      ++count_;
    }
    const QVariant& At(int row, int field) const {
      return blocks_[row / kBlockRows][(row % kBlockRows) * width_ + field];
    }
    QVariant& At(int row, int field) {
      return blocks_[row / kBlockRows][(row % kBlockRows) * width_ + field];
    }
    void RemoveRow(int row);
    void SwapRows(int a, int b) {
      for (int f = 0; f < width_; ++f) At(a, f).swap(At(b, f));
    }
    void Truncate(int rows);  // drops the rows from this one on

   private:
    static constexpr int kBlockRows = 512;
    int width_;
    int count_ = 0;  // cells
    std::vector<std::vector<QVariant>> blocks_;
  };

 private:
  void SetFields(const QStringList& fields);

  QStringList fields_;
  QHash<QString, int> index_;  // lower-case name -> field
  Cells cells_;
};

// Delphi-style number formats as the list columns and footers use them:
// "0.00", "0", "#,##0.00", "0条", "合计分0次" (the digits replace the run of 0,
// #, "." and ","; text around it is kept).
QString FormatFloat(double value, const QString& format);

bool IsNumberValue(const QVariant& v);
// A value as text: whole numbers without decimals, others with up to 15 digits.
QString ValueText(const QVariant& v);
// The text a column shows for a value (lookups, dates, number formats); the
// text a cell shows apart from tick boxes, row numbers and repeated values.
QString ColumnText(const GridColumn& column, const QVariant& value);
