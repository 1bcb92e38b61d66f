#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <vector>

class QLineEdit;

// One cell of the banded title: captions "子位置|数量" and "子位置|发布中" of
// neighbouring columns share one "子位置" cell over both.
struct TitleCell {
  int row = 0;      // title line, 0 at the top
  int rowSpan = 1;  // a caption with fewer levels reaches down to the bottom
  int first = 0;    // first and last column it spans (positions in the given list)
  int last = 0;
  QString text;
};

struct TitleBands {
  int levels = 1;
  QList<TitleCell> cells;
};

// Title cells for captions in display order (visible columns only).
TitleBands ComputeTitleBands(const QStringList& captions);

// The horizontal header of DataGrid: banded multi-line titles, the sort marker
// and, when switched on, the title filter row below the titles.
class DataGridHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit DataGridHeader(QWidget* parent = nullptr);

  // The marker on a column: a down arrow for ascending, an up arrow for
  // descending (the way the users know it). -1: none.
  void SetSortMarker(int logical, Qt::SortOrder order);
  int SortMarkerColumn() const { return markerColumn_; }

  void SetFilterRowVisible(bool visible);
  bool FilterRowVisible() const { return filterRow_; }
  QLineEdit* FilterEdit(int logical) const;
  // Puts the filter edits under their columns; called whenever columns move,
  // resize or scroll.
  void PlaceFilterEdits();

  // Column set, captions, order or visibility changed.
  void InvalidateBands();
  const TitleBands& Bands() const;
  // Logical indexes of the visible columns in display order.
  const std::vector<int>& VisibleColumns() const;

  int TitleLineHeight() const;
  int FilterRowHeight() const;
  QSize sizeHint() const override;

 Q_SIGNALS:
  void FilterEdited(int logical, const QString& text);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void EnsureBands() const;
  void SyncFilterEdits();
  QRect CellRect(const TitleCell& cell) const;

  mutable bool bandsValid_ = false;
  mutable TitleBands bands_;
  mutable std::vector<int> visible_;    // display position -> logical
  mutable QHash<int, int> positionOf_;  // logical -> display position
  int markerColumn_ = -1;
  Qt::SortOrder markerOrder_ = Qt::AscendingOrder;
  bool filterRow_ = false;
  QList<QLineEdit*> filterEdits_;  // by logical index
};
