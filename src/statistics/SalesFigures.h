#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include "common/grid/DataGridData.h"

// The turnover figures (营业额): sales performance by salesperson, billboard
// and period, client analysis and the content distribution. They read
// TContract with its lines, clients and staff, and write nothing.
//
// Turnover is the Total of sales contracts (BillType 0), by registration date
// RecDate from `from` to `to` inclusive. Production orders count only when a
// window offers them and the user ticks them; discarded orders never count.
struct TurnoverFilter {
  QDate from, to;
  bool withProductionOrders = false;
};

namespace SalesFigures {

// The summaries fill *rows and return false with the database's text in
// *error on a read failure.
//
// SalerID, SalerName (empty for a salesperson who is gone), Total; by name.
bool BySalesperson(const QSqlDatabase& db, const TurnoverFilter& filter, GridDataset* rows,
                   QString* error);
// GGPID, GGPCode, GGPName, Total (of the lines): one row per board, named by
// its current code and address, or by its newest line's copy when the board
// is gone; by code.
bool ByBillboard(const QSqlDatabase& db, const TurnoverFilter& filter, GridDataset* rows,
                 QString* error);
// ID, Name, Address, Tel, Total: the clients with contracts in the period, by
// name.
bool ByClient(const QSqlDatabase& db, const TurnoverFilter& filter, GridDataset* rows,
              QString* error);

// The contracts behind a summary row: ID, BillID, ClientName, SalerName,
// RecDate, PubStart, PubEnd, PubContent, Total, PreTotal; newest BillID first.
enum class Owner { Salesperson, Billboard, Client };
GridQuery Contracts(const TurnoverFilter& filter, Owner owner, int ownerId);

// Year, Quarter, Month ("" when not grouped by it), Total. Year, quarter and
// month are OcrYear, OcrQuarter and OcrMonth, or those of RecDate where a row
// has none.
bool ByPeriod(const QSqlDatabase& db, const TurnoverFilter& filter, bool byQuarter, bool byMonth,
              GridDataset* rows, QString* error);

// Every value of COrdArea (region) or COrdTrade (trade) ever entered, with
// the number of contracts registered in from..to that carry it (ACount).
enum class ContentBy { Region, Trade };
GridQuery ContentDistribution(const QDate& from, const QDate& to, ContentBy by);

}  // namespace SalesFigures
