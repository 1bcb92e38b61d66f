/*
 * Keeps the collected billboards in a plain list and shows them in a docked table. The list is the
 * master: CartPanel changes it first and then has ShowRows rebuild the whole table, so a table row
 * and a list index always mean the same billboard. A new contract receives the billboard IDs
 * through App().cartSelection, and the cart is emptied once that contract was made.
 */
#include "shell/ShoppingCart.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include "common/AppState.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"

// ---------------------------------------------------------------- ShoppingCart

bool ShoppingCart::Add(const Board& board) {
  // The ID alone decides what a duplicate is; the same ID with another code or location is
  // refused, and the first entry stays as it was.
  if (Find(board.id) >= 0) return false;
  boards_.append(board);
  return true;
}

void ShoppingCart::RemoveAt(int index) {
  if (index >= 0 && index < boards_.size()) boards_.removeAt(index);
}

int ShoppingCart::Find(int id) const {
  for (int i = 0; i < boards_.size(); ++i)
    if (boards_[i].id == id) return i;
  return -1;
}

QList<int> ShoppingCart::Ids() const {
  QList<int> ids;
  for (const Board& b : boards_) ids.append(b.id);
  return ids;
}

QHash<int, QString> ShoppingCart::Codes() const {
  QHash<int, QString> codes;
  for (const Board& b : boards_) codes.insert(b.id, b.code);
  return codes;
}

// ---------------------------------------------------------------- CartPanel

namespace {

QToolButton* HeadingButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint,
                           const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoRaise(true);  // flat
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(hint);
  return b;
}

}  // namespace

CartPanel::CartPanel(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QStringLiteral("PanelGWC"));
  setWindowTitle(QStringLiteral("购物车"));
  // Without features the panel cannot be closed, moved or floated by the user.
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  setMinimumWidth(213);

  auto* heading = new QWidget(this);
  auto* h = new QHBoxLayout(heading);
  h->setContentsMargins(6, 2, 2, 2);
  h->addWidget(new QLabel(QStringLiteral("购物车"), heading));
  h->addStretch();
  cmdClear = HeadingButton(heading, QStyle::SP_DialogResetButton, QStringLiteral("清空购物车"),
                           "cmdClear");
  cmdToContract = HeadingButton(heading, QStyle::SP_FileDialogNewFolder, QStringLiteral("加入合同"),
                                "cmdToContract");
  cmdDeleteRow =
      HeadingButton(heading, QStyle::SP_TrashIcon, QStringLiteral("删除行"), "cmdDeleteRow");
  for (QToolButton* b : {cmdClear, cmdToContract, cmdDeleteRow}) h->addWidget(b);
  setTitleBarWidget(heading);

  grid = new QTableWidget(this);
  grid->setObjectName(QStringLiteral("Grid"));
  grid->setColumnCount(3);
  grid->setHorizontalHeaderLabels(
      {QStringLiteral("ID"), QStringLiteral("编码"), QStringLiteral("位置")});
  // The ID column is filled but hidden from the user.
  grid->setColumnHidden(0, true);
  grid->setColumnWidth(1, 70);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  setWidget(grid);

  connect(cmdClear, &QToolButton::clicked, this, &CartPanel::ClearCart);
  connect(cmdToContract, &QToolButton::clicked, this, &CartPanel::AddToContract);
  connect(cmdDeleteRow, &QToolButton::clicked, this, &CartPanel::DeleteRow);
  ShowRows();
}

void CartPanel::ShowRows() {
  const QList<ShoppingCart::Board>& boards = cart_.Boards();
  // An empty cart shows one empty row, as it always did.
  grid->setRowCount(std::max<int>(1, static_cast<int>(boards.size())));
  // Needed for the empty cart: going from one billboard to none keeps the row count at 1, and the
  // removed billboard's text would stay visible.
  grid->clearContents();
  for (int r = 0; r < boards.size(); ++r) {
    const ShoppingCart::Board& b = boards[r];
    grid->setItem(r, 0, new QTableWidgetItem(QString::number(b.id)));
    grid->setItem(r, 1, new QTableWidgetItem(b.code));
    grid->setItem(r, 2, new QTableWidgetItem(b.location));
  }
}

void CartPanel::AddBoard(const ShoppingCart::Board& board) {
  // Shown before the duplicate check, so a refused billboard still brings the cart into view.
  show();
  if (!cart_.Add(board)) {
    ShowInfo(this, QStringLiteral("选定广告位已在购物车！"));
    return;
  }
  ShowRows();
  // Add appends, so the new billboard is in the last row: the third one gets row 2. Column 1 is
  // the first visible one.
  grid->setCurrentCell(static_cast<int>(cart_.Boards().size()) - 1, 1);
}

void CartPanel::ClearCart() {
  cart_.Clear();
  ShowRows();
}

void CartPanel::DeleteRow() {
  const int row = grid->currentRow();
  // The filler row of an empty cart can be current too: row 0 is not below size 0, so nothing is
  // removed.
  if (row < 0 || row >= cart_.Boards().size()) return;
  cart_.RemoveAt(row);
  ShowRows();
}

void CartPanel::AddToContract() {
  // The shared selection is replaced even when the cart is empty, so no IDs from an earlier
  // attempt remain in it.
  App().cartSelection = cart_.Ids();
  if (App().cartSelection.isEmpty()) {
    ShowInfo(this, QStringLiteral("请先在地图上点选广告位并添加到购物车后，再发布合同！"));
    return;
  }
  // When no contract came of it, the cart keeps its billboards for another attempt.
  if (Nav().NewContractWithBoards(this, App().cartSelection)) ClearCart();
}
