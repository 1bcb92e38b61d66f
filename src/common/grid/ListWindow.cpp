/*
 * Builds the common list screen: a filter area, a command bar and a grid, with query, export,
 * print and a remembered column layout. ListPanel holds all of this, and ListWindow and ListDialog
 * wrap one panel each as a plain window and as a dialog. A query goes from a button or filter
 * through RunQuery to the stored loader, which fills a fresh dataset that the grid takes over on
 * success. Both wrappers install a loader that calls their own LoadRows, load the layout before
 * showing, and save it when they close.
 */
#include "common/grid/ListWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/grid/GridExport.h"
#include "common/grid/GridLayout.h"
#include "common/grid/GridPrint.h"
#include "common/ui/FlowLayout.h"
#include "common/ui/Icons.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/SqlDialect.h"

// A range without a check box always applies.
bool DateRangeFilter::Active() const { return !check || check->isChecked(); }

QString DateRangeFilter::Condition(const QString& field) const {
  if (!Active()) return {};
  // The leading " and " means the text can only follow an existing condition; an inactive range
  // adds nothing, so callers can append the result without testing it.
  return QStringLiteral(" and ") + Sql::DateRange(field, from->date(), to->date());
}

// ---------------------------------------------------------------- ListPanel

ListPanel::ListPanel(QWidget* window)
    : QWidget(window),
      window_(window),
      grid_(new DataGrid(this)),
      body_(new QSplitter(Qt::Vertical, this)),
      filterFrame_(new QFrame(this)),
      filters_(new FlowLayout(filterFrame_, 14, 5)),
      commandBar_(new FlowLayout(nullptr, 4, 4)),
      menu_(new QMenu(this)),
      readErrorText_(QStringLiteral("读取数据发生错误！")) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(5);

  filterFrame_->setObjectName(QStringLiteral("filterArea"));
  filterFrame_->setStyleSheet(
      QStringLiteral("QFrame#filterArea { background: #F4F6F9; border: 1px solid #D5DBE3; "
                     "border-radius: 3px; }"));
  filters_->setContentsMargins(8, 5, 8, 5);
  // Stays hidden until AddFilterWidget puts in the first filter, so a list without filters shows
  // no empty frame.
  filterFrame_->hide();
  layout->addWidget(filterFrame_);

  auto makeButton = [this](const QString& caption, auto fn) {
    auto* b = new QPushButton(caption, this);
    // In a dialog, Enter would otherwise press one of these buttons, on top of the query that a
    // filter edit starts on Enter.
    b->setAutoDefault(false);
    SetCommandIcon(b);
    connect(b, &QPushButton::clicked, this, fn);
    return b;
  };
  cmdQuery = makeButton(QStringLiteral("查询(&Q)"), [this] { RunQuery(); });
  cmdExcel = makeButton(QStringLiteral("发送Excel"), [this] { ExportToExcel(); });
  cmdPrint = makeButton(QStringLiteral("打印(&P)"), [this] { Print(); });
  cmdExit = makeButton(QStringLiteral("退出(&X)"), [this] { Q_EMIT ExitRequested(); });
  cmdQuery->setObjectName(QStringLiteral("cmdQuery"));
  cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  commandBar_->addWidget(cmdQuery);
  commandBar_->AddStretch();
  commandBar_->addWidget(cmdExcel);
  commandBar_->addWidget(cmdPrint);
  commandBar_->addWidget(cmdExit);
  layout->addLayout(commandBar_);

  body_->setChildrenCollapsible(false);
  body_->addWidget(grid_);
  layout->addWidget(body_, 1);

  actExcel = menu_->addAction(QStringLiteral("发送Excel"), this, [this] { ExportToExcel(); });
  actPrint = menu_->addAction(QStringLiteral("打印"), this, [this] { Print(); });
  // The position arrives in viewport coordinates, as for any scroll area, hence the mapping
  // through the viewport and not through the grid.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { menu_->exec(grid_->viewport()->mapToGlobal(pos)); });
}

void ListPanel::NewFilterRow() { filters_->AddLineBreak(); }

void ListPanel::AddFilterWidget(QWidget* widget, const QString& label) {
  // Applies only when the widget itself is a line edit; one nested in a composite widget keeps its
  // own limit.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setMaxLength(kFilterTextLimit);
  // The label and its box are one item of the flow, so a wrap never parts them.
  auto* unit = new QWidget(filterFrame_);
  auto* h = new QHBoxLayout(unit);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  if (!label.isEmpty()) {
    auto* l = new QLabel(label, unit);
    l->setBuddy(widget);
    h->addWidget(l);
  }
  h->addWidget(widget);
  filters_->addWidget(unit);
  filterFrame_->show();
}

QLineEdit* ListPanel::AddFilterEdit(const QString& label, int width) {
  auto* e = new QLineEdit(filterFrame_);
  e->setFixedWidth(width);
  // Typing alone does not query; Enter does.
  connect(e, &QLineEdit::returnPressed, this, [this] { RunQuery(); });
  AddFilterWidget(e, label);
  return e;
}

QComboBox* ListPanel::AddFilterCombo(const QString& label, const QStringList& items, int current) {
  auto* c = new QComboBox(filterFrame_);
  c->addItems(items);
  c->setCurrentIndex(current);
  // activated fires on the user's choice only, so setting the index from code starts no query.
  connect(c, &QComboBox::activated, this, [this] { RunQuery(); });
  AddFilterWidget(c, label);
  return c;
}

DateRangeFilter ListPanel::AddDateRange(const QString& label, bool checkable, int daysBack) {
  DateRangeFilter r;
  auto* box = new QWidget(filterFrame_);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  if (checkable) {
    r.check = new QCheckBox(label, box);
    h->addWidget(r.check);
    // Switching the range on or off queries at once; changing a date does not, and takes effect
    // with the next query.
    connect(r.check, &QCheckBox::toggled, this, [this] { RunQuery(); });
  } else {
    h->addWidget(new QLabel(label, box));
  }
  const QDate today = Dates::CurrentDate();
  // Both edits are built in one pass, and only the first is moved back. A daysBack of 6 spans
  // seven calendar days, counting both ends; 0 puts today in both.
  for (QDateEdit** d : {&r.from, &r.to}) {
    *d = new QDateEdit(d == &r.from ? today.addDays(-daysBack) : today, box);
    (*d)->setCalendarPopup(true);
    (*d)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  h->addWidget(r.from);
  h->addWidget(new QLabel(QStringLiteral("至"), box));
  h->addWidget(r.to);
  // No label is passed because the box already contains it, so caption and dates wrap as one item.
  AddFilterWidget(box);
  return r;
}

QCheckBox* ListPanel::AddFilterCheck(const QString& text, bool checked) {
  auto* c = new QCheckBox(text, filterFrame_);
  // Set before the signal is connected, so the starting state does not run a query while the
  // window is still being built.
  c->setChecked(checked);
  connect(c, &QCheckBox::toggled, this, [this] { RunQuery(); });
  AddFilterWidget(c);
  return c;
}

QPushButton* ListPanel::AddCommand(const QString& caption, std::function<void()> fn) {
  auto* b = new QPushButton(caption, this);
  b->setAutoDefault(false);
  SetCommandIcon(b);
  connect(b, &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
  // The position advances with each insert, so added commands stand in the order of the calls.
  commandBar_->InsertWidget(nextCommandAt_++, b);
  return b;
}

QAction* ListPanel::AddMenuCommand(const QString& caption, std::function<void()> fn) {
  return menu_->addAction(caption, this, [fn = std::move(fn)] { fn(); });
}

// ---------------------------------------------------------------- query

namespace {

// A top-level window larger than the free part of its screen is shrunk to
// it and moved fully onto it, so no command bar ends off-screen.
void KeepOnScreen(QWidget* window) {
  // A window embedded in another, such as one in the MDI area, is left alone.
  if (!window || !window->isWindow()) return;
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  // The frame the window manager adds, as far as it is known yet.
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  // The frame is subtracted because resize sets the inner size. With 900 x 560 free and a frame
  // adding 8 x 31, a window of 980 x 600 becomes 892 x 529.
  const QSize fit(qMin(window->width(), free.width() - frame.width()),
                  qMin(window->height(), free.height() - frame.height()));
  if (fit != window->size()) window->resize(fit);
  QPoint at = window->pos();
  // QRect::right is the last pixel inside, so the 1 turns it into the edge; bottom below works the
  // same way.
  at.setX(qBound(free.left(), at.x(), free.right() + 1 - window->frameGeometry().width()));
  at.setY(qBound(free.top(), at.y(), free.bottom() + 1 - window->frameGeometry().height()));
  if (at != window->pos()) window->move(at);
}
bool LoadFromDm(const GridQuery& query, GridDataset* rows, QString* error) {
  if (!Db()) {
    if (error) *error = QStringLiteral("no data module");
    return false;
  }
  return rows->Load(Db()->Connection(), query, error);
}
}  // namespace

void ListPanel::SetQuery(std::function<GridQuery()> build) {
  // build runs anew for each query, so it sees the filter values of that moment. This replaces any
  // loader set before, as SetLoader does.
  load_ = [build = std::move(build)](GridDataset* rows, QString* error) {
    return LoadFromDm(build(), rows, error);
  };
}

void ListPanel::SetLoader(std::function<bool(GridDataset*, QString*)> load) {
  load_ = std::move(load);
}

void ListPanel::SetReadErrorHandler(std::function<void(const QString&)> handler) {
  readError_ = std::move(handler);
}

bool ListPanel::RunQuery() {
  if (!load_) return false;
  // Must come before the rows: the first load widens columns unless a restored layout has settled
  // their widths.
  LoadLayout();
  QString error;
  GridDataset rows;
  if (load_(&rows, &error)) {
    // The rows are read into a local dataset, so the grid changes only once the load has
    // succeeded.
    grid_->SetDataset(std::move(rows));
    return true;
  }
  // A handler takes over the whole failure, and the grid keeps its earlier rows unless the handler
  // changes that. Without one the grid is closed, and an empty message text makes this silent.
  if (readError_) {
    readError_(error);
  } else {
    grid_->Close();
    if (!readErrorText_.isEmpty()) ShowError(window_, readErrorText_);
  }
  return false;
}

void ListPanel::ExportToExcel() { ExportGridToExcel(window_->windowTitle(), grid_); }

void ListPanel::Print() { PrintGrid(grid_, window_->windowTitle(), window_); }

// ---------------------------------------------------------------- layout file

QString ListPanel::LayoutPath() const {
  // A file name set explicitly wins; otherwise an object name of "abc" gives "abc.Txt". With
  // neither, the path is empty and the layout is not loaded or saved.
  const QString name = !layoutFile_.isEmpty() ? layoutFile_
                       : window_->objectName().isEmpty()
                           ? QString()
                           : window_->objectName() + QStringLiteral(".Txt");
  return name.isEmpty() ? QString() : GridLayoutPath(name);
}

void ListPanel::LoadLayout() {
  if (layoutLoaded_) return;
  // Set even if no file is found. Later queries and shows then do not read it again, which would
  // undo the columns the user has moved meanwhile.
  layoutLoaded_ = true;
  const QString path = LayoutPath();
  if (!path.isEmpty()) LoadGridLayout(grid_, path);
}

void ListPanel::SaveLayout() {
  const QString path = LayoutPath();
  if (!path.isEmpty()) SaveGridLayout(grid_, path);
}

// ---------------------------------------------------------------- ListWindow

ListWindow::ListWindow(QWidget* parent) : QWidget(parent), panel_(new ListPanel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_);
  // Only stored here; LoadRows is called at each RunQuery. A later SetQuery or SetLoader on the
  // panel takes its place.
  panel_->SetLoader([this](GridDataset* rows, QString* error) { return LoadRows(rows, error); });
  connect(panel_, &ListPanel::ExitRequested, this, [this] {
    // Inside the MDI area the frame closes, which closes this window first.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
  resize(980, 600);
}

bool ListWindow::LoadRows(GridDataset* rows, QString* error) {
  return LoadFromDm(BuildQuery(), rows, error);
}

bool ListWindow::ReadyData() {
  // RunQuery asks for the layout too, but the second call returns at once.
  panel_->LoadLayout();
  return panel_->RunQuery();
}

void ListWindow::showEvent(QShowEvent* e) {
  // Covers a window shown before any query. Layout and size are settled before the base class
  // handles the event.
  panel_->LoadLayout();
  KeepOnScreen(this);
  QWidget::showEvent(e);
}

void ListWindow::closeEvent(QCloseEvent* e) {
  // The object name must be the same here as at loading, since it can decide the file name.
  panel_->SaveLayout();
  QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- ListDialog

ListDialog::ListDialog(QWidget* parent) : QDialog(parent), panel_(new ListPanel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_);
  panel_->SetLoader([this](GridDataset* rows, QString* error) { return LoadRows(rows, error); });
  // Leaves through reject and so through done, where the layout is saved.
  connect(panel_, &ListPanel::ExitRequested, this, &QDialog::reject);
  resize(900, 560);
}

bool ListDialog::LoadRows(GridDataset* rows, QString* error) {
  return LoadFromDm(BuildQuery(), rows, error);
}

bool ListDialog::ReadyData() {
  panel_->LoadLayout();
  return panel_->RunQuery();
}

void ListDialog::Choose() {
  // Cleared before accept, which ends the dialog, so a caller waiting on it finds the flag already
  // set. Leaving by reject does not touch it.
  IsCancel = false;
  accept();
}

void ListDialog::showEvent(QShowEvent* e) {
  panel_->LoadLayout();
  KeepOnScreen(this);
  QDialog::showEvent(e);
}

// accept and reject both end here, and closing the dialog by its frame goes through reject, so one
// save serves each of these ways out.
void ListDialog::done(int result) {
  panel_->SaveLayout();
  QDialog::done(result);
}
