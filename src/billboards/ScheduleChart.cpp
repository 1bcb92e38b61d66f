/*
 * Draws one billboard's contracts as coloured bars on a day-by-day chart, with the contract list
 * below. ReadyData fixes the current moment, labels the day columns and reads the billboard;
 * ReadyContract then loads contracts and chart rows into schedule_, and Draw rebuilds both views
 * from it. The moment in at_ serves the headers as well as the contract load, so the bars and the
 * columns agree on which day is today. SelID must be set before ReadyData, and ReadyData must run
 * before ReadyContract. A failed read still ends in Draw, which leaves a chart with its days but
 * no bars.
 */
#include "billboards/ScheduleChart.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/grid/DataGrid.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

constexpr int kColumnWidth = 40;
constexpr int kRowHeight = 22;
const QString kReadError = QStringLiteral("读取数据库发生错误！");

// Makes a read-only box whose text can still be selected and copied. The object name gives the
// widget a fixed handle for lookups.
QLineEdit* Field(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::ClickFocus);  // the window opens with the contract list in focus
  e->setStyleSheet(QStringLiteral("QLineEdit { background: #F4F6F9; }"));
  return e;
}

// An unset day leaves its side blank: a start of 2024-03-01 without an end gives "2024-03-01 ~ ".
QString Period(double start, double end) {
  auto day = [](double d) {
    return Dates::IsSet(d) ? Dates::ToDate(d).toString(QStringLiteral("yyyy-MM-dd")) : QString();
  };
  return day(start) + QStringLiteral(" ~ ") + day(end);
}

}  // namespace

const QColor& ScheduleChart::ContractColor() {
  static const QColor c(0x3C, 0xA5, 0x4A);
  return c;
}

const QColor& ScheduleChart::TodayColor() {
  static const QColor c(0xE0, 0x30, 0x30);
  return c;
}

ScheduleChart::ScheduleChart(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGGPPQStu"));
  setWindowTitle(QStringLiteral("合同排期状况表"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);

  auto* header = new QGroupBox(QStringLiteral("广告位"), this);
  EditCode = Field(header, "EditCode");
  EditAddress = Field(header, "EditAddress");
  EditArea = Field(header, "EditArea");
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(10, 6, 10, 8);
  h->setSpacing(6);
  h->addWidget(new QLabel(QStringLiteral("广告位编码"), header));
  h->addWidget(EditCode, 2);
  h->addSpacing(10);
  h->addWidget(new QLabel(QStringLiteral("广告位地址"), header));
  h->addWidget(EditAddress, 5);
  h->addSpacing(10);
  h->addWidget(new QLabel(QStringLiteral("所属区域"), header));
  h->addWidget(EditArea, 2);

  // The chart: one header row with the days, the year in the first data row.
  auto* chartBox = new QGroupBox(QStringLiteral("排期图（红色为今天，绿色为合同发布期间）"), this);
  // Starts with a single row and no cell items; Draw sets the real row count and creates the
  // cells.
  sgChart = new QTableWidget(1, SchedulePlan::kDays, chartBox);
  sgChart->setObjectName(QStringLiteral("sgChart"));
  sgChart->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgChart->setSelectionMode(QAbstractItemView::NoSelection);
  sgChart->setFocusPolicy(Qt::NoFocus);
  sgChart->setWordWrap(false);
  sgChart->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  sgChart->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #DCE1E8; }"));
  QHeaderView* top = sgChart->horizontalHeader();
  top->setSectionResizeMode(QHeaderView::Fixed);
  top->setDefaultSectionSize(kColumnWidth);
  top->setMinimumSectionSize(kColumnWidth);
  top->setHighlightSections(false);
  QFont small = sgChart->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  top->setFont(small);
  QHeaderView* left = sgChart->verticalHeader();
  left->setSectionResizeMode(QHeaderView::Fixed);
  left->setDefaultSectionSize(kRowHeight);
  left->setFont(small);
  left->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* chartLayout = new QVBoxLayout(chartBox);
  chartLayout->setContentsMargins(6, 6, 6, 6);
  chartLayout->addWidget(sgChart);

  auto* listBox = new QGroupBox(QStringLiteral("历史合同列表"), this);
  listGrid = new DataGrid(listBox);
  listGrid->setObjectName(QStringLiteral("DBGridEh1"));
  // Draw opens the list and appends its rows under these same field names, so a column renamed
  // here must be renamed there as well.
  listGrid->SetColumns({
      GridColumn(QStringLiteral("ID"), QStringLiteral("编号"), 50),
      GridColumn(QStringLiteral("BillID"), QStringLiteral("合同单号"), 120),
      GridColumn(QStringLiteral("RecDate"), QStringLiteral("登记日期"), 82)
          .Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 190),
      GridColumn(QStringLiteral("SalerName"), QStringLiteral("业务员"), 70),
      GridColumn(QStringLiteral("PubStart"), QStringLiteral("发布日期|开始"), 82)
          .Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn(QStringLiteral("PubEnd"), QStringLiteral("发布日期|截止"), 82)
          .Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn(QStringLiteral("PubContent"), QStringLiteral("发布内容简述"), 220),
      GridColumn(QStringLiteral("Total"), QStringLiteral("发布费用"), 90)
          .Format(QStringLiteral("0.00")),
  });
  auto* listLayout = new QVBoxLayout(listBox);
  listLayout->setContentsMargins(6, 6, 6, 6);
  listLayout->addWidget(listGrid);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->setChildrenCollapsible(false);
  split->addWidget(chartBox);
  split->addWidget(listBox);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setStyleSheet(QStringLiteral("QLabel { color: #33415C; font-weight: bold; }"));
  // Viewing a contract comes with contract editing; until then the command is off.
  cmdView = new QPushButton(QStringLiteral("查看合同"), this);
  cmdView->setObjectName(QStringLiteral("cmdView"));
  cmdView->setEnabled(false);
  cmdView->setToolTip(QStringLiteral("该功能尚未提供"));
  cmdView->setAutoDefault(false);
  cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  // Buttons in a QDialog are auto-default unless told otherwise, so without this Enter could press
  // 退出 and close the chart.
  cmdExit->setAutoDefault(false);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  auto* bar = new QHBoxLayout;
  bar->addWidget(lblStatus, 1);
  bar->addWidget(cmdView);
  bar->addWidget(cmdExit);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addWidget(header);
  layout->addWidget(split, 1);
  layout->addLayout(bar);
  resize(1180, 700);
}

bool ScheduleChart::ReadyData() {
  // Column headers from today's date; the first data row carries the year.
  at_ = Db() ? Occupancy::DatabaseMoment(Db()->Connection()) : Occupancy::MomentAt(Dates::Now());
  // Starting from a blank schedule drops contracts and rows of an earlier load. The day must be
  // set before the loop below, because DayOfColumn counts from it.
  schedule_ = SchedulePlan::Schedule{};
  schedule_.today = Dates::ToDate(at_.today);
  QStringList days;
  for (int c = 0; c < SchedulePlan::kDays; ++c)
    days << schedule_.DayOfColumn(c).toString(QStringLiteral("MM-dd"));
  sgChart->setHorizontalHeaderLabels(days);
  // The header item exists only once the labels have been set, so this styling has to follow them.
  QTableWidgetItem* todayHeader = sgChart->horizontalHeaderItem(SchedulePlan::kTodayColumn);
  // Starting from the header's own font keeps the reduced size; only the weight changes.
  QFont bold = sgChart->horizontalHeader()->font();
  bold.setBold(true);
  todayHeader->setFont(bold);
  todayHeader->setForeground(TodayColor());
  todayHeader->setToolTip(QStringLiteral("今天"));

  SchedulePlan::Board board;
  if (!Db() ||
      SchedulePlan::ReadBoard(*Db(), SelID, &board) == SchedulePlan::ReadResult::ReadError) {
    ShowError(this, kReadError);
    // Nothing has been loaded at this point, so this draws the year row and the mark for today
    // without bars.
    Draw();
    return true;
  }
  EditCode->setText(board.code);
  EditAddress->setText(board.address);
  EditArea->setText(board.areaClass);
  // Has to be set before ReadyContract, because Draw puts it in the status text.
  MaxSonCount = board.maxSonCount;
  ReadyContract();
  return true;
}

void ScheduleChart::ReadyContract() {
  QString error;
  if (!Db() || !SchedulePlan::Load(*Db(), SelID, at_, &schedule_, &error)) {
    // An empty chart would read as a free billboard: say that it could not be read.
    schedule_.contracts.clear();
    // Rows refer to contracts by index, so the two must be emptied together; a row left behind
    // would make Draw read past the end of the contracts.
    schedule_.rows.clear();
    ShowError(this, kReadError);
  }
  Draw();
}

// Rebuilds the list and the chart from schedule_, so it can be called again after any load. The
// order matters in the chart: years first, then contract bars, then today's mark, each painting
// over the one before.
void ScheduleChart::Draw() {
  listGrid->OpenEmpty({"ID", "BillID", "RecDate", "ClientName", "SalerName", "PubStart", "PubEnd",
                       "PubContent", "Total"});
  for (const SchedulePlan::ContractRow& r : schedule_.contracts)
    listGrid->AppendRow({{"ID", r.id},
                         {"BillID", r.billId},
                         {"RecDate", r.recDate},
                         {"ClientName", r.clientName},
                         {"SalerName", r.salespersonName},
                         {"PubStart", r.pubStart},
                         {"PubEnd", r.pubEnd},
                         {"PubContent", r.pubContent},
                         {"Total", r.total}});
  if (listGrid->RowCount() > 0) listGrid->SetCurrentRow(0);

  // Row 0 is written to below even when there are no contracts, so this count must be at least 1.
  // It must also cover DrawnCount(), because each bar uses the header item of its own row.
  const int rows = schedule_.RowCount();
  // Painting is held back while the cells are replaced, up to 365 in a row, and must be switched
  // on again at the end.
  sgChart->setUpdatesEnabled(false);
  // Removes the cells but keeps the headers, so the day labels and the red heading set in
  // ReadyData survive.
  sgChart->clearContents();
  sgChart->setRowCount(rows);
  // Fresh items wipe bill numbers and tooltips of an earlier drawing, and they give the bars below
  // a header item to write to; without one the lookup returns null.
  for (int r = 0; r < rows; ++r) sgChart->setVerticalHeaderItem(r, new QTableWidgetItem);
  const QColor yearText(0x8A, 0x94, 0xA6);
  QFont yearFont = sgChart->font();
  yearFont.setPointSizeF(sgChart->horizontalHeader()->font().pointSizeF());
  // The headers show only month and day, while the range usually crosses a year end. With today at
  // 2024-07-01, column 0 is 2024-01-03 and column 364 is 2025-01-01.
  for (int c = 0; c < SchedulePlan::kDays; ++c) {
    auto* item = new QTableWidgetItem(schedule_.DayOfColumn(c).toString(QStringLiteral("yyyy")));
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(yearText);
    item->setFont(yearFont);
    sgChart->setItem(0, c, item);
  }
  for (int r = 0; r < schedule_.DrawnCount(); ++r) {
    const SchedulePlan::ChartRow& row = schedule_.rows[static_cast<size_t>(r)];
    const SchedulePlan::ContractRow& contract =
        schedule_.contracts[static_cast<size_t>(row.contract)];
    const QString tip = contract.billId + u'\n' + contract.clientName + u'\n' +
                        Period(contract.pubStart, contract.pubEnd);
    QTableWidgetItem* label = sgChart->verticalHeaderItem(r);
    label->setText(contract.billId);
    label->setFont(sgChart->verticalHeader()->font());
    label->setToolTip(tip);
    // Both ends of the span belong to the bar: a span from 170 to 190 colours 21 cells, among them
    // today's column, 180.
    for (int c = row.span.first; c <= row.span.last; ++c) {
      QTableWidgetItem* item = sgChart->item(r, c);
      // Row 0 already holds the year cells, and reusing them keeps the year readable inside the
      // first bar. Cells in the other rows are created here.
      if (!item) {
        item = new QTableWidgetItem;
        sgChart->setItem(r, c, item);
      }
      item->setBackground(ContractColor());
      item->setForeground(Qt::white);
      item->setToolTip(tip);
    }
  }
  // Room for the longest bill number beside the rows.
  const QFontMetrics labels(sgChart->verticalHeader()->font());
  int labelWidth = 0;
  for (const SchedulePlan::ChartRow& row : schedule_.rows)
    labelWidth = std::max(
        labelWidth,
        labels.horizontalAdvance(schedule_.contracts[static_cast<size_t>(row.contract)].billId));
  // The 16 pixels are margin around the text. Without rows the width is 0 plus that margin.
  sgChart->verticalHeader()->setMinimumWidth(labelWidth + 16);

  // Comes after the bars because a first contract running through today would otherwise cover the
  // red cell with green. The item cannot be null here, since the year loop filled each column of
  // row 0.
  QTableWidgetItem* today = sgChart->item(0, SchedulePlan::kTodayColumn);
  today->setBackground(TodayColor());
  today->setForeground(Qt::white);
  sgChart->setUpdatesEnabled(true);

  lblStatus->setText(SchedulePlan::StatusText(MaxSonCount, schedule_.DrawnCount()));
}

void ScheduleChart::ScrollToToday() {
  // Before the first Draw the table has no cells, so the item may be null and there is nothing to
  // scroll to.
  if (QTableWidgetItem* item = sgChart->item(0, SchedulePlan::kTodayColumn))
    sgChart->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

bool ScheduleChart::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  // Runs after the base class has handled the event. Activation counts as well as showing, so
  // coming back from another window centres today again and gives up the user's scroll position.
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) ScrollToToday();
  return handled;
}

void ShowScheduleChart(QWidget* parent, int billboardId) {
  // The callback sets the billboard on the new window, since ReadyData reads SelID. The ID is
  // captured by value and does not depend on this function's parameter.
  OpenModal<ScheduleChart>(parent, [billboardId](ScheduleChart& w) { w.SelID = billboardId; });
}
