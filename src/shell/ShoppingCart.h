#pragma once

#include <QDockWidget>
#include <QHash>
#include <QList>
#include <QString>

class QTableWidget;
class QToolButton;

// The billboards collected in the shopping cart, in the order they were
// added. It lives in memory only.
class ShoppingCart {
 public:
  struct Board {
    int id = 0;
    QString code;      // GGPCode
    QString location;  // what the adding window passed, its address
  };

  // False when the billboard is in the cart already.
  bool Add(const Board& board);
  void Clear() { boards_.clear(); }
  void RemoveAt(int index);
  int Find(int id) const;  // its index, -1 when absent

  const QList<Board>& Boards() const { return boards_; }
  QList<int> Ids() const;
  QHash<int, QString> Codes() const;

 private:
  QList<Board> boards_;
};

// "购物车": the panel at the main window's right edge, hidden at start. Its
// heading carries 清空购物车, 加入合同 and 删除行.
class CartPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit CartPanel(QWidget* parent = nullptr);

  // Adds the billboard and shows the panel; "选定广告位已在购物车！" when it
  // is there already.
  void AddBoard(const ShoppingCart::Board& board);
  void ClearCart();      // 清空购物车
  void DeleteRow();      // 删除行: the current row
  void AddToContract();  // 加入合同: a new contract of the cart's billboards

  const ShoppingCart& Cart() const { return cart_; }

  QTableWidget* grid;
  QToolButton *cmdClear, *cmdToContract, *cmdDeleteRow;

 private:
  void ShowRows();

  ShoppingCart cart_;
};
