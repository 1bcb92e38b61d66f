#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class CartPanel;
class QAction;
class QMdiArea;
class QMenu;
class QTimer;
class StartupUpdateCheck;

// The main window: menu, toolbar and the area holding every list window.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The menu entry the backup reminder names.
  static constexpr const char* kBackupCommand = "备份数据库(&B)";

  explicit MainWindow(QWidget* parent = nullptr);

  QMdiArea* MdiArea() const { return mdi_; }
  // The shopping cart at the right edge; "查看/隐藏购物车" shows and hides it.
  CartPanel* Cart() const { return cart_; }
  // Re-reads the parameter row into the program-wide settings and the caption.
  void ReloadSettings();
  // The menu entry with this caption (for tests and the start-up hooks).
  QAction* Action(const QString& caption) const { return actions_.value(caption); }
  // Runs the check a few seconds after a successful login; exposed for tests.
  QTimer* TimerCheck() const { return timerCheck_; }
  // Opens the daily summary when its window exists.
  void OpenDailySummary();
  // Tells the program's main window (the one holding the child area) that
  // the database was replaced or emptied as a whole; nothing without one.
  static void AnnounceDataReplaced();

 Q_SIGNALS:
  // After a restore or rebuild: the windows kept open through it (the map)
  // read their data again.
  void DataReplaced();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  QAction* AddCommand(QMenu* menu, const QString& caption);
  void RunCommand(const QString& caption);
  void UpdateWindowMenu();
  void TileRows(bool horizontal);
  void OnFirstShown();
  void OnTimerCheck();
  void ShowAbout();

  QMdiArea* mdi_;
  CartPanel* cart_;
  QMenu* windowMenu_ = nullptr;
  QHash<QString, QAction*> actions_;
  QTimer* timerCheck_;
  bool shownOnce_ = false;
  QPointer<StartupUpdateCheck> updateCheck_;
};
