#pragma once

#include <QPointer>
#include <QWidget>

#include "billboards/BillboardDetailView.h"
#include "map/MapStore.h"
#include "map/MapView.h"
#include "map/MapViewFile.h"

class BillboardFilterBar;
class QPushButton;
class QTimer;

// "广告位信息在SouGou地图上地标注": the billboards as markers on the web map,
// by state; marking positions, locating boards, the landmark search, the
// start view and pictures of the map. Created at start-up as the first child
// window and kept for the whole run.
class MapWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MapWindow(QWidget* parent = nullptr);
  ~MapWindow() override;
  static MapWindow* Instance();  // the open one, or null

  bool ReadyData() { return true; }
  MapView* View() const { return view_; }
  MapFilter CurrentFilter() const;

  // ---- commands
  bool DrawMarkers();      // "刷新地图标注", "过滤(&F)": false after a read error
  void ClearFilters();     // "清除条件"
  void MarkBoard();        // "标注广告位"
  void SaveStartView();    // "设置当前地图为启动地图"
  void FindByCode();       // "按广告位编码查找"
  void FindByAddress();    // "按广告位地址查找"
  void FindLandmark();     // "查找地标"
  void ToggleCrosshair();  // "中心线"
  void SavePicture();      // "地图保存为图片"
  void ReloadPage();       // "刷新地图"
  // Centres on the first board of ids (or the board it is bound to).
  void Locate(const QList<int>& ids);
  // What a click on a marker opens; the map remembers the marker as chosen.
  void OpenDetail(int id, const QPoint& globalPos);
  // A marker dragged on the map: asks, then stores its new position.
  void MoveBoard(int id, const MapCoordinates::LonLat& to);
  // The database was replaced (restore, rebuild): nothing of the old data
  // stays on the map; the markers and filter lists are read again.
  void ShowReplacedData();
  BillboardDetailView* Detail() const { return detail_; }
  // Gives the child window the remembered size, fitted to the main window;
  // a size the program sets is not remembered.
  void FitToArea();
  const MapViewFile& ViewFile() const { return viewFile_; }

  BillboardFilterBar* filterBar;
  QPushButton *cmdFilter, *cmdClear, *cmdSaveStart, *cmdMark, *cmdRefresh, *cmdFind, *cmdLandmark,
      *cmdCross, *cmdPicture, *cmdReload;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The child window opens at the remembered size, fitted to the main window.
  QSize sizeHint() const override;

 private:
  void BuildCommands();
  void EnableCommands(bool on);
  // The page version and label colours of the parameter row.
  void ApplyLook();
  QString AppDir() const;

  MapViewFile viewFile_;
  MapView* view_;
  QTimer* sizeSaver_;
  QPointer<BillboardDetailView> detail_;
  bool centredOnBoards_ = false;
  bool applyingSize_ = false;  // a size the program sets is not remembered
  bool fitted_ = false;
  QPointer<QWidget> watchedMain_;
  bool programEnding_ = false;  // the main window is closing
};

// Opens the map window as the first child of the main window's area.
MapWindow* OpenMapWindow();
