#pragma once

#include <QSqlDatabase>
#include <QTableView>

#include "common/grid/DataGridData.h"
#include "common/grid/DataGridModel.h"

class DataGridHeader;
class DataGridFooter;

// The one list grid of the program: a select loaded into memory, declared
// columns (banded titles, formats, lookups, tick boxes, footers), title-click
// sorting with the program-wide direction, the title filter row, row colours
// and multi-row selection. Rows are always counted as shown (after sorting and
// filtering): row 0 is the top row on screen. docs/grid.md shows the use.
class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);

  // ---------------------------------------------------------------- columns
  void SetColumns(const QList<GridColumn>& columns);  // replaces all columns
  void AddColumn(const GridColumn& column);
  int ColumnCount() const;
  const GridColumn& Column(int column) const;
  int ColumnIndex(const QString& field) const;  // -1 when no column shows the field
  void SetColumnVisible(int column, bool visible);
  void SetColumnCaption(int column, const QString& caption);
  void SetColumnWidth(int column, int width);
  int ColumnWidth(int column) const;          // also for hidden columns
  QList<int> DisplayOrder() const;            // every column, in display order
  QList<int> VisibleColumns() const;          // visible columns, in display order
  void MoveColumn(int column, int position);  // to a display position

  // ---------------------------------------------------------------- data
  // Runs the select on the data module's connection and shows its rows. The
  // current row stays on its record (key field) when the record is still
  // there, else the first row is current. On failure returns false with the
  // database's text in *error and shows what it showed before.
  bool Open(const GridQuery& query, QString* error = nullptr);
  bool Open(const QSqlDatabase& db, const GridQuery& query, QString* error = nullptr);
  // Shows rows a window's logic class loaded (e.g. with counts merged in),
  // keeping the current record as Open does.
  void SetDataset(GridDataset rows);
  // An open, empty list with these fields, filled by AppendRow.
  void OpenEmpty(const QStringList& fields);
  void Close();  // no rows, not open
  bool IsOpen() const;
  int RowCount() const;                                 // rows shown (after the title filters)
  int LoadedRowCount() const;                           // rows loaded
  QVariant Value(int row, const QString& field) const;  // null when absent
  QVariantMap RowValues(int row) const;                 // every field of the row
  QStringList Fields() const;                           // the loaded fields
  QString Text(int row, int column) const;              // as shown, repeats included
  void SetValue(int row, const QString& field, const QVariant& value);  // in memory only
  int AppendRow(const QVariantMap& values);  // in memory only; returns its row
  void RemoveRow(int row);                   // in memory only
  double Sum(const QString& field) const;    // over the rows shown

  // ------------------------------------------------- current row, selection
  void SetKeyField(const QString& field) { keyField_ = field; }  // default "ID"
  const QString& KeyField() const { return keyField_; }
  int CurrentRow() const;  // -1 when none
  bool HasCurrentRow() const { return CurrentRow() >= 0; }
  void SetCurrentRow(int row);
  QVariant CurrentValue(const QString& field) const;
  int CurrentId() const;  // key field of the current row; 0 when there is none
  bool LocateId(int id);  // false (current row unchanged) when not shown
  bool Locate(const QString& field, const QVariant& value);
  void SetMultiSelect(bool on);           // several rows highlighted with mouse, Ctrl, Shift
  QList<int> SelectedRows() const;        // highlighted rows, top to bottom
  QList<int> SelectedIds() const;         // their key field
  void SelectIds(const QList<int>& ids);  // highlights the rows with these keys

  // ------------------------------------------------- sorting, title filter
  void SetTitleSort(bool on) { titleSort_ = on; }  // on by default
  // What a title click does: sorts by the column, ascending when the program-
  // wide flag App().titleSortFlag was off, descending when on, and flips it.
  void TitleClicked(int column);
  void SortBy(int column, Qt::SortOrder order);  // keeps the current record
  int SortColumn() const;                        // -1 when not sorted
  Qt::SortOrder SortOrder() const;
  void SetFilterRowVisible(bool on);
  bool FilterRowVisible() const;
  void SetFilterText(int column, const QString& text);  // as if typed in the filter row
  QString FilterText(int column) const;
  void ClearFilters();

  // ---------------------------------------------------------------- footer
  QString FooterText(int column) const;
  void RefreshFooters();  // re-reads Custom footers

  // ---------------------------------------------------------- look, editing
  void SetRowColors(DataGridModel::RowColorsFn fn);
  void SetEditHandler(DataGridModel::EditFn fn);
  void SetRowHeight(int height);
  int RowHeight() const;
  // The row height can be dragged at the left edge of the rows.
  void SetRowResizing(bool on);

  DataGridModel* Model() const { return model_; }
  DataGridHeader* Header() const { return header_; }
  QWidget* FooterBar() const;

 Q_SIGNALS:
  void RowActivated(int row);  // double-click on a row (not while editing) or Enter
  void CurrentRowChanged(int row);
  void Reloaded();  // rows replaced (Open, OpenEmpty, Close)

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void ApplyColumnLook(int column);
  int FirstVisibleColumn() const;
  int FooterHeight() const;
  void ScrollToRow(int row);
  void AfterReload(const QVariant& keepKey);

  DataGridModel* model_;
  DataGridHeader* header_;
  DataGridFooter* footer_;
  QString keyField_ = QStringLiteral("ID");
  bool titleSort_ = true;
  bool inGeometry_ = false;
  bool applyingLook_ = false;
};

// The longest text a filter box takes: no searched text is longer, and a
// pasted page would only slow every query down.
constexpr int kFilterTextLimit = 200;

// The title filter row of the billboard and repair lists: a filter edit under
// each visible title that filters the loaded rows as the user types (contains,
// any case, on the shown text; the column's values are offered as
// suggestions), title sorting, and row heights that can be dragged.
void SetupGridTitleFilter(DataGrid* grid);
