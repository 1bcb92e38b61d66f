/*
 * Shows, for each billboard class, how many boards and how much area were booked at some time in a
 * chosen period, against the class's whole stock. ReadyData reads the dates, runs RateByClass
 * through ComputeInBackground and hands the result to ShowFigures, which refills the grid and
 * footer. The figures are not kept in the window: after that they exist just as grid and label
 * text. The grid has no rows until ReadyData first runs.
 */
#include "statistics/RateByClassWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "billboards/BillboardStatusWindow.h"
#include "common/grid/DataGrid.h"
#include "common/grid/GridExport.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

using namespace FormKit;

namespace {

const QString kTitle = QStringLiteral("发布率统计-按广告位分类");

// noStock marks a class without enabled boards, whose rate has nothing to divide by; it reads "0"
// instead of a figure with a decimal.
QString RateText(double rate, bool noStock) {
  return noStock ? QStringLiteral("0") : FormatFloat(rate, QStringLiteral("0.0"));
}

}  // namespace

// Shows the class tree through leading text: "+" at level 0, then 5, 11 and 19 spaces. Level 3 and
// deeper look alike, as does any unexpected level, a negative one included.
QString IndentedClassName(const QString& name, int level) {
  switch (level) {
    case 0:
      return QStringLiteral("+") + name;
    case 1:
      return QString(5, QChar(' ')) + name;
    case 2:
      return QString(11, QChar(' ')) + name;
    default:
      return QString(19, QChar(' ')) + name;
  }
}

RateByClassWindow::RateByClassWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmFBLCountCls"));
  setWindowTitle(kTitle);

  dtStart = DateBox(this, "dtStart");
  dtEnd = DateBox(this, "dtEnd");
  dtStart->setDate(Dates::CurrentDate().addDays(-90));
  dtEnd->setDate(Dates::CurrentDate());
  cmdCount = Button(this, "统计(&C)", "cmdCount");
  cmdExcel = Button(this, "发送Excel", "cmdExcel");
  cmdExit = Button(this, "退出(&X)", "cmdExit");
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("统计期间"), this));
  top->addWidget(dtStart);
  top->addWidget(new QLabel(QStringLiteral("~"), this));
  top->addWidget(dtEnd);
  top->addSpacing(12);
  top->addWidget(cmdCount);
  top->addWidget(cmdExcel);
  top->addWidget(cmdExit);
  top->addStretch();

  grid = new DataGrid(this);
  // Rows come in TypeCode order, which puts a class directly ahead of the classes whose codes
  // extend its own. The indentation makes sense only in that order, so sorting by a heading is
  // turned off.
  grid->SetTitleSort(false);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  grid->SetColumns({
      GridColumn("TypeCode", QStringLiteral("TypeCode")).Hidden(),
      GridColumn("ClassName", QStringLiteral("广告位分类"), 200),
      GridColumn("BookedArea", QStringLiteral("发布面积(㎡)"), 100).Align(right),
      GridColumn("TotalArea", QStringLiteral("总面积(㎡)"), 100).Align(right),
      GridColumn("AreaRate", QStringLiteral("面积发布率%"), 100).Align(right),
      GridColumn("BookedBoards", QStringLiteral("发布块数"), 80).Align(right),
      GridColumn("TotalBoards", QStringLiteral("总块数"), 80).Align(right),
      GridColumn("BoardRate", QStringLiteral("块数发布率%"), 100).Align(right),
  });
  // The key is the hidden code, since the visible name carries indentation and may occur under
  // more than one parent.
  grid->SetKeyField(QStringLiteral("TypeCode"));
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* send = new QAction(QStringLiteral("发送到&Excel"), grid);
  connect(send, &QAction::triggered, this, [this] { ExportGridToExcel(windowTitle(), grid); });
  grid->addAction(send);

  lblArea = new QLabel(this);
  lblBoards = new QLabel(this);
  auto* footer = new QHBoxLayout;
  footer->addWidget(new QLabel(QStringLiteral("总面积："), this));
  footer->addWidget(lblArea);
  footer->addSpacing(24);
  footer->addWidget(new QLabel(QStringLiteral("总块数："), this));
  footer->addWidget(lblBoards);
  footer->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid, 1);
  layout->addLayout(footer);

  connect(cmdCount, &QPushButton::clicked, this, [this] { ReadyData(); });
  connect(cmdExcel, &QPushButton::clicked, this,
          [this] { ExportGridToExcel(windowTitle(), grid); });
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
  resize(sizeHint());
  grid->setFocus();  // the figures first; a focused date box keeps its caret blinking
}

bool RateByClassWindow::ReadyData() {
  if (!Db()) return false;
  // Copied out of the date boxes first, so the calculation does not reach into the widgets.
  const QDate from = dtStart->date();
  const QDate to = dtEnd->date();
  PublishingRates::ByClass figures;
  QString error;
  ComputeInBackground(
      this, *Db(), kTitle,
      [&](const QSqlDatabase& db, const FigureProgress& progress) {
        figures = PublishingRates::RateByClass(db, from, to, progress);
        return figures.ok;
      },
      &error);
  // Cancelling is not a failure: the grid keeps its earlier rows and the result is true, so true
  // does not prove that the rows match the dates shown. This has to precede the ok test, as ok is
  // false here too.
  if (figures.cancelled) return true;
  if (!figures.ok) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  ShowFigures(figures);
  return true;
}

// The footer comes from the stock and not from adding up the rows, which would count boards
// repeatedly. A board of 20 ㎡ with ClassCode "0102" adds 20 to class "01" and to class "0102", but
// once to the footer.
void RateByClassWindow::ShowFigures(const PublishingRates::ByClass& figures) {
  lblArea->setText(FormatFloat(figures.stock.area, QStringLiteral("0.00")) + QStringLiteral(" ㎡"));
  lblBoards->setText(QString::number(figures.stock.boards) + QStringLiteral(" 块"));
  const QStringList fields{"TypeCode", "ClassName",    "BookedArea",  "TotalArea",
                           "AreaRate", "BookedBoards", "TotalBoards", "BoardRate"};
  grid->OpenEmpty(fields);
  for (const PublishingRates::ClassRow& c : figures.classes) {
    // One booked day in the period is enough for a board to count, so 100.0 does not mean booked
    // throughout. With 3 of 8 boards booked the board rate is 37.5.
    grid->AppendRow({
        {fields[0], c.code},
        {fields[1], IndentedClassName(c.name, c.level)},
        {fields[2], ValueText(c.bookedArea)},
        {fields[3], ValueText(c.totalArea)},
        {fields[4], RateText(c.AreaRate(), c.totalArea <= 0)},
        {fields[5], c.bookedBoards},
        {fields[6], c.totalBoards},
        {fields[7], RateText(c.BoardRate(), c.totalBoards == 0)},
    });
  }
  // With no classes there is no row to select, hence -1.
  grid->SetCurrentRow(grid->RowCount() > 0 ? 0 : -1);
}

// The constructor resizes the window to this size once the layout is built.
QSize RateByClassWindow::sizeHint() const { return ChildSize({820, 600}); }

void ShowPublishingRateByClass() { OpenChild<RateByClassWindow>(); }
