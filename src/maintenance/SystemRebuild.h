#pragma once

#include <QString>

class Database;

// "系统重建": empties the database of the test data entered while learning the
// program, before productive use. Business data are the contracts with
// everything hanging on them, receipts, leases, production and repairs;
// master data are clients, staff, departments, billboards and their classes,
// suppliers. The parameter row, the custom columns and the area list stay.
namespace SystemRebuild {

struct Choice {
  bool businessData = false;  // 清除业务数据
  bool masterData = false;    // 清除基本信息 (always with the business data)
};

// The tables emptied for a choice, in the order they are emptied.
QStringList Tables(const Choice& choice);

// Empties the tables in one transaction, then deletes the attachment files
// their rows named. False with the reason when nothing was deleted.
bool Run(Database& db, const Choice& choice, QString* error);

}  // namespace SystemRebuild
