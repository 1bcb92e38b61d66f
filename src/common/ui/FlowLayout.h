#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and starts a new line when the next item
// does not fit, so that a row of filters or buttons wraps in a narrow window
// instead of overlapping or cutting captions. Items are centred on their line;
// a line break forces a new line; a stretch takes the leftover width of its
// line (buttons after it go to the right edge).
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 6,
                      int verticalSpacing = 4);
  ~FlowLayout() override;

  void AddLineBreak();
  void AddStretch();
  // Inserts before the item at index (appends when index is out of range).
  void InsertWidget(int index, QWidget* widget);

  int HorizontalSpacing() const { return horizontalSpacing_; }
  int VerticalSpacing() const { return verticalSpacing_; }

  // QLayout
  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items inside rect (only measures when apply is false); returns
  // the height used.
  int Arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int horizontalSpacing_;
  int verticalSpacing_;
};
