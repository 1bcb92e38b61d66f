#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

#include "common/grid/DataGrid.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class FlowLayout;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QVBoxLayout;

// Two dates with an optional tick box, e.g. "登记时间" from 90 days ago to today.
struct DateRangeFilter {
  QCheckBox* check = nullptr;  // null when the range always applies
  QDateEdit* from = nullptr;
  QDateEdit* to = nullptr;

  bool Active() const;
  // " and field >= start and field < the day after end" while active, else "".
  QString Condition(const QString& field) const;
};

// What every list shares, put together once: a filter area at the top, the
// command bar (查询(&Q), the window's own commands, 发送Excel, 打印(&P),
// 退出(&X)), the grid with its context menu (发送Excel, 打印), running the
// window's select with the current row kept, the read-error message and the
// grid's layout file. ListWindow (MDI child) and ListDialog (modal chooser)
// each hold one. docs/grid.md shows a whole window.
class ListPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ListPanel(QWidget* window);

  DataGrid* Grid() const { return grid_; }
  // The grid sits in this vertical splitter; detail parts can be added below.
  QSplitter* Body() const { return body_; }

  // ---- filter area (hidden while empty); Enter in an edit, a choice in a
  // list and ticking a range run the query. Filters flow: each stays beside
  // its label, and a narrow window wraps them onto further lines.
  QLineEdit* AddFilterEdit(const QString& label, int width = 110);
  QComboBox* AddFilterCombo(const QString& label, const QStringList& items, int current = 0);
  DateRangeFilter AddDateRange(const QString& label, bool checkable = true, int daysBack = 90);
  QCheckBox* AddFilterCheck(const QString& text, bool checked = false);
  void AddFilterWidget(QWidget* widget, const QString& label = {});
  void NewFilterRow();  // further filters start a new line

  // ---- commands
  QPushButton* AddCommand(const QString& caption, std::function<void()> fn);
  QAction* AddMenuCommand(const QString& caption, std::function<void()> fn);  // grid menu
  QMenu* GridMenu() const { return menu_; }
  // The standard commands; rename or hide them as the window needs.
  QPushButton* cmdQuery;  // "查询(&Q)": RunQuery
  QPushButton* cmdExcel;  // "发送Excel": ExportToExcel
  QPushButton* cmdPrint;  // "打印(&P)": Print
  QPushButton* cmdExit;   // "退出(&X)": closes the window
  QAction* actExcel;      // context menu "发送Excel"
  QAction* actPrint;      // context menu "打印"

  // ---- the query: a select, or a loader for rows a logic class reads
  void SetQuery(std::function<GridQuery()> build);
  void SetLoader(std::function<bool(GridDataset* rows, QString* error)> load);
  // Runs the select and keeps the current row on its record. On a database
  // error the read-error handler runs and the result is false.
  bool RunQuery();
  // The default handler empties the grid and shows this text ("读取数据发生错误！";
  // empty: no message).
  void SetReadErrorText(const QString& text) { readErrorText_ = text; }
  // Replaces the default handler (which empties the grid and shows the text).
  void SetReadErrorHandler(std::function<void(const QString& dbError)> handler);

  void ExportToExcel();  // titled with the window's title
  void Print();          // print preview titled with the window's title

  // ---- layout file in DB/: the window's object name + ".Txt" unless a fixed
  // name is set. Loaded once before the first query or show, saved on closing.
  void SetLayoutFile(const QString& fileName) { layoutFile_ = fileName; }
  QString LayoutPath() const;  // "" when the window has no name
  void LoadLayout();           // only the first call reads the file
  void SaveLayout();

 Q_SIGNALS:
  void ExitRequested();

 private:
  QWidget* window_;
  DataGrid* grid_;
  QSplitter* body_;
  QFrame* filterFrame_;
  FlowLayout* filters_;
  FlowLayout* commandBar_;  // wraps too, so that no caption is cut
  int nextCommandAt_ = 1;   // after 查询(&Q)
  QMenu* menu_;
  std::function<bool(GridDataset*, QString*)> load_;
  QString readErrorText_;
  std::function<void(const QString&)> readError_;
  QString layoutFile_;
  bool layoutLoaded_ = false;
};

// Base of list windows shown as MDI children. A subclass declares its columns
// and filters in its constructor and returns its select from BuildQuery(), or
// overrides LoadRows() when a logic class reads the rows.
class ListWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ListWindow(QWidget* parent = nullptr);

  ListPanel* Panel() const { return panel_; }
  DataGrid* Grid() const { return panel_->Grid(); }
  // Loads the layout file (once) and runs the query; false after a read error
  // (the opener then frees the window unshown).
  bool ReadyData();

 protected:
  virtual GridQuery BuildQuery() { return {}; }
  // Default: BuildQuery() run on the data module's connection.
  virtual bool LoadRows(GridDataset* rows, QString* error);
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  ListPanel* panel_;
};

// Base of modal list dialogs (choosers): the same panel, plus IsCancel for the
// opener. The window sets its outputs and calls Choose().
class ListDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ListDialog(QWidget* parent = nullptr);

  ListPanel* Panel() const { return panel_; }
  DataGrid* Grid() const { return panel_->Grid(); }
  bool ReadyData();

  bool IsCancel = true;  // false once the user chose

 protected:
  virtual GridQuery BuildQuery() { return {}; }
  virtual bool LoadRows(GridDataset* rows, QString* error);
  void Choose();  // IsCancel = false and close
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  ListPanel* panel_;
};
