#pragma once

#include <QDate>
#include <QString>

class Database;

// A believable company for demonstrations, training and load tests: staff,
// clients, suppliers, a billboard stock in 杭州 and three years of sales
// (two back, one ahead) with collections, reservations, repairs and leases.
// The same seed and the same day give the same data.
namespace DemoData {

constexpr quint64 kDefaultSeed = 20240817;

struct Options {
  int boards = 300;
  quint64 seed = kDefaultSeed;
  QDate today;  // invalid: the program clock's date
};

struct Summary {
  int classes = 0;
  int departments = 0;
  int staff = 0;
  int clients = 0;
  int prospects = 0;
  int contacts = 0;
  int providerClasses = 0;
  int providers = 0;
  int boards = 0;
  int contracts = 0;
  int lines = 0;
  int instalments = 0;
  int receipts = 0;
  int reservations = 0;
  int repairs = 0;
  int photos = 0;  // billboard pictures
  int leases = 0;
  int leaseLines = 0;
  int leaseInstalments = 0;
  int leasePayments = 0;
  int productionOrders = 0;
  int productionItems = 0;

  QString Text() const;  // one line for the console
};

struct Result {
  bool ok = false;
  QString error;
  Summary summary;
};

// Fills the open database of an installed folder in one transaction. Refuses a
// folder that already holds billboards or contracts.
Result Generate(Database& dm, const Options& options);

}  // namespace DemoData
