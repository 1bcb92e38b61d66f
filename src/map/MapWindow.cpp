/*
 * Shows billboards as markers on a web map and lets the user filter, locate, mark and drag them.
 * DrawMarkers is the centre of it: it reads the markers for the current filter through MapStore
 * and hands the whole set to view_. Nothing is drawn until the page reports Ready, which enables
 * the commands and draws; a reload takes the same path. A new position is written to the database
 * first and the map is then redrawn from it. viewFile_ carries the start view, window size and
 * last search city between runs, and the window refuses to close until the main window does.
 */
#include "map/MapWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "billboards/BillboardDetailView.h"
#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardStore.h"
#include "common/AppState.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "map/LandmarkSearch.h"
#include "map/MapSettings.h"
#include "shell/MainWindow.h"
#include "updater/HttpFetch.h"

namespace {

// Set by the constructor and cleared by the destructor; OpenMapWindow relies on it to avoid
// opening a second map.
MapWindow* g_instance = nullptr;

// Joins two sources: the tile server comes from the settings, the position from the view file. JD
// is the longitude and WD the latitude, so they must not be crossed here.
MapStart StartOf(const MapViewFile& v) {
  const MapSettings settings = MapSettings::Current();
  MapStart s;
  s.tileUrl = settings.tileServer;
  s.attribution = settings.attribution;
  s.tiles = settings.tileCoordinates;
  s.lon = v.startJD;
  s.lat = v.startWD;
  s.zoom = v.startZoom;
  return s;
}

}  // namespace

// viewFile_ is declared before view_ in the class and so is loaded first; StartOf depends on that
// order.
MapWindow::MapWindow(QWidget* parent)
    : QWidget(parent),
      viewFile_(MapViewFile::Load(AppDir())),
      view_(new MapView(StartOf(viewFile_), this)),
      sizeSaver_(new QTimer(this)) {
  g_instance = this;
  setObjectName(QStringLiteral("frmEMap"));
  setWindowTitle(QStringLiteral("广告位信息在SouGou地图上地标注"));

  using Box = BillboardFilterBar::Box;
  filterBar =
      new BillboardFilterBar({{Box::Code, QStringLiteral("编码")},
                              {Box::Place, QStringLiteral("位置")},
                              {Box::Type, QStringLiteral("类型")},
                              {Box::Style, QStringLiteral("样式")},
                              {Box::Size, QStringLiteral("尺寸")},
                              {Box::Position, QStringLiteral("方位")},
                              {Box::Route, QStringLiteral("线路")},
                              {Box::Salesperson, QStringLiteral("业务员")},
                              {Box::State, QStringLiteral("状态"), BillboardStatus::StateItems()}},
                             this);
  if (Db() && Db()->IsOpen()) filterBar->SetSuggestions(BillboardStore(*Db()).FilterSuggestions());
  connect(filterBar, &BillboardFilterBar::Changed, this, [this] { DrawMarkers(); });

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(4);
  v->addWidget(filterBar);
  // BuildCommands appends its row to the layout made above, so it has to run after the layout
  // exists and before the map is added, which puts the buttons between filter bar and map.
  BuildCommands();
  v->addWidget(view_, 1);

  // Needs cmdLandmark, so it can't come before BuildCommands. The page isn't loaded yet; the view
  // keeps the look until it is.
  ApplyLook();
  // Ready follows a reload as well as the first load, so this also ends the disabled state that
  // ReloadPage sets.
  connect(view_, &MapView::Ready, this, [this] {
    EnableCommands(true);
    DrawMarkers();
  });
  connect(view_, &MapView::MarkerClicked, this, &MapWindow::OpenDetail);
  connect(view_, &MapView::MarkerDragged, this, &MapWindow::MoveBoard);
  EnableCommands(false);

  // A resize keeps the page and stores the size once the dragging ends.
  sizeSaver_->setSingleShot(true);
  // Each resize event restarts the timer, so a drag with many events leads to one write, 500 ms
  // after the last of them.
  sizeSaver_->setInterval(500);
  connect(sizeSaver_, &QTimer::timeout, this, [this] {
    viewFile_.SetSize(size());
    viewFile_.Save(AppDir());
  });
  resize(viewFile_.formWidth, viewFile_.formHeight);
}

MapWindow::~MapWindow() {
  // Compared first, so that destroying one window can't clear the pointer to another that has
  // since taken its place.
  if (g_instance == this) g_instance = nullptr;
}

MapWindow* MapWindow::Instance() { return g_instance; }

QString MapWindow::AppDir() const { return Db() ? Db()->AppDir() : QString(); }

void MapWindow::BuildCommands() {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  // Makes a button, names it, connects it and appends it to the row, so the order of the calls
  // below is the order on screen.
  auto button = [&](const char* name, const QString& caption, auto slot) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, slot);
    row->addWidget(b);
    return b;
  };
  cmdFilter = button("cmdFilter", QStringLiteral("过滤(&F)"), [this] { DrawMarkers(); });
  cmdClear = button("cmdClear", QStringLiteral("清除条件"), [this] { ClearFilters(); });
  cmdRefresh = button("cmdRefresh", QStringLiteral("刷新地图标注"), [this] { DrawMarkers(); });
  cmdMark = button("cmdMark", QStringLiteral("标注广告位"), [this] { MarkBoard(); });
  cmdSaveStart =
      button("cmdSaveStart", QStringLiteral("设置当前地图为启动地图"), [this] { SaveStartView(); });
  cmdSaveStart->setToolTip(QStringLiteral(
      "将地图拖动到您的城市所在地，点本按钮，设置后，下次启动的时候，自动以当前地图为启动地图"));
  // The slot is empty because the menu set below does the work: pressing the button opens it.
  cmdFind = button("cmdFind", QStringLiteral("广告位定位(&F)"), [] {});
  auto* findMenu = new QMenu(cmdFind);
  findMenu->addAction(QStringLiteral("按广告位编码查找"), this, [this] { FindByCode(); });
  findMenu->addAction(QStringLiteral("按广告位地址查找"), this, [this] { FindByAddress(); });
  cmdFind->setMenu(findMenu);
  cmdLandmark = button("cmdLandmark", QStringLiteral("查找地标"), [this] { FindLandmark(); });
  cmdCross = button("cmdCross", QStringLiteral("中心线"), [this] { ToggleCrosshair(); });
  cmdCross->setCheckable(true);
  cmdPicture = button("cmdPicture", QStringLiteral("地图保存为图片"), [this] { SavePicture(); });
  cmdReload = button("cmdReload", QStringLiteral("刷新地图"), [this] { ReloadPage(); });
  row->addStretch();
  // The cast holds because the constructor installs a QVBoxLayout before calling this.
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void MapWindow::EnableCommands(bool on) {
  // cmdReload is left out on purpose of this list's effect: it stays usable while a page is
  // loading or has failed to load.
  for (QWidget* w : {static_cast<QWidget*>(filterBar), static_cast<QWidget*>(cmdFilter),
                     static_cast<QWidget*>(cmdClear), static_cast<QWidget*>(cmdSaveStart),
                     static_cast<QWidget*>(cmdMark), static_cast<QWidget*>(cmdRefresh),
                     static_cast<QWidget*>(cmdFind), static_cast<QWidget*>(cmdLandmark),
                     static_cast<QWidget*>(cmdCross), static_cast<QWidget*>(cmdPicture)})
    w->setEnabled(on);
  // Replaces the value the loop gave cmdMark: marking needs a board picked through the navigator,
  // so it is also tied to the billboard list being offered.
  cmdMark->setEnabled(on && Nav().Offered(Navigator::Destination::Billboards));
}

// Built afresh from the filter bar on each call, so a redraw uses what the boxes hold at that
// moment. The demonstration limit is added on top and can't be lifted from the bar.
MapFilter MapWindow::CurrentFilter() const {
  const BillboardFilter b = filterBar->Filter();
  MapFilter f;
  f.code = b.code;
  f.place = b.place;
  f.type = b.type;
  f.style = b.style;
  f.size = b.size;
  f.position = b.position;
  f.route = b.route;
  f.salesperson = b.salesperson;
  f.state = b.state;
  // Started for one client's demonstration: only that client's boards; none
  // when no client was chosen.
  if (App().para.demonstrationClientAtStart == 1)
    f.demonstrationClientId = App().demoClientId > 0 ? App().demoClientId : -1;
  return f;
}

// Called at construction and again by DrawMarkers, so a changed parameter row takes effect at the
// next redraw without reopening the map.
void MapWindow::ApplyLook() {
  const MapLook look = MapLook::FromParameters(App().para);
  view_->SetLook(look);
  // The landmark search belongs to the new page.
  cmdLandmark->setVisible(!look.classic);
}

// Also returns false without an open database or before the page is ready. Such an early call, for
// instance from a filter change, loses nothing, because the Ready handler draws later.
bool MapWindow::DrawMarkers() {
  if (!Db() || !Db()->IsOpen() || !view_->IsReady()) return false;
  ApplyLook();  // the parameter window may have changed it since
  std::vector<MapMarker> markers;
  if (!MapStore(*Db()).Markers(CurrentFilter(), App().para.mapLabelKind, &markers))
    return false;  // the map keeps what it shows
  // Replaces the whole set, so boards that no longer pass the filter disappear.
  view_->SetMarkers(markers);
  // Without a saved start view the map opens where the boards are.
  if (!viewFile_.hasStartView && !centredOnBoards_ && !markers.empty()) {
    // Done once per window, so later redraws don't pull the map away from where the user moved it.
    // An empty result leaves the flag unset, and the first set with markers in it does the
    // centring.
    centredOnBoards_ = true;
    double lon = 0, lat = 0;
    for (const MapMarker& m : markers) {
      lon += m.lon;
      lat += m.lat;
    }
    // The centre is the plain mean of the positions: boards at 120.0, 30.0 and 121.0, 31.0 give
    // 120.5, 30.5. The markers were checked for being non-empty above, so n is at least 1.
    const auto n = static_cast<double>(markers.size());
    view_->CentreOn(lon / n, lat / n, 12);
  }
  return true;
}

void MapWindow::ShowReplacedData() {
  if (detail_) detail_->close();
  // Emptied before the redraw because DrawMarkers keeps the markers shown when its read fails, and
  // these belong to the replaced database.
  view_->SetMarkers({});
  if (Db() && Db()->IsOpen()) filterBar->SetSuggestions(BillboardStore(*Db()).FilterSuggestions());
  DrawMarkers();
}

void MapWindow::ClearFilters() {
  for (QLineEdit* e : {filterBar->code}) e->clear();
  for (QComboBox* c : {filterBar->place, filterBar->type, filterBar->style, filterBar->size})
    c->setEditText(QString());
  filterBar->state->setCurrentIndex(0);
  DrawMarkers();
}

void MapWindow::MarkBoard() {
  if (!Db()) return;
  if (!view_->Crosshair()) {
    // setChecked doesn't emit clicked, so ToggleCrosshair isn't run by it and the view has to be
    // told separately.
    cmdCross->setChecked(true);
    view_->SetCrosshair(true);
    ShowInfo(this, QStringLiteral("广告位标注在地图中心红色十字线的交叉点，"
                                  "请先将要标注的位置拖动到地图中心，再标注广告位。"));
  }
  int id = 0;
  QString code, address;
  // A cancelled choice or an id of 0 or less ends the command with nothing stored.
  if (!Nav().ChooseOneBillboard(this, &id, &code, &address) || id <= 0) return;
  // The position stored is the centre the page last reported, which is where the crosshair lines
  // meet.
  const MapCoordinates::LonLat c = view_->Centre();
  QString error;
  if (!MapStore(*Db()).Mark(id, c.lon, c.lat, &error)) {
    ShowError(this, QStringLiteral("存储数据发生错误！") + u'\n' + error);
    return;
  }
  // Redrawn before the selection, so that the newly marked board is already among the markers,
  // provided the filter lets it through.
  DrawMarkers();
  view_->SetLocated(id);
}

void MapWindow::MoveBoard(int id, const MapCoordinates::LonLat& to) {
  // Taken from the view's current set, whose code the question needs.
  const MapMarker board = view_->Marker(id);
  // Shown as latitude, then longitude, with six decimals: longitude 120.15 and latitude 30.27 read
  // "30.270000,120.150000". Mark below takes them the other way round, longitude first.
  const QString where = QString::number(to.lat, 'f', 6) + u',' + QString::number(to.lon, 'f', 6);
  if (Db() && Prompt().Confirm(this, board.code + QStringLiteral("拖动后位置的坐标为:") + where +
                                         QStringLiteral("\n是否把广告位的标注移到这里？"))) {
    QString error;
    if (!MapStore(*Db()).Mark(id, to.lon, to.lat, &error))
      ShowError(this, QStringLiteral("存储数据发生错误！") + u'\n' + error);
  }
  // The marker goes back where its board stands, moved or not.
  DrawMarkers();
}

void MapWindow::SaveStartView() {
  const MapCoordinates::LonLat c = view_->Centre();
  viewFile_.startJD = c.lon;
  viewFile_.startWD = c.lat;
  viewFile_.startZoom = view_->Zoom();
  // From now on Save writes the start keys, and DrawMarkers stops centring on the boards. The
  // values stay in memory even when the save below fails, so a later save of the window size
  // writes them too.
  viewFile_.hasStartView = true;
  if (!viewFile_.Save(AppDir())) {
    ShowError(this, QStringLiteral("存储数据发生错误！"));
    return;
  }
  ShowInfo(this, QStringLiteral("当前中心位置已经保存：") + QString::number(c.lat, 'f', 5) + u',' +
                     QString::number(c.lon, 'f', 5));
}

void MapWindow::Locate(const QList<int>& ids) {
  // Just the first id is used; an empty list does nothing.
  if (ids.isEmpty() || !Db()) return;
  MapLocation l;
  if (!MapStore(*Db()).Locate(ids.first(), &l)) return;
  // The map is brought to the front before any message, so that the user sees what the message is
  // about. A minimised child window is restored first.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (sub->isMinimized()) sub->showNormal();
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
  if (!l.marked) {
    ShowInfo(this, QStringLiteral("选定广告位还没有在地图上标注位置！"));
    return;
  }
  // Zooms in to at least 15 but doesn't zoom out: from 12 the map goes to 15, from 17 it stays at
  // 17.
  view_->CentreOn(l.lon, l.lat, qMax(view_->Zoom(), 15));
  // The shown id can differ from the one asked for, because a bound board is found at the marker
  // of the board it is bound to.
  view_->SetLocated(l.shownId);
  if (!l.boundToCode.isEmpty()) ShowInfo(this, QStringLiteral("该位置绑定到：") + l.boundToCode);
}

void MapWindow::FindByCode() {
  const auto text = Prompt().InputText(this, QStringLiteral("输出要查找的广告位编码"),
                                       QStringLiteral("输出要查找的广告位编码！"), {});
  if (!text || text->isEmpty() || !Db()) return;
  // An id of 0 means no match and leads to the message below.
  if (const int id = MapStore(*Db()).FindByCode(*text))
    Locate({id});
  else
    ShowInfo(this, QStringLiteral("没找到广告位：") + *text);
}

void MapWindow::FindByAddress() {
  const auto text = Prompt().InputText(this, QStringLiteral("输出要查找的广告位地址"),
                                       QStringLiteral("输出要查找的广告位地址！"), {});
  if (!text || text->isEmpty() || !Db()) return;
  if (const int id = MapStore(*Db()).FindByAddress(*text))
    Locate({id});
  else
    ShowInfo(this, QStringLiteral("没找到广告位：") + *text);
}

void MapWindow::FindLandmark() {
  static QString lastLandmark;  // since the program started
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("查找地标"));
  auto* form = new QFormLayout(&dialog);
  auto* landmark = new QLineEdit(lastLandmark, &dialog);
  landmark->setObjectName(QStringLiteral("EditName"));
  auto* city = new QComboBox(&dialog);
  city->setObjectName(QStringLiteral("cmbCity"));
  city->setEditable(true);
  city->addItems(LandmarkSearch::Cities());
  city->setEditText(viewFile_.findCity);
  form->addRow(QStringLiteral("地标名称"), landmark);
  form->addRow(QStringLiteral("查找城市"), city);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancelling, or a name of blanks only, leaves both the remembered landmark and the stored city
  // as they were.
  if (dialog.exec() != QDialog::Accepted || landmark->text().trimmed().isEmpty()) return;
  lastLandmark = landmark->text().trimmed();
  viewFile_.findCity = city->currentText().trimmed();
  // Stored before the search, so the city is remembered even if nothing is found.
  viewFile_.Save(AppDir());

  // Declared before fetch and therefore destroyed after it, so the network manager outlives the
  // request made with it.
  QNetworkAccessManager net;
  HttpFetch::Limits limits;
  // The reply is limited to 262144 bytes and the whole request to 15 seconds, since the command
  // waits here for the result.
  limits.maxBytes = 256 * 1024;
  limits.deadlineMs = 15000;
  const auto fetch = HttpFetch::Wait(
      &net,
      LandmarkSearch::RequestUrl(MapSettings::Current().geocoder, lastLandmark, viewFile_.findCity),
      limits);
  // A failed request and a reply without a match both end up as no result; the message below adds
  // the error text just for the failed request.
  const auto found = fetch->Ok() ? LandmarkSearch::FirstResult(fetch->Data()) : std::nullopt;
  if (!found) {
    ShowInfo(this, QStringLiteral("没找到地标：") + lastLandmark +
                       (fetch->Ok() ? QString() : u'\n' + fetch->Error()));
    return;
  }
  view_->CentreOn(found->lon, found->lat, qMax(view_->Zoom(), 15));
}

// A checkable button changes state before it emits clicked, so isChecked already gives the new
// state.
void MapWindow::ToggleCrosshair() { view_->SetCrosshair(cmdCross->isChecked()); }

void MapWindow::SavePicture() {
  const QString file =
      Prompt().SaveFile(this, QStringLiteral("选择地图存储位置"), {},
                        QStringLiteral("JPEG图片(*.jpg)|*.jpg"), QStringLiteral("jpg"));
  if (file.isEmpty()) return;
  // After the dialog has gone from the screen.
  QTimer::singleShot(200, this, [this, file] {
    // Grabs the web view alone, without the filter bar and buttons; 80 is the JPEG quality.
    if (!view_->Web()->grab().save(file, "JPG", 80))
      ShowError(this, QStringLiteral("保存图片失败：") + file);
  });
}

void MapWindow::ReloadPage() {
  // The commands stay off until the page reports Ready, whose handler enables them and draws the
  // markers again.
  EnableCommands(false);
  view_->Reload();
}

void MapWindow::OpenDetail(int id, const QPoint& globalPos) {
  if (detail_) detail_->close();  // the view follows the map's choice
  // detail_ is a QPointer and turns null when the view is deleted, which is why each use tests it
  // first.
  detail_ = ShowBillboardDetail(this, QString::number(id), globalPos);
  if (detail_)
    connect(detail_, &BillboardDetailView::MarkingRemoved, this, [this] { DrawMarkers(); });
}

void MapWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Starting a running timer restarts it, which gives the delay set in the constructor.
  if (!applyingSize_) sizeSaver_->start();
}

void MapWindow::FitToArea() {
  // Does nothing unless the map sits in an MDI child window, so it has to be called after
  // addSubWindow.
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub) return;
  // On a visible window the resize event arrives inside resize(), while this flag is set, so the
  // timer isn't started. The child window's size hint builds on this widget's sizeHint, which is
  // how the remembered size gets in.
  applyingSize_ = true;
  sub->resize(sub->sizeHint());
  applyingSize_ = false;
  // A hidden window gets its resize event only when shown: that one was ours too.
  sizeSaver_->stop();
}

QSize MapWindow::sizeHint() const { return ChildSize({viewFile_.formWidth, viewFile_.formHeight}); }

// The map stays for the whole run: "关闭活动窗口" and the child window's own
// close leave it open; only the end of the program (its main window closing)
// closes it.
void MapWindow::closeEvent(QCloseEvent* e) {
  // A map outside an MDI child window closes normally; inside one, the close goes through just
  // while programEnding_ is set by eventFilter.
  if (!programEnding_ && parentWidget() && parentWidget()->inherits("QMdiSubWindow")) {
    e->ignore();
    return;
  }
  if (detail_) detail_->close();
  QWidget::closeEvent(e);
}

void MapWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Opened at start-up before the main window had its size: fitted again
  // once it is on the screen.
  if (!fitted_) {
    // Set before the call is queued, so that hiding and showing the window again doesn't undo a
    // size the user chose. The zero timer lets the pending show and layout events run first.
    fitted_ = true;
    QTimer::singleShot(0, this, [this] { FitToArea(); });
  }
  QWidget* main = window();
  // Checked at each show, because the top-level window is known once the map is embedded and could
  // change. The filter moves along with it, so one main window is watched at a time.
  if (main != this && main != watchedMain_) {
    if (watchedMain_) watchedMain_->removeEventFilter(this);
    watchedMain_ = main;
    main->installEventFilter(this);
  }
}

bool MapWindow::eventFilter(QObject* watched, QEvent* e) {
  // An event filter runs before the watched window handles the event, so the flag is already set
  // when closing the main window reaches this child.
  if (watched == watchedMain_ && e->type() == QEvent::Close) {
    programEnding_ = true;
    // Should the main window stay open after all, the map is permanent again.
    QTimer::singleShot(0, this, [this] { programEnding_ = false; });
  }
  // The close event isn't consumed here; the main window still decides about it.
  return QWidget::eventFilter(watched, e);
}

MapWindow* OpenMapWindow() {
  QMdiArea* area = App().mdiArea;
  if (!area) return nullptr;
  // A second call returns the open map unchanged instead of creating another.
  if (MapWindow* open = MapWindow::Instance()) return open;
  auto* w = new MapWindow();
  w->setAttribute(Qt::WA_DeleteOnClose);
  // With w as the receiver, Qt drops the connection when the map is destroyed.
  if (auto* main = qobject_cast<MainWindow*>(area->window()))
    QObject::connect(main, &MainWindow::DataReplaced, w, &MapWindow::ShowReplacedData);
  // The flags name no close button, in line with closeEvent, which refuses a close by the user.
  QMdiSubWindow* sub =
      area->addSubWindow(w, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(w->windowTitle());
  // Needs the child window as parent and so follows addSubWindow. Sizing before show avoids a
  // visible jump; showEvent fits once more later.
  w->FitToArea();
  sub->show();
  return w;
}
