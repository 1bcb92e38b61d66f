#include "statistics/DayEntriesDialog.h"

#include <QPushButton>
#include <algorithm>

DayEntriesDialog::DayEntriesDialog(QWidget* parent, const QString& caption, Entries entries,
                                   Open open)
    : ListDialog(parent), entries_(std::move(entries)), open_(std::move(open)) {
  setWindowTitle(caption);
  Panel()->cmdQuery->hide();  // the list is the day's, there is nothing to filter
  cmdOpen = Panel()->AddCommand(QStringLiteral("打开(&O)"), [this] { OpenCurrent(); });
  cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
  Grid()->SetKeyField(QStringLiteral("ID"));
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("Text", QStringLiteral("内容"), 520),
  });
  connect(Grid(), &DataGrid::RowActivated, this, [this] { OpenCurrent(); });
  resize(620, 520);
}

bool DayEntriesDialog::LoadRows(GridDataset* rows, QString*) {
  shown_ = entries_();
  rows->Reset({QStringLiteral("ID"), QStringLiteral("Text")});
  for (const DaySchedule::Entry& e : shown_) rows->AppendRow({e.recordId, e.text});
  return true;
}

void DayEntriesDialog::OpenCurrent() {
  if (!Grid()->HasCurrentRow()) return;
  // One kind on one day lists each record once, so its ID finds the entry.
  const int id = Grid()->CurrentId();
  const auto entry = std::find_if(shown_.begin(), shown_.end(),
                                  [id](const DaySchedule::Entry& e) { return e.recordId == id; });
  // A saved record may have left the day (collected, handled): list it anew.
  if (entry != shown_.end() && open_(*entry)) Panel()->RunQuery();
}
