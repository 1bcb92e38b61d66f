#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <functional>
#include <vector>

#include "common/grid/DataGridData.h"

// Colours of one row; an invalid colour keeps the grid's own.
struct GridRowColors {
  QColor background;
  QColor text;
};

// The model behind DataGrid: the loaded rows, their order after the title sort
// and the title filters, and the footer texts. Model rows are the rows as
// shown (sorted, filtered); "source rows" are the dataset's own. Windows use
// DataGrid's functions, not this class.
class DataGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using RowColorsFn = std::function<GridRowColors(int row)>;
  // After the user changed an editable cell (the new value is already stored).
  // False puts the old value back.
  using EditFn = std::function<bool(int row, const QString& field, const QVariant& value)>;

  explicit DataGridModel(QObject* parent = nullptr);

  // Columns
  void SetColumns(const QList<GridColumn>& columns);
  void AddColumn(const GridColumn& column);
  const QList<GridColumn>& Columns() const { return columns_; }
  const GridColumn& Column(int column) const { return columns_[column]; }
  void SetColumnCaption(int column, const QString& caption);
  void SetColumnVisible(int column, bool visible) { columns_[column].visible = visible; }
  void SetColumnWidth(int column, int width) { columns_[column].width = width; }
  int ColumnIndex(const QString& field) const;  // case-insensitive; -1 when absent
  bool IsNumberColumn(int column) const;

  // Data
  void SetDataset(GridDataset dataset);  // keeps the sort and the filters
  void Close();
  bool IsOpen() const { return open_; }
  const GridDataset& Dataset() const { return data_; }
  int SourceRow(int row) const { return order_[row]; }
  int FieldOf(int column) const { return fieldOf_[column]; }
  QVariant Value(int row, const QString& field) const;
  void SetValue(int row, const QString& field, const QVariant& value);
  int AppendRow(const QVariantMap& values);  // returns the shown row
  void RemoveRow(int row);
  // The text of a cell without hiding repeats (export, filters).
  QString CellText(int row, int column) const;
  // The text as shown on screen (repeated values blank).
  QString ShownText(int row, int column) const;

  // Sorting and filtering, both in memory.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  int SortColumn() const { return sortColumn_; }
  Qt::SortOrder SortOrder() const { return sortOrder_; }
  void SetFilter(int column, const QString& text);
  QString Filter(int column) const { return filters_.value(column); }
  void ClearFilters();
  // The different texts of a column over all loaded rows, sorted (the title
  // filter's suggestions).
  QStringList DistinctTexts(int column) const;
  int LoadedRowCount() const { return data_.RowCount(); }

  // Footers over the shown rows.
  bool HasFooters() const;
  QString FooterText(int column) const { return footers_.value(column); }
  double Sum(const QString& field) const;
  void RecalcFooters();

  void SetRowColors(RowColorsFn fn) { rowColors_ = std::move(fn); }
  void SetEditHandler(EditFn fn) { edit_ = std::move(fn); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 Q_SIGNALS:
  void FootersChanged();

 private:
  void BindFields();
  bool LearnTypes(int sourceRow);
  void ReplaceRows(const std::function<void()>& change);
  void Resort();
  void Refilter();
  // Runs a change of order while keeping the current and selected rows on
  // their records.
  void Reorder(const std::function<void()>& change);
  const QStringList& SourceTexts(int column) const;
  QString SourceText(int sourceRow, int column) const;
  void InvalidateTexts() { texts_.clear(); }

  QList<GridColumn> columns_;
  std::vector<int> fieldOf_;     // column -> dataset field, -1 when none
  std::vector<bool> numberCol_;  // column shows numbers
  std::vector<bool> typed_;      // whether numberCol_ is known yet
  GridDataset data_;
  bool open_ = false;
  std::vector<int> sorted_;  // source rows in sort order
  std::vector<int> order_;   // shown rows: sorted_ passing the filters
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QHash<int, QString> filters_;
  mutable QHash<int, QStringList> texts_;  // column -> text per source row
  QHash<int, QString> footers_;
  RowColorsFn rowColors_;
  EditFn edit_;
};
