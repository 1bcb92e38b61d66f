#pragma once

#include <QDate>
#include <QString>

class Database;
class QWidget;

// Business numbers (BillID). The windows that create the records call these
// when they start a new one.

// The template split up: prefix with the date filled in, counter width, suffix.
// Valid only when the template holds a counter "[I...I]".
struct ContractBillTemplate {
  bool valid = false;
  QString prefix;
  int width = 0;
  QString suffix;
};
// A blank template means the default "C[YYYY][MM][DD][IIII]".
ContractBillTemplate ParseContractBillTemplate(const QString& billTemplate, const QDate& day);

// The next contract number of billTemplate on day: prefix, the counter one
// above the greatest among the contracts with that prefix (1 for the first),
// suffix. A template without a counter gets four digits appended, so that
// numbers never repeat. Empty only when the database cannot be read. Run
// inside the saving transaction, it is the number the contract keeps.
QString NextContractBillID(Database& db, const QString& billTemplate, const QDate& day);
// The same with the template of the parameter row (App().para.billNumberTemplate) and
// the local date: the number a new contract proposes.
QString NewContractBillID();

// Daily numbers: letter + "yyyyMMdd" + a serial of at least four digits, one
// above the greatest of that table, letter and day. When the day or the numbers
// cannot be read, "单号生成过程中，发生数据读取错误！" is shown and the number
// is empty.
QString NewReceiptBillID(QWidget* parent = nullptr);  // "I", TContractHK, database date
// The receipt number a save takes inside its transaction, where no other
// save can take it between the look and the write; empty on a read error.
QString NextReceiptBillID(Database& db);
QString NewLeaseBillID(QWidget* parent = nullptr);            // "L", TLoan, local date
QString NewLeasePaymentBillID(QWidget* parent = nullptr);     // "P", TLoanFK, database date
QString NewProductionOrderBillID(QWidget* parent = nullptr);  // "P", TContract, local date

// Inside a saving transaction, before a number is checked or taken: holds
// the numbering until the transaction ends, so that two seats never settle
// on the same number (the parameter row stays locked on engines with row
// locks; SQLite's write transaction holds the whole file already). False with
// the database's text on a read error.
bool HoldNumbering(Database& db, QString* error = nullptr);

// The next daily number of table for letter on day, read on db without a
// message; run inside the saving transaction it is the number the record
// keeps. Empty when the day is invalid or the numbers cannot be read.
QString NextDailyBillID(Database& db, const char* table, QChar letter, const QDate& day);
// The day of the database's clock (Now()); invalid when it cannot be read.
QDate DatabaseDay(Database& db);
