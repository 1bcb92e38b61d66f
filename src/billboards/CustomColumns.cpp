/*
 * Carries the settings of the custom billboard columns between their table row, memory and the
 * lists on screen. CustomColumnStore::Load turns the row into a CustomColumns value,
 * ApplyCustomColumns puts such a value on a grid and its batch menu entries, and Save writes an
 * edited one back. The found flag runs through all of it: while it is false, grids keep their own
 * captions and widths. A caller that wants protection against overwriting another seat keeps the
 * value it loaded and passes it to Save as asRead.
 */
#include "billboards/CustomColumns.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/grid/DataGrid.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"
#include "datastore/Transaction.h"

// Only a failed conversion falls back: " 80 " gives 80 and "abc" or an empty text gives 66, but
// "0" is a number and stays 0.
int CustomColumn::Width() const {
  bool ok = false;
  const int w = widthText.trimmed().toInt(&ok);
  return ok ? w : CustomColumns::kDefaultWidth;
}

// The list has its full length from the start, because Load, Save and the settings window write to
// field[n - 1] without checking the size.
CustomColumns::CustomColumns() : field(kCount) {}

bool CustomColumns::AnyShown() const {
  for (const CustomColumn& f : field)
    if (f.show) return true;
  return false;
}

QString CustomColumns::FieldName(int n) { return QStringLiteral("SelfDField%1").arg(n); }

// Reads the database again on each call; nothing is cached, so a caller sees the settings as last
// saved.
CustomColumns CustomColumns::Current() {
  return Db() ? CustomColumnStore(*Db()).Load() : CustomColumns();
}

CustomColumns CustomColumnStore::Load() const {
  CustomColumns out;
  QSqlQuery q(db_.Connection());
  // The order matters: Save updates the row with the smallest row ID, so the first row read here
  // must be that same row. A failed query and an empty table both leave found false.
  if (!RunQuery(q, QStringLiteral("select * from TSelfDataField order by ") + Sql::RowIdColumn()) ||
      !q.next())
    return out;
  out.found = true;
  const QSqlRecord r = q.record();
  for (int n = 1; n <= CustomColumns::kCount; ++n) {
    CustomColumn& f = out.field[n - 1];
    f.show = q.value(r.indexOf(QStringLiteral("ShowField%1").arg(n))).toInt() != 0;
    f.name = q.value(r.indexOf(QStringLiteral("FieldName%1").arg(n))).toString();
    f.widthText = q.value(r.indexOf(QStringLiteral("FieldWidth%1").arg(n))).toString();
  }
  return out;
}

namespace {

// What the window shows and edits: whether there is a row, and its 72 values.
bool SameSettings(const CustomColumns& a, const CustomColumns& b) {
  // Also compares found, so a row created by another seat since the read counts as a change even
  // if its values equal the defaults.
  if (a.found != b.found) return false;
  for (int i = 0; i < CustomColumns::kCount; ++i) {
    const CustomColumn& x = a.field[i];
    const CustomColumn& y = b.field[i];
    if (x.show != y.show || x.name != y.name || x.widthText != y.widthText) return false;
  }
  return true;
}

}  // namespace

bool CustomColumnStore::Save(CustomColumns* columns, QString* error, const CustomColumns* asRead) {
  ColumnValues row;
  QStringList sets;
  QVariantList values;
  for (int n = 1; n <= CustomColumns::kCount; ++n) {
    CustomColumn& f = columns->field[n - 1];
    // Normalised in the caller's object, not in a copy, so that after a save it equals what a new
    // Load would return.
    if (f.widthText.trimmed().isEmpty())
      f.widthText = QString::number(CustomColumns::kDefaultWidth);
    f.name.truncate(CustomColumns::kNameLength);
    row.Set(QStringLiteral("ShowField%1").arg(n), f.show ? 1 : 0)
        .SetText(QStringLiteral("FieldName%1").arg(n), f.name)
        .SetText(QStringLiteral("FieldWidth%1").arg(n), f.widthText);
  }
  // Whether the row exists, what it holds and the write are one transaction:
  // two seats saving at once neither insert a second row nor overwrite each
  // other unseen.
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select count(*) from TSelfDataField"), {}, error) || !q.next())
    return false;
  const bool exists = q.value(0).toInt() > 0;
  q.finish();
  // The rows are locked before they are compared; the other way round, another save could land
  // between the comparison and the write. Example: two seats read the title "A" and the first
  // saves "B"; the second then loads "B", finds "A" in asRead and is refused.
  if (asRead) {
    QSqlQuery lock(db_.Connection());
    if (!RunQuery(lock, QStringLiteral("select 1 from TSelfDataField") + Sql::LockRows(), {},
                  error))
      return false;
    lock.finish();
    if (!SameSettings(Load(), *asRead)) {
      if (error) *error = QString::fromUtf8(kRecordChanged);
      return false;
    }
  }
  if (exists) {
    // The settings row has no ID: the first row is the one read.
    for (const auto& [column, value] : row.Values()) {
      // Names and values are appended in the same pass, so the n-th "?" always meets its own
      // value.
      sets << column + QStringLiteral("=?");
      values << value;
    }
    if (!db_.Execute(QStringLiteral("update TSelfDataField set %1 where %2=(select min(%2) "
                                    "from TSelfDataField)")
                         .arg(sets.join(u','), Sql::RowIdColumn()),
                     values, error))
      return false;
  } else if (!InsertRow(db_, QStringLiteral("TSelfDataField"), row, nullptr, error)) {
    return false;
  }
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  // Set only after the commit. The caller may keep this object as its next asRead, which must then
  // say that a row exists.
  columns->found = true;
  // The layout file has been written as GGPMain.Txt and GGPMain.txt; a stale
  // one under either spelling would bring the old titles back.
  QDir dir(AppFolder::DbDir(db_.AppDir()));
  // QDir matches name filters without regard to case by default, so this single pattern finds both
  // spellings.
  for (const QString& name : dir.entryList({QStringLiteral("GGPMain.txt")}, QDir::Files))
    QFile::remove(dir.filePath(name));
  return true;
}

void ApplyCustomColumns(DataGrid* grid, const CustomColumns& fields,
                        const QList<QAction*>& batchEntries) {
  if (!fields.found) return;
  for (int n = 1; n <= CustomColumns::kCount; ++n) {
    const CustomColumn& f = fields.field[n - 1];
    if (grid) {
      // A grid without this custom column gives a negative index and is passed over.
      const int column = grid->ColumnIndex(CustomColumns::FieldName(n));
      if (column >= 0) {
        grid->SetColumnVisible(column, f.show);
        grid->SetColumnCaption(column, f.name);
        grid->SetColumnWidth(column, f.Width());
      }
    }
    // Outside the grid test, so menu entries follow the settings even without a grid. The list may
    // be shorter than kCount or hold null entries.
    if (n <= batchEntries.size() && batchEntries[n - 1]) batchEntries[n - 1]->setVisible(f.show);
  }
}

void ApplyCustomColumns(DataGrid* grid) { ApplyCustomColumns(grid, CustomColumns::Current()); }
