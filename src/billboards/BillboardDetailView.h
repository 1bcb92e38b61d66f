#pragma once

#include <QFrame>
#include <QList>

#include "billboards/BillboardDetailStore.h"

class QPushButton;
class QTableWidget;

// "广告位详情提示": the small pop-up the map opens beside a clicked marker,
// listing the board and the boards bound to its position, with quick
// commands for the current row.
class BillboardDetailView : public QFrame {
  Q_OBJECT
 public:
  explicit BillboardDetailView(const QString& markerId, QWidget* parent = nullptr);

  // Reads the rows; false when they cannot be read (shown).
  bool ReadyData();
  QString MarkerId() const { return markerId_; }
  int BoardId() const { return boardId_; }
  const QList<DetailRow>& Rows() const { return rows_; }
  int CurrentBoard() const;

  void ShowSlides();      // "展示"
  void EditBoard();       // "资料", double-click
  void ShowContract();    // "合同"
  void ShowSchedule();    // "排期"
  void AddToCart();       // "+购物车"
  void Unmark();          // "撤消标注"
  void OpenStreetView();  // "街景"
  void BindBoard();       // "绑定"

  QTableWidget* rowGrid;
  QPushButton *cmdShow, *cmdEdit, *cmdContract, *cmdSchedule, *cmdCart, *cmdUnmark, *cmdStreet,
      *cmdBind;

 Q_SIGNALS:
  // The marking was removed: the map draws its markers again.
  void MarkingRemoved();

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void ShowRows();

  QString markerId_;
  int boardId_ = 0;
  QList<DetailRow> rows_;
};

// Opens the pop-up for a marker at a screen position (it closes itself);
// null when its rows cannot be read.
BillboardDetailView* ShowBillboardDetail(QWidget* parent, const QString& markerId,
                                         const QPoint& at);
