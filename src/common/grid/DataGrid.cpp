/*
 * Ties a table view to its model, its header and a footer strip, and keeps them in step. Rows come
 * in through Open or SetDataset and end in AfterReload, which restores the current row by its key
 * and sends the signals. Column changes go to the model first and are copied from there to the
 * view by ApplyColumnLook. Title clicks take their direction from a flag in App() that the grids
 * share. updateGeometries makes room for the footer and decides whether the vertical scroll bar is
 * shown.
 */
#include "common/grid/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

#include "common/AppState.h"
#include "common/grid/DataGridHeader.h"
#include "common/grid/GridLayout.h"
#include "datastore/Database.h"

namespace {
const QColor kGridLine(0xD5, 0xDB, 0xE3);
const QColor kFooterBg(0xF1, 0xF4, 0xF8);
const QColor kFooterLine(0xB4, 0xBE, 0xC9);
const QColor kAlternate(0xF6, 0xF8, 0xFB);
}  // namespace

// The footer row under the rows: each text under its column, following the
// columns when they are moved, resized or scrolled.
class DataGridFooter : public QWidget {
 public:
  explicit DataGridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("gridFooter"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kFooterBg);
    p.setPen(kFooterLine);
    p.drawLine(0, 0, width(), 0);
    const DataGridHeader* h = grid_->Header();
    for (int logical : grid_->VisibleColumns()) {
      // Positions come from the header on every paint, so the footer keeps no layout of its own
      // and a repaint is enough after a change.
      const int x = h->sectionViewportPosition(logical);
      const int w = h->sectionSize(logical);
      if (x + w < 0 || x > width()) continue;
      const QRect cell(x, 1, w, height() - 1);
      p.setPen(kFooterLine);
      p.drawLine(cell.topRight(), cell.bottomRight());
      const QString text = grid_->FooterText(logical);
      if (text.isEmpty()) continue;
      const QVariant a = grid_->Model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole);
      // The footer follows the alignment of the cells, read from the first row.
      Qt::Alignment align = Qt::Alignment(
          grid_->Model()->data(grid_->Model()->index(0, logical), Qt::TextAlignmentRole).toInt());
      // With no rows there is no cell to ask, so numbers go right and other columns left.
      if (!grid_->RowCount())
        align = grid_->Model()->IsNumberColumn(logical) ? Qt::AlignRight : Qt::AlignLeft;
      // Keeps the horizontal part alone; the text is always centred vertically in the strip.
      align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
      const QRect r = cell.adjusted(4, 0, -4, 0);
      p.setPen(QColor(0x1F, 0x2D, 0x3D));
      p.drawText(r, int(align), p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
    }
  }

 private:
  DataGrid* grid_;
};

namespace {

// Plain line edits for editable cells; tick boxes drawn centred and toggled
// with one click.
class DataGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Shows the raw edit value, not the column's display format, so a double 3.0 is edited as "3".
    static_cast<QLineEdit*>(editor)->setText(ValueText(index.data(Qt::EditRole)));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // The model receives the text as typed; turning it into the field's type is not done here.
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Whole rows are current: no focus frame around one cell.
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    const QVariant check = index.data(Qt::CheckStateRole);
    if (!check.isValid()) {
      QStyledItemDelegate::paint(painter, plain, index);
      return;
    }
    QStyleOptionViewItem opt = plain;
    initStyleOption(&opt, index);
    // With the indicator and text removed, the style draws just the background and selection here.
    // The box is drawn separately below, or it would sit at the cell's left edge.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    QStyleOptionViewItem box = opt;
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    // Only the size of the style's box is used; its position is replaced by the centre of the
    // cell.
    box.rect = QRect(QPoint(), r.size());
    box.rect.moveCenter(option.rect.center());
    box.state = box.state & ~QStyle::State_HasFocus;
    box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Cells without a tick box keep the standard behaviour. For tick cells the base class is not
    // called, so its own toggling does not run as well.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
      return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Toggles on the release of the left button anywhere in the cell, not just on the box, or on
    // Space.
    const bool toggle =
        (event->type() == QEvent::MouseButtonRelease &&
         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
         option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) ||
        (event->type() == QEvent::KeyPress &&
         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
    if (event->type() == QEvent::MouseButtonDblClick) return true;  // no second toggle
    if (!toggle) return false;
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The new state goes through the model's setData, and its answer tells the view whether the
    // event was used.
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
};

}  // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent),
      model_(new DataGridModel(this)),
      header_(new DataGridHeader(this)),
      footer_(new DataGridFooter(this)) {
  setHorizontalHeader(header_);
  setModel(model_);
  setItemDelegate(new DataGridDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // updateGeometries sets the vertical range in pixels, which depends on this mode.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setCornerButtonEnabled(false);
  setContextMenuPolicy(Qt::CustomContextMenu);

  QPalette pal = palette();
  pal.setColor(QPalette::AlternateBase, kAlternate);
  pal.setColor(QPalette::Active, QPalette::Highlight, QColor(0x2F, 0x6F, 0xD0));
  pal.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               QColor(0xB4, 0xBD, 0xC8));  // grey: unlike row colours
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  setPalette(pal);
  setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(kGridLine.name()));

  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(12);
  rows->setDefaultSectionSize(fontMetrics().height() + 7);
  rows->setFixedWidth(12);
  // Dragging one row's height changes them all.
  connect(rows, &QHeaderView::sectionResized, this, [this](int, int, int size) {
    // SetRowHeight makes the size the default before it resizes the rows, so the signals this
    // causes fail the second test and do not call it again. Size 0 comes from hidden rows.
    if (size > 0 && size != verticalHeader()->defaultSectionSize()) SetRowHeight(size);
  });

  connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
    if (titleSort_) TitleClicked(logical);
  });
  connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    // Stores widths dragged by the user. Resizing done by ApplyColumnLook and the size 0 of a
    // hidden section must not overwrite the declared width.
    if (!applyingLook_ && size > 0 && !header_->isSectionHidden(logical))
      model_->SetColumnWidth(logical, size);
    footer_->update();
  });
  connect(header_, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
  // Text typed into the filter row goes straight to the model.
  connect(header_, &DataGridHeader::FilterEdited, this,
          [this](int logical, const QString& text) { model_->SetFilter(logical, text); });
  connect(model_, &DataGridModel::FootersChanged, footer_, qOverload<>(&QWidget::update));
}

QWidget* DataGrid::FooterBar() const { return footer_; }

// ---------------------------------------------------------------- columns

void DataGrid::SetColumns(const QList<GridColumn>& columns) {
  model_->SetColumns(columns);
  // The header keeps moved sections across a reset of the same size.
  for (int c = 0; c < columns.size(); ++c) {
    // Puts column c at position c. Going upwards, positions 0 to c - 1 are already settled and are
    // not disturbed by the move.
    header_->moveSection(header_->visualIndex(c), c);
    ApplyColumnLook(c);
  }
  // A marker left from the previous columns would point at the wrong title.
  header_->SetSortMarker(-1, Qt::AscendingOrder);
  header_->InvalidateBands();
  // The new columns may add or remove footers, which changes the space left for the rows.
  updateGeometries();
}

void DataGrid::AddColumn(const GridColumn& column) {
  model_->AddColumn(column);
  ApplyColumnLook(ColumnCount() - 1);
  header_->InvalidateBands();
  updateGeometries();
}

void DataGrid::ApplyColumnLook(int column) {
  // Showing a section restores its old size; the declared width wins.
  const bool visible = model_->Column(column).visible;
  const int width = model_->Column(column).width;
  // Tells the sectionResized handler that the following changes do not come from the user.
  applyingLook_ = true;
  setColumnHidden(column, !visible);
  if (visible) setColumnWidth(column, width);
  applyingLook_ = false;
}

int DataGrid::ColumnCount() const { return model_->columnCount(); }
const GridColumn& DataGrid::Column(int column) const { return model_->Column(column); }
int DataGrid::ColumnIndex(const QString& field) const { return model_->ColumnIndex(field); }

void DataGrid::SetColumnVisible(int column, bool visible) {
  // The model goes first, because ApplyColumnLook reads visibility and width from it.
  model_->SetColumnVisible(column, visible);
  ApplyColumnLook(column);
  header_->InvalidateBands();
  footer_->update();
}

void DataGrid::SetColumnCaption(int column, const QString& caption) {
  model_->SetColumnCaption(column, caption);
  header_->InvalidateBands();
}

void DataGrid::SetColumnWidth(int column, int width) {
  model_->SetColumnWidth(column, width);
  // A hidden column's width is just remembered in the model; ApplyColumnLook uses it when the
  // column is shown.
  if (Column(column).visible) setColumnWidth(column, width);
}

int DataGrid::ColumnWidth(int column) const { return Column(column).width; }

// Logical column indexes from left to right as placed now, hidden columns included.
QList<int> DataGrid::DisplayOrder() const {
  QList<int> order;
  for (int v = 0; v < header_->count(); ++v) order << header_->logicalIndex(v);
  return order;
}

QList<int> DataGrid::VisibleColumns() const {
  const auto& v = header_->VisibleColumns();
  return QList<int>(v.begin(), v.end());
}

// The column is a logical index, the position a visual one; the two differ once columns have been
// moved.
void DataGrid::MoveColumn(int column, int position) {
  header_->moveSection(header_->visualIndex(column), position);
}

int DataGrid::FirstVisibleColumn() const {
  const auto& v = header_->VisibleColumns();
  // Gives 0 when no column is visible, so callers still have a column to build an index with.
  return v.empty() ? 0 : v.front();
}

// ---------------------------------------------------------------- data

bool DataGrid::Open(const GridQuery& query, QString* error) {
  if (!Db()) {
    if (error) *error = QStringLiteral("no data module");
    return false;
  }
  return Open(Db()->Connection(), query, error);
}

bool DataGrid::Open(const QSqlDatabase& db, const GridQuery& query, QString* error) {
  // Loaded aside first: on an error the grid keeps its present rows and no signal is sent.
  GridDataset ds;
  if (!ds.Load(db, query, error)) return false;
  SetDataset(std::move(ds));
  return true;
}

void DataGrid::SetDataset(GridDataset rows) {
  // Must be read before the model takes the new rows; afterwards the old current row is gone.
  const QVariant keep = CurrentValue(keyField_);
  model_->SetDataset(std::move(rows));
  AfterReload(keep);
}

void DataGrid::OpenEmpty(const QStringList& fields) {
  GridDataset ds;
  ds.Reset(fields);
  model_->SetDataset(std::move(ds));
  // A null key means that there is no row to find again.
  AfterReload({});
}

void DataGrid::Close() {
  model_->Close();
  AfterReload({});
}

void DataGrid::AfterReload(const QVariant& keepKey) {
  // The fit waits for the first load that brings rows, since an empty one gives nothing to
  // measure. The property then stops later loads from changing the widths again.
  if (RowCount() > 0 && !property(kWidthsSettledProperty).toBool()) {
    setProperty(kWidthsSettledProperty, true);
    FitColumnsToContent(this);
  }
  if (!keepKey.isNull()) Locate(keyField_, keepKey);
  // Reached without a current row when the key was null or its row is no longer shown; the first
  // row is taken then.
  if (!HasCurrentRow() && RowCount() > 0) SetCurrentRow(0);
  Q_EMIT Reloaded();
  // Sent even if the row number is unchanged, because another record may now be in that row.
  // Moving the current row above can already have sent it, so receivers must cope with getting it
  // twice.
  Q_EMIT CurrentRowChanged(CurrentRow());
}

bool DataGrid::IsOpen() const { return model_->IsOpen(); }
int DataGrid::RowCount() const { return model_->rowCount(); }
int DataGrid::LoadedRowCount() const { return model_->LoadedRowCount(); }

QVariant DataGrid::Value(int row, const QString& field) const { return model_->Value(row, field); }

QVariantMap DataGrid::RowValues(int row) const {
  QVariantMap m;
  // A row outside the shown rows gives an empty map.
  if (row < 0 || row >= RowCount()) return m;
  for (const QString& f : Fields()) m.insert(f, Value(row, f));
  return m;
}

QStringList DataGrid::Fields() const { return model_->Dataset().Fields(); }

QString DataGrid::Text(int row, int column) const { return model_->CellText(row, column); }

void DataGrid::SetValue(int row, const QString& field, const QVariant& value) {
  model_->SetValue(row, field, value);
}

int DataGrid::AppendRow(const QVariantMap& values) { return model_->AppendRow(values); }

void DataGrid::RemoveRow(int row) { model_->RemoveRow(row); }

double DataGrid::Sum(const QString& field) const { return model_->Sum(field); }

// ---------------------------------------------------------------- current row

int DataGrid::CurrentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void DataGrid::SetCurrentRow(int row) {
  // A row out of range is ignored and the current row stays.
  if (row < 0 || row >= RowCount()) return;
  const QModelIndex i = model_->index(row, FirstVisibleColumn());
  // The view scrolls to a new current cell itself; only rows may move.
  QScrollBar* h = horizontalScrollBar();
  const int x = h->value();
  // Replaces the whole selection, including several rows chosen in multi-select mode.
  selectionModel()->setCurrentIndex(
      i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  h->setValue(x);
  ScrollToRow(row);
}

void DataGrid::ScrollToRow(int row) {
  // Up or down only: the columns the user scrolled to (and the sorted one's
  // marker) stay in view.
  QScrollBar* h = horizontalScrollBar();
  const int x = h->value();
  scrollTo(model_->index(row, FirstVisibleColumn()));
  h->setValue(x);
}

QVariant DataGrid::CurrentValue(const QString& field) const { return Value(CurrentRow(), field); }

int DataGrid::CurrentId() const { return CurrentValue(keyField_).toInt(); }

bool DataGrid::LocateId(int id) { return Locate(keyField_, id); }

// Makes the first shown row with this value current. If nothing matches or the field is unknown,
// it returns false and leaves the current row alone.
bool DataGrid::Locate(const QString& field, const QVariant& value) {
  const int f = model_->Dataset().FieldIndex(field);
  if (f < 0) return false;
  const bool number = IsNumberValue(value);
  const double wanted = value.toDouble();
  const QString wantedText = value.toString();
  for (int row = 0; row < RowCount(); ++row) {
    // The dataset is not in display order, so SourceRow translates the shown row to the stored
    // one.
    const QVariant& v = model_->Dataset().At(model_->SourceRow(row), f);
    // Numbers are compared by value, so an int 7 finds a stored 7 or 7.0 but not the text "7".
    // Other values are compared as text, case included.
    if (number ? (IsNumberValue(v) && v.toDouble() == wanted) : v.toString() == wantedText) {
      SetCurrentRow(row);
      return true;
    }
  }
  return false;
}

void DataGrid::SetMultiSelect(bool on) {
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
  // The selection model promises no order; sorting gives the rows from top to bottom, and
  // SelectedIds relies on that.
  std::sort(rows.begin(), rows.end());
  return rows;
}

QList<int> DataGrid::SelectedIds() const {
  QList<int> ids;
  for (int row : SelectedRows()) ids << Value(row, keyField_).toInt();
  return ids;
}

void DataGrid::SelectIds(const QList<int>& ids) {
  const QSet<int> wanted(ids.begin(), ids.end());
  QItemSelection selection;
  const int last = ColumnCount() - 1;
  for (int row = 0; row < RowCount(); ++row) {
    if (!wanted.contains(Value(row, keyField_).toInt())) continue;
    // If rows 2, 3, 4 and 7 are wanted, the ranges are 2-4 and 7-7. Setting row to end makes the
    // outer loop go on after the run.
    int end = row;  // one range per run of rows
    while (end + 1 < RowCount() && wanted.contains(Value(end + 1, keyField_).toInt())) ++end;
    selection.select(model_->index(row, 0), model_->index(end, last));
    row = end;
  }
  // One call for all ranges, so the selection changes once. The current row is not moved, and ids
  // without a shown row are ignored.
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Moving between cells of one row is no change of record and sends nothing.
  if (current.row() != previous.row()) Q_EMIT CurrentRowChanged(current.row());
}

// ---------------------------------------------------------------- sorting

void DataGrid::TitleClicked(int column) {
  // A column without a data field cannot be sorted; returning here also leaves the shared
  // direction flag as it was.
  if (column < 0 || column >= ColumnCount() || model_->FieldOf(column) < 0) return;
  // The direction depends on the previous click, not on the column: starting from false, the first
  // click sorts ascending and the next one descending, even on another title or in another grid.
  const bool wasOn = App().titleSortFlag;
  App().titleSortFlag = !wasOn;
  SortBy(column, wasOn ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DataGrid::SortBy(int column, Qt::SortOrder order) {
  model_->sort(column, order);
  // Column and order are read back from the model, so the marker shows what the model really
  // sorted by.
  header_->SetSortMarker(model_->SortColumn(), model_->SortOrder());
  if (HasCurrentRow()) ScrollToRow(CurrentRow());
}

int DataGrid::SortColumn() const { return model_->SortColumn(); }
Qt::SortOrder DataGrid::SortOrder() const { return model_->SortOrder(); }

void DataGrid::SetFilterRowVisible(bool on) { header_->SetFilterRowVisible(on); }
bool DataGrid::FilterRowVisible() const { return header_->FilterRowVisible(); }

void DataGrid::SetFilterText(int column, const QString& text) {
  if (QLineEdit* e = header_->FilterEdit(column))
    e->setText(text);  // the edit passes it on
  else
    model_->SetFilter(column, text);
}

QString DataGrid::FilterText(int column) const { return model_->Filter(column); }

void DataGrid::ClearFilters() {
  for (int c = 0; c < ColumnCount(); ++c)
    if (QLineEdit* e = header_->FilterEdit(c)) e->clear();
  // Emptying the edits clears what was typed there; this also removes filters set for columns
  // without an edit.
  model_->ClearFilters();
}

// ---------------------------------------------------------------- footer

QString DataGrid::FooterText(int column) const { return model_->FooterText(column); }

void DataGrid::RefreshFooters() { model_->RecalcFooters(); }

// ---------------------------------------------------------------- look

void DataGrid::SetRowColors(DataGridModel::RowColorsFn fn) {
  model_->SetRowColors(std::move(fn));
  viewport()->update();
}

void DataGrid::SetEditHandler(DataGridModel::EditFn fn) { model_->SetEditHandler(std::move(fn)); }

void DataGrid::SetRowHeight(int height) {
  // The default has to change before the rows are resized, since the sectionResized handler
  // compares against it to avoid calling back here.
  verticalHeader()->setDefaultSectionSize(height);
  verticalHeader()->resizeSections(QHeaderView::Fixed);
}

int DataGrid::RowHeight() const { return verticalHeader()->defaultSectionSize(); }

// The vertical header, 12 pixels wide, serves as the grip. Dragging one row there sets the height
// of all rows through the handler in the constructor.
void DataGrid::SetRowResizing(bool on) {
  verticalHeader()->setVisible(on);
  verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// ---------------------------------------------------------------- events

void DataGrid::keyPressEvent(QKeyEvent* e) {
  // While a cell is being edited, Enter must not activate the row, so it goes to the base class
  // instead.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState &&
      HasCurrentRow()) {
    Q_EMIT RowActivated(CurrentRow());
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex i = indexAt(e->position().toPoint());
  // Cells that can be edited or ticked keep the double click for themselves. Elsewhere the base
  // class is not called, and a left double click activates the row.
  if (i.isValid() && (model_->flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) {
    QTableView::mouseDoubleClickEvent(e);
    return;
  }
  if (i.isValid() && e->button() == Qt::LeftButton) Q_EMIT RowActivated(i.row());
}

// Height 0 means no footer: updateGeometries then reserves nothing and hides the strip.
int DataGrid::FooterHeight() const { return model_->HasFooters() ? fontMetrics().height() + 9 : 0; }

void DataGrid::updateGeometries() {
  // The footer takes a strip at the bottom of the viewport's frame, above the
  // horizontal scroll bar; the base class resets the margins every time.
  if (inGeometry_) return;
  // Changing the scroll bar policy or the viewport margins lays the view out again and can call
  // this method from within; the flag makes such inner calls return at once.
  inGeometry_ = true;
  const int fh = FooterHeight();
  // The base class measures the rows against the viewport without the footer.
  // Left to show itself as needed, the vertical bar was hidden by that measure
  // and shown again by the one below on every pass, moving the filter edits
  // each time, and the layout never came to rest. So the bar is decided here,
  // on the height the rows really get: turning it on only narrows the rows'
  // area (more reason to keep it), turning it off only widens it, so one
  // decision holds on the next pass.
  const QMargins m = viewportMargins();
  const int headerHeight =
      horizontalHeader()->isHidden()
          ? 0
          : qBound(horizontalHeader()->minimumHeight(), horizontalHeader()->sizeHint().height(),
                   horizontalHeader()->maximumHeight());
  // Adding the margins now in force gives the full height, from which header and footer are taken.
  // With a header of 25 and a footer of 20, a first pass has 320 + 25 - 25 + 0 - 20 = 300; the
  // next, with the footer's margin in place, has 300 + 25 - 25 + 20 - 20 = 300.
  const int rowsHeight = viewport()->height() + m.top() - headerHeight + m.bottom() - fh;
  setVerticalScrollBarPolicy(verticalHeader()->length() > rowsHeight ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
  QTableView::updateGeometries();
  const QMargins base = viewportMargins();
  // Left, top and right are what the base class has just set for the headers; the bottom margin
  // alone is replaced.
  setViewportMargins(base.left(), base.top(), base.right(), fh);
  const QRect vg = viewport()->geometry();
  // QRect::bottom() is the last row of pixels inside, so the footer starts one below it.
  footer_->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), fh);
  footer_->setVisible(fh > 0);
  QScrollBar* vs = verticalScrollBar();
  vs->setPageStep(viewport()->height());
  // The base class worked out the range without the footer, which would leave the last rows out of
  // reach. Rows of 1000 pixels in a viewport of 300 give a range of 0 to 700.
  vs->setRange(0, qMax(0, verticalHeader()->length() - viewport()->height()));
  header_->PlaceFilterEdits();
  inGeometry_ = false;
}

void DataGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // Vertical scrolling does not move the columns, so the filter edits and the footer are adjusted
  // for sideways scrolling only.
  if (dx) {
    header_->PlaceFilterEdits();
    footer_->update();
  }
}

void SetupGridTitleFilter(DataGrid* grid) {
  grid->SetTitleSort(true);
  grid->SetFilterRowVisible(true);
  grid->SetRowResizing(true);
}
