/*
 * Shows the boards at a map marker in a frameless pop-up and runs quick commands on them. The
 * constructor resolves the marker to a board, ReadyData reads the rows into rows_, and ShowRows
 * copies them to the list in the same order, so a list row number is also an index into rows_.
 * Unmark and BindBoard work on the marker and its board; the other commands work on the current
 * row. ShowBillboardDetail runs the steps in their order: create, read, size, place, show.
 */
#include "billboards/BillboardDetailView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "billboards/BillboardSlideShow.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/PositionBinding.h"
#include "common/ui/Desktop.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"

// A marker that names no board leaves boardId_ at 0, which ReadyData later refuses. No rows are
// read here.
BillboardDetailView::BillboardDetailView(const QString& markerId, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint),
      markerId_(markerId),
      boardId_(BillboardDetailStore::BoardOfMarker(markerId)) {
  setObjectName(QStringLiteral("frmGGPView"));
  setWindowTitle(QStringLiteral("广告位详情提示"));
  // Closing also destroys the view, so a pointer to it is valid only until then.
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::Box);
  setStyleSheet(
      QStringLiteral("BillboardDetailView { background: #fbfcfe; border: 1px solid "
                     "#56007d; } QPushButton { padding: 2px 6px; }"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 4, 6, 6);
  v->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("广告位详情提示"), this);
  title->setStyleSheet(QStringLiteral("font-weight: bold; color: #56007d;"));
  v->addWidget(title);

  rowGrid = new QTableWidget(0, 5, this);
  rowGrid->setObjectName(QStringLiteral("DBGridEh1"));
  rowGrid->setHorizontalHeaderLabels({QStringLiteral("区域"), QStringLiteral("编码"),
                                      QStringLiteral("详细地址"), QStringLiteral("状态"),
                                      QStringLiteral("街景")});
  rowGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  rowGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  rowGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rowGrid->verticalHeader()->hide();
  rowGrid->verticalHeader()->setDefaultSectionSize(22);
  rowGrid->setColumnWidth(0, 70);
  rowGrid->setColumnWidth(1, 80);
  rowGrid->setColumnWidth(2, 190);
  rowGrid->setColumnWidth(3, 52);
  rowGrid->horizontalHeader()->setStretchLastSection(true);
  rowGrid->setMinimumSize(480, 96);
  v->addWidget(rowGrid, 1);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(3);
  auto button = [&](const char* name, const QString& caption, const QString& hint, auto slot) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  cmdShow = button("cmdShow", QStringLiteral("展示"), QStringLiteral("启用类PPT图文展示"),
                   [this] { ShowSlides(); });
  cmdEdit = button("cmdEdit", QStringLiteral("资料"), QStringLiteral("查看广告位详细资料"),
                   [this] { EditBoard(); });
  cmdContract = button("cmdContract", QStringLiteral("合同"), QStringLiteral("查看广告位最新合同"),
                       [this] { ShowContract(); });
  cmdSchedule = button("cmdSchedule", QStringLiteral("排期"),
                       QStringLiteral("查看广告位最近一年的排期状况"), [this] { ShowSchedule(); });
  cmdCart = button("cmdCart", QStringLiteral("+购物车"), QStringLiteral("选定广告位发布为新合同"),
                   [this] { AddToCart(); });
  cmdUnmark = button("cmdUnmark", QStringLiteral("撤消标注"),
                     QStringLiteral("撤消当前选定点位的地图标注"), [this] { Unmark(); });
  cmdStreet = button("cmdStreet", QStringLiteral("街景"), QString(), [this] { OpenStreetView(); });
  cmdBind = button("cmdBind", QStringLiteral("绑定"), QStringLiteral("选择广告位绑定到当前位置。"),
                   [this] { BindBoard(); });
  v->addLayout(bar);
  // These two commands depend on destinations the navigator may not offer; their buttons are
  // greyed out in that case.
  cmdContract->setEnabled(Nav().Offered(Navigator::Destination::Contracts));
  cmdCart->setEnabled(Nav().Offered(Navigator::Destination::Cart));
  // The first click of a double-click has already made the row current, so EditBoard opens the row
  // that was clicked.
  connect(rowGrid, &QTableWidget::cellDoubleClicked, this, [this] { EditBoard(); });
}

bool BillboardDetailView::ReadyData() {
  // Returns false without a message when the marker names no board or there is no database; only a
  // failed read is reported to the user.
  if (boardId_ <= 0 || !Db()) return false;
  QString error;
  if (!BillboardDetailStore::Rows(*Db(), boardId_, &rows_, &error)) {
    ShowError(this, QStringLiteral("读取数据库发生错误！") + u'\n' + error);
    return false;
  }
  ShowRows();
  return true;
}

void BillboardDetailView::ShowRows() {
  // The row count comes first because setItem needs the cell to exist. It also drops surplus rows
  // when the list is filled again.
  rowGrid->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < rows_.size(); ++r) {
    const DetailRow& d = rows_[r];
    // The order here must match the header labels set in the constructor.
    const QString cells[] = {d.areaClass, d.code, d.address, Occupancy::StateText(d.state),
                             d.streetView};
    // The whole row takes the colour of the board's state.
    const QColor colour = BillboardStatus::StateColor(static_cast<int>(d.state));
    for (int c = 0; c < 5; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setBackground(colour);
      // The table takes ownership of the item and deletes the one it replaces.
      rowGrid->setItem(r, c, item);
    }
  }
  // Gives the commands a target at once. Rows puts the marker's own board first if it is enabled;
  // otherwise this is the first board bound to it.
  if (!rows_.isEmpty()) rowGrid->setCurrentCell(0, 0);
}

// Returns 0 when no row is current, as in an empty list. The commands test for that and then do
// nothing.
int BillboardDetailView::CurrentBoard() const {
  const int r = rowGrid->currentRow();
  return r >= 0 && r < rows_.size() ? rows_[r].id : 0;
}

void BillboardDetailView::ShowSlides() {
  if (const int id = CurrentBoard()) ShowOneBillboard(this, id);
}

void BillboardDetailView::EditBoard() {
  if (const int id = CurrentBoard()) Nav().EditBillboard(this, id);
}

void BillboardDetailView::ShowContract() {
  if (const int id = CurrentBoard()) Nav().ShowLatestContract(this, id);
}

void BillboardDetailView::ShowSchedule() {
  if (const int id = CurrentBoard()) Nav().ShowScheduleChart(this, id);
}

void BillboardDetailView::AddToCart() {
  if (const int id = CurrentBoard()) Nav().AddToCart(this, {id});
}

void BillboardDetailView::Unmark() {
  if (!Db() || !Prompt().Confirm(this, QStringLiteral("您确认撤消选定广告位的标注吗？"))) return;
  QString error;
  // Uses the marker the pop-up was opened for, whichever row is current, since a composite ID can
  // be removed only by its full text.
  if (!BillboardDetailStore::Unmark(*Db(), markerId_, &error)) {
    ShowError(this, QStringLiteral("存储数据发生错误！") + u'\n' + error);
    return;
  }
  // Emitted before close(), because closing starts the destruction of this object.
  Q_EMIT MarkingRemoved();
  close();
}

void BillboardDetailView::OpenStreetView() {
  const int r = rowGrid->currentRow();
  const QString address = r >= 0 && r < rows_.size() ? rows_[r].streetView : QString();
  // Only web pages: a stored path or command is not started.
  if (!BillboardDetailStore::IsWebAddress(address)) {
    ShowInfo(this, QStringLiteral("选定广告位位置没有街景或没有设置街景地图数据。"));
    return;
  }
  OpenInBrowser(address);
}

void BillboardDetailView::BindBoard() {
  int chosen = 0;
  // chosen stays 0 if the chooser returns without a billboard, and nothing is bound then.
  if (!Db() || !Nav().ChooseOneBillboard(this, &chosen) || chosen <= 0) return;
  QString error;
  // The chosen board is bound to the position of the marker's board, not to that of the current
  // row.
  const auto outcome = PositionBinding::Bind(*Db(), chosen, boardId_, &error);
  if (outcome != PositionBinding::Outcome::Bound) {
    ShowWarning(this, PositionBinding::RefusalText(outcome, error));
    return;
  }
  // Reads the rows again so that the newly bound board appears. A read error is shown by ReadyData
  // itself.
  ReadyData();
}

// The title label passes its mouse presses on to the frame, so a left click on the title closes
// the view as well.
void BillboardDetailView::mousePressEvent(QMouseEvent* e) {
  // A click on the background (not on the list or a button) closes the view.
  if (e->button() == Qt::LeftButton) close();
}

BillboardDetailView* ShowBillboardDetail(QWidget* parent, const QString& markerId,
                                         const QPoint& at) {
  auto* view = new BillboardDetailView(markerId, parent);
  if (!view->ReadyData()) {
    // The view has not been shown or closed yet, so delete-on-close does not apply and it is
    // deleted by hand.
    delete view;
    return nullptr;
  }
  // The placing below uses the view's width and height, so the size must be settled first.
  view->adjustSize();
  // The offset keeps the pop-up from covering the point that was clicked.
  QPoint pos = at + QPoint(12, 12);
  if (const QScreen* screen = QGuiApplication::screenAt(at)) {
    const QRect room = screen->availableGeometry();
    // Pulls the view back from the right edge. With room.right() at 1919, a view 500 wide and a
    // click at 1800, the wanted 1812 becomes 1419. A point on no screen skips this and keeps the
    // plain offset.
    pos.setX(qMin(pos.x(), room.right() - view->width()));
    pos.setY(qMin(pos.y(), room.bottom() - view->height()));
  }
  view->move(pos);
  view->show();
  return view;
}
