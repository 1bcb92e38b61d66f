/*
 * Runs the whole generation within one database transaction. Generate starts it, lets the
 * generator carry out its steps in a fixed order, and commits only when all of them have finished.
 * A step that fails throws a Failure, which ends the run and comes back as the error text of the
 * result. The steps hand their data on through the generator's members, so most of the order in
 * Run is a requirement.
 */
#include "demodata/DemoData.h"

#include <QUuid>

#include "datastore/AppFolder.h"
#include "datastore/Backup.h"
#include "datastore/ParameterStore.h"
#include "datastore/Transaction.h"
#include "demodata/DemoGenerator.h"

namespace DemoData {
namespace internal {

// At least one board is made, even when zero or fewer are asked for. The day is settled once here,
// so a later change of the program clock does not move it.
Generator::Generator(Database& dm, const Options& o)
    : dm_(dm),
      db_(dm.Connection()),
      appDir_(dm.AppDir()),
      rng_(o.seed),
      boardsWanted_(std::max(1, o.boards)),
      today_(
          static_cast<int>(Dates::FromDate(o.today.isValid() ? o.today : Dates::CurrentDate()))) {}

// Lease plans come before the boards because a board's row holds the dates of its lease. Pictures
// and contracts come after the boards because they need their ids.
Summary Generator::Run() {
  if (Count(db_, QStringLiteral("TGGP")) > 0 || Count(db_, QStringLiteral("TContract")) > 0)
    throw Failure("the folder already holds billboards or contracts");
  ReadAreas();
  Company();
  Staff();
  BoardClasses();
  Suppliers();
  Clients();
  PlanLeases();
  Boards();
  Photos();
  Contracts();
  Prospects();
  PictureChanges();
  Repairs();
  Leases();
  ProductionOrders();
  return s_;
}

// Province -> city -> districts, as the installed area file files them.
void Generator::ReadAreas() {
  const QString name = QStringLiteral("demo-areas-") + QUuid::createUuid().toString();
  {
    // The inner block ends the query and the connection object before removeDatabase, which Qt
    // requires to be called with neither still in use. The random name keeps this connection apart
    // from others in the process.
    QSqlDatabase areas = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // Opened read-only, SQLite does not create an empty file when the area file is missing; the
    // open fails and the test at the end reports it.
    areas.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    areas.setDatabaseName(AppFolder::AreaDatabasePath(appDir_));
    if (areas.open()) {
      QSqlQuery q(areas);
      q.exec(QStringLiteral(
          "select p.province, c.city, a.area from TCustarea a "
          "join TCustcity c on c.cityID = a.father join TCustprovince p on p.provinceID = "
          "c.father order by a.id"));
      while (q.next())
        districtsOf_[{q.value(0).toString(), q.value(1).toString()}].push_back(
            q.value(2).toString());
      areas.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (districtsOf_.empty()) throw Failure("the area file cannot be read");
}

// The location text of the area chooser: province\city\district.
QString Generator::Location(const QString& province, const QString& city) {
  // A city not in the area file yields just the province, and no random draw is used for it.
  const auto it = districtsOf_.find({province, city});
  if (it == districtsOf_.end()) return province;
  return province + u'\\' + city + u'\\' + rng_.Pick(it->second);
}

void Generator::Company() {
  ParameterStore store(dm_);
  Parameters p;
  QString error;
  // The settings are loaded first and then saved whole, so those not replaced below keep their
  // values.
  if (!store.Load(&p, nullptr, &error)) throw Failure(error.toStdString());
  p.companyName = QStringLiteral("杭州星河户外传媒有限公司");
  p.companyAddress = QStringLiteral("杭州市西湖区文三路478号华星时代广场A座12楼");
  p.companyPhone = QStringLiteral("0571-88231560");
  p.contractTitle = QStringLiteral("户外广告发布合同");
  if (!store.SaveSettings(p, &error) ||
      !Backup::RecordBackupDate(dm_, static_cast<double>(today_), &error))
    throw Failure(error.toStdString());
}

// Several draws in one expression would be taken in an unspecified order.
QString Generator::Digits(int count) {
  QString out;
  for (int i = 0; i < count; ++i) out += QChar(u'0' + rng_.Int(0, 9));
  return out;
}

// Six fixed digits, 11 random ones and a letter make 18 characters.
QString Generator::TaxCode() {
  QString code = QStringLiteral("913301") + Digits(11);
  code += QChar(u'A' + rng_.Int(0, 25));
  return code;
}

QString Generator::BankNo() { return QStringLiteral("6222") + Digits(15); }

}  // namespace internal

QString Summary::Text() const {
  // Each arg() fills the lowest marker still open, so the calls must follow the order of the
  // numbers in the text.
  return QStringLiteral(
             "%1 billboards in %2 classes, %3 contracts with %4 lines, %5 instalments and %6 "
             "receipts, %7 clients and %8 prospects (%9 contacts), %10 reservations, %11 "
             "repairs, %12 suppliers, %13 leases with %14 lines and %15 payments, %16 staff, "
             "%17 production orders with %18 items")
      .arg(boards)
      .arg(classes)
      .arg(contracts)
      .arg(lines)
      .arg(instalments)
      .arg(receipts)
      .arg(clients)
      .arg(prospects)
      .arg(contacts)
      .arg(reservations)
      .arg(repairs)
      .arg(providers)
      .arg(leases)
      .arg(leaseLines)
      .arg(leasePayments)
      .arg(staff)
      .arg(productionOrders)
      .arg(productionItems);
}

Result Generate(Database& dm, const Options& options) {
  Result r;
  Transaction t(dm);
  if (!t.Started()) {
    r.error = QStringLiteral("cannot start a transaction");
    return r;
  }
  // Only Failure is turned into an error text; other exceptions pass on to the caller. After a
  // Failure the summary stays at zero, because Run returned nothing.
  try {
    internal::Generator g(dm, options);
    r.summary = g.Run();
  } catch (const internal::Failure& e) {
    r.error = QString::fromStdString(e.what());
    return r;
  }
  // The summary is already filled at this point, so a caller has to look at ok before believing
  // its counts.
  if (!t.Commit()) {
    r.error = QStringLiteral("cannot commit");
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace DemoData
