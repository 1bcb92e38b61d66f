#pragma once

#include <QDialog>
#include <QWidget>

class DataGrid;
class QGroupBox;
class QPushButton;

// "为顾客指定演示介绍广告位": the demonstration clients and the billboards the
// map shows for each when the program is started for one of them.
class DemonstrationBoardsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DemonstrationBoardsWindow(QWidget* parent = nullptr);
  bool ReadyData();  // read errors leave a list empty; the window opens in any case

  void AddClient();     // "新增"
  void RemoveClient();  // "删除"
  void AddBoard();      // "新增广告位"
  void RemoveBoard();   // "删除广告位"

  DataGrid* clientGrid;
  DataGrid* boardGrid;
  QGroupBox* boardGroup;
  QPushButton *cmdAddClient, *cmdRemoveClient, *cmdAddBoard, *cmdRemoveBoard, *cmdExit;

 private:
  void ReadClients(int keepClientId = 0);
  void ReadBoards();
  int CurrentClientId() const;
};

// "选择演示目标客户": the demonstration client the map is limited to for
// this run of the program.
class DemonstrationClientChooser : public QDialog {
  Q_OBJECT
 public:
  explicit DemonstrationClientChooser(QWidget* parent = nullptr);
  bool ReadyData();  // false (shown) when the list cannot be read
  void Choose();     // "选中(&S)", double-click, Enter

  bool IsCancel = true;
  int ClientID = 0;
  QString ClientName;
  DataGrid* clientGrid;
  QPushButton *cmdSelect, *cmdExit;
};

// Asks for the demonstration client; true with its ID and name when one was
// chosen.
bool ChooseDemonstrationClient(QWidget* parent, int* clientId, QString* name);
