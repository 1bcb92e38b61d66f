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

int CustomColumn::Width() const {
  bool ok = false;
  const int w = widthText.trimmed().toInt(&ok);
  return ok ? w : CustomColumns::kDefaultWidth;
}

CustomColumns::CustomColumns() : field(kCount) {}

bool CustomColumns::AnyShown() const {
  for (const CustomColumn& f : field)
    if (f.show) return true;
  return false;
}

QString CustomColumns::FieldName(int n) { return QStringLiteral("SelfDField%1").arg(n); }

CustomColumns CustomColumns::Load(Database* dm) {
  CustomColumns out;
  if (!dm) dm = Db();
  if (!dm) return out;
  QSqlQuery q(dm->Connection());
  if (!q.exec(QStringLiteral("select * from TSelfDataField order by rowid")) || !q.next())
    return out;
  out.found = true;
  const QSqlRecord r = q.record();
  for (int n = 1; n <= kCount; ++n) {
    CustomColumn& f = out.field[n - 1];
    f.show = q.value(r.indexOf(QStringLiteral("ShowField%1").arg(n))).toInt() != 0;
    f.name = q.value(r.indexOf(QStringLiteral("FieldName%1").arg(n))).toString();
    f.widthText = q.value(r.indexOf(QStringLiteral("FieldWidth%1").arg(n))).toString();
  }
  return out;
}

bool CustomColumns::Save(Database& dm, QString* error) {
  QStringList columns;
  QVariantList values;
  for (int n = 1; n <= kCount; ++n) {
    CustomColumn& f = field[n - 1];
    if (f.widthText.trimmed().isEmpty()) f.widthText = QString::number(kDefaultWidth);
    columns << QStringLiteral("ShowField%1").arg(n) << QStringLiteral("FieldName%1").arg(n)
            << QStringLiteral("FieldWidth%1").arg(n);
    values << (f.show ? 1 : 0) << f.name.left(kNameLength) << f.widthText;
  }
  QSqlQuery q(dm.Connection());
  if (!q.exec(QStringLiteral("select count(*) from TSelfDataField")) || !q.next()) {
    if (error) *error = q.lastError().text();
    return false;
  }
  const bool exists = q.value(0).toInt() > 0;
  if (exists) {
    q.prepare(QStringLiteral("update TSelfDataField set %1=? where rowid=(select min(rowid) from "
                             "TSelfDataField)")
                  .arg(columns.join(QStringLiteral("=?, "))));
  } else {
    q.prepare(
        QStringLiteral("insert into TSelfDataField (%1) values (%2)")
            .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
  }
  if (!ExecPrepared(q, values, error)) return false;
  found = true;
  // The layout file has been written as BillboardList.Txt and BillboardList.txt; a stale
  // one under either spelling would bring the old titles back.
  QDir db(AppFolder::DbDir(dm.AppDir()));
  for (const QString& name : db.entryList({QStringLiteral("GGPMain.txt")}, QDir::Files))
    QFile::remove(db.filePath(name));
  return true;
}

void ApplyCustomColumns(DataGrid* grid, const CustomColumns& fields,
                        const QList<QAction*>& batchEntries) {
  if (!fields.found) return;
  for (int n = 1; n <= CustomColumns::kCount; ++n) {
    const CustomColumn& f = fields.field[n - 1];
    if (grid) {
      const int column = grid->ColumnIndex(CustomColumns::FieldName(n));
      if (column >= 0) {
        grid->SetColumnVisible(column, f.show);
        grid->SetColumnCaption(column, f.name);
        grid->SetColumnWidth(column, f.Width());
      }
    }
    if (n <= batchEntries.size() && batchEntries[n - 1]) batchEntries[n - 1]->setVisible(f.show);
  }
}

void ApplyCustomColumns(DataGrid* grid) { ApplyCustomColumns(grid, CustomColumns::Load()); }
