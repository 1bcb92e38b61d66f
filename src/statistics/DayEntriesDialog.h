#pragma once

#include <functional>
#include <vector>

#include "common/grid/ListWindow.h"
#include "statistics/DaySchedule.h"

// The entries of one kind on one day that a day's group line stands for
// ("需跟踪：253个收款"); "打开(&O)" or a double-click opens an entry's record.
class DayEntriesDialog : public ListDialog {
  Q_OBJECT
 public:
  // entries gives the current entries (again after a record was saved); open
  // opens one and tells whether it was saved.
  using Entries = std::function<std::vector<DaySchedule::Entry>()>;
  using Open = std::function<bool(const DaySchedule::Entry&)>;
  DayEntriesDialog(QWidget* parent, const QString& caption, Entries entries, Open open);

  QPushButton* cmdOpen;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;

 private:
  void OpenCurrent();

  Entries entries_;
  Open open_;
  std::vector<DaySchedule::Entry> shown_;
};
