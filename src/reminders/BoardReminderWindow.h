#pragma once

#include <QWidget>

#include "billboards/BillboardFilter.h"
#include "common/grid/ListWindow.h"

class BillboardFilterBar;
class QPushButton;

// What the up-picture and expiry reminders share: the filter bar, the board
// and contract columns, the row commands and the query of ReminderStore. A
// row is about one contract (ContractID).
class BoardReminderWindow : public ListWindow {
  Q_OBJECT
 public:
  enum class Kind { UpPicture, Expiry };

  // Loads the filter suggestions and runs the query without filters. A read
  // error leaves the list empty, without a message; the window opens.
  bool ReadyData();
  BillboardFilter CurrentFilters() const;
  int CurrentContractId() const;

  void ShowDetail();          // "广告位详情"
  void ShowLatestContract();  // "广告位最新合同"
  void ShowSchedule();        // "广告位发布排期状态", double-click on a row

  BillboardFilterBar* filterBar;
  QPushButton *cmdDetail, *cmdContract, *cmdSchedule;

 protected:
  BoardReminderWindow(Kind kind, QWidget* parent);
  GridQuery BuildQuery() override;
  QSize sizeHint() const override;
  // Enables the commands for the current row; subclasses add theirs.
  virtual void UpdateCommands();

 private:
  const Kind kind_;
};

// "上画提醒": boards whose contract starts within SHHintDays and whose
// pictures are not up yet; "上画执行" marks the row's contract, "打印" prints
// the installers' list with a picture of each board.
class UpPictureRemindersWindow : public BoardReminderWindow {
  Q_OBJECT
 public:
  explicit UpPictureRemindersWindow(QWidget* parent = nullptr);

  // "上画执行" (up) and "撤消执行": after confirmation, marks the current
  // row's contract and runs the query again.
  void MarkPicturesUp(bool up);
  // "打印": the installers' list of the rows shown, in their order (ML.RAV).
  // A print already running is not started again.
  void PrintInstallerList();
  bool IsPrinting() const { return printing_; }

  QPushButton *cmdMarkUp, *cmdUndoMark, *cmdPrintList;

 protected:
  void UpdateCommands() override;

 private:
  bool printing_ = false;
};

// "广告牌到期提醒" (menu "到期提醒"): boards whose contract ends within
// DQHintDays.
class ExpiryRemindersWindow : public BoardReminderWindow {
  Q_OBJECT
 public:
  explicit ExpiryRemindersWindow(QWidget* parent = nullptr);
};
