/*
 * Gathers the client, the items and the company's parameters, binds them to a report layout and
 * previews it. The data is read before the layout is loaded, so a failed read leaves the report
 * untouched, and the preview runs only after a complete fill.
 */
#include "production/DeliveryNote.h"

#include <QSqlRecord>

#include "common/reports/Report.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "production/ProductionStore.h"

namespace {

constexpr int kNoteLines = 8;

}  // namespace

bool FillDeliveryNote(Report* report, int clientId, const QList<int>& itemIds, QWidget* parent) {
  if (!Db()) return false;
  QSqlRecord client;
  QList<QVariantMap> items;
  QString error;
  if (!ProductionStore(*Db()).DeliveryNote(clientId, itemIds, &client, &items, &error)) {
    ShowError(parent, QStringLiteral("读取数据发生错误！") + u'\n' + error);
    return false;
  }
  if (!report->Load(QStringLiteral("SHD.rav"), parent)) return false;
  // Three items, for example, are followed by five blank rows. The rows are moved into the report
  // below, so they cannot be used after that.
  ReportDataSet rows(items);
  rows.PadTo(kNoteLines);
  report->SetDataSet(QStringLiteral("RvDataSetConnection1"), ReportDataSet::FromRecord(client));
  report->SetDataSet(QStringLiteral("RvDataSetConnection2"), std::move(rows));
  report->SetDataSet(QStringLiteral("RvDataSetConnection3"),
                     ReportDataSet::FromRecord(Db()->ParameterRow()));
  report->SetText(
      QStringLiteral("TextTitle"),
      Db()->ParameterRow().value(QStringLiteral("EntName")).toString() + QStringLiteral("送货单"));
  // Taken from the clock at each fill, so filling the same items again later gives another number.
  report->SetText(QStringLiteral("TextBillID"),
                  Dates::CurrentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
  return true;
}

void PrintDeliveryNote(QWidget* parent, int clientId, const QList<int>& itemIds) {
  Report report;
  if (FillDeliveryNote(&report, clientId, itemIds, parent)) report.Run(parent);
}
