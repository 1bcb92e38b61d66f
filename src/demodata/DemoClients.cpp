/*
 * Makes the client companies and their contact people in a single loop, the formal clients first
 * and the prospects after them. Each company is written as one row and then gets its contacts, the
 * first of whom is the person named in the company's own row. The companies are also kept in
 * clients_ and prospects_, and contracts are later drawn from clients_ alone. Salespeople must
 * exist beforehand, since each company is assigned one.
 */
#include "demodata/DemoGenerator.h"

namespace DemoData::internal {

void Generator::Clients() {
  Inserter clients(
      db_, "TBuy",
      {"Name",      "Code",     "City",       "AreaClass", "Address",    "PostCode",
       "HomePage",  "LinkName", "Tel",        "Mobile",    "EMail",      "Fax",
       "Bank",      "BankNo",   "TaxCode",    "SFCode",    "SFSn",       "JGSn",
       "LinkTel",   "Sex",      "Desp",       "UserType",  "ClientType", "ClientUseFor",
       "TrackStu",  "YXClass",  "RecordDate", "TrackDate", "SalerID",    "PreHoldStart",
       "PreHoldEnd"});
  Inserter linkers(db_, "TBuyLinker",
                   {"MainID", "Name", "Duty", "WorkTel", "Mobile", "Email", "Fax", "SFCode",
                    "Address", "PostCode"});
  // The numbers follow the stock within limits: 300 boards give 50 clients and 15 prospects, while
  // 100 boards would give 16 and 5 and are raised to 40 and 10.
  const int formal = std::clamp(boardsWanted_ / 6, 40, 3000);
  const int prospects = std::clamp(boardsWanted_ / 20, 10, 600);
  for (int i = 0; i < formal + prospects; ++i) {
    const bool prospect = i >= formal;
    Client c;
    c.trade = rng_.Int(0, static_cast<int>(Trades().size()) - 1);
    const bool agency = !prospect && rng_.Chance(0.12);
    int areaClass = 0;
    QString city;
    const FarCity* home = &HomeCity();
    const double where = rng_.Real();
    // The limits are cumulative: 70% sit in the home city, 10% in other cities of HomeCities(),
    // 18.5% in far cities and 1.5% overseas. The last group keeps an empty city text.
    if (where < 0.70) {
      city = QStringLiteral("浙江省\\杭州市\\") + rng_.Pick(Districts()).name;
    } else if (where < 0.80) {
      home = &rng_.Pick(HomeCities());
      city = Location(Chars(home->province), Chars(home->city));
    } else if (where < 0.985) {
      home = &rng_.Pick(FarCities());
      city = Location(Chars(home->province), Chars(home->city));
      areaClass = 1;
    } else {
      home = &rng_.Pick(OverseasCities());
      areaClass = 2;
    }
    const QString prefix = Chars(home->shortName);
    const Trade& trade = Trades()[c.trade];
    // A name already used is refused by the set, and the brand is drawn again with it, because the
    // web and mail addresses below are built from the brand.
    do {
      c.brand = Brand(rng_);
      c.name = prefix + c.brand +
               (agency           ? QStringLiteral("文化传媒有限公司")
                : areaClass == 2 ? QStringLiteral("国际贸易有限公司")
                                 : Chars(rng_.Pick(trade.suffixes)));
    } while (!clientNames_.insert(c.name).second);
    c.region = prefix;
    c.salespersonId = rng_.Pick(allSalespeople_.empty() ? salespeople_ : allSalespeople_);
    int sex = 0;
    const QString link = PersonName(rng_, &sex);
    // Formal clients were recorded 200 to 1400 days ago, prospects 10 to 300.
    const int recorded = today_ - rng_.Int(prospect ? 10 : 200, prospect ? 300 : 1400);
    // Hangzhou clients sit on the streets of their district, the others on
    // streets of their own city.
    QString address;
    // This compares addresses, not contents, so it relies on HomeCity() giving the same object on
    // each call.
    if (home == &HomeCity()) {
      const District& d = rng_.Pick(Districts());
      address = QStringLiteral("杭州市") + d.name + Chars(rng_.Pick(d.streets));
    } else {
      address = prefix + Chars(rng_.Pick(home->streets));
    }
    address += QString::number(rng_.Int(1, 999)) + QStringLiteral("号");
    const QString postCode = Chars(home->postCode);
    // Each call draws a new number with the area code of the client's city, so telephone and fax
    // differ by chance, not by rule.
    auto phone = [&] { return Phone(rng_, home->areaCode); };
    // One prospect in four gets state 2. A formal client stops at the first test and uses no draw.
    c.followUpState = prospect && rng_.Chance(0.25) ? 2 : 0;
    c.id = clients.Add(
        {c.name,
         PinyinInitials(c.name),
         city,
         areaClass,
         address,
         postCode,
         QStringLiteral("www.") + PinyinInitials(c.brand).toLower() +
             QString::number(rng_.Int(10, 99)) + QStringLiteral(".com"),
         link,
         phone(),
         Mobile(rng_),
         PinyinInitials(link).toLower() + QStringLiteral("@") + PinyinInitials(c.brand).toLower() +
             QStringLiteral(".com"),
         phone(),
         Chars(PickOf(rng_, kBanks)),
         BankNo(),
         TaxCode(),
         QStringLiteral(" "),
         prospect ? QStringLiteral("3301") + Digits(14) : QString(),
         QString(),
         Mobile(rng_),
         prospect ? sex : 0,
         QString(),
         0,
         prospect ? 0 : 1,
         agency ? 1 : 0,
         c.followUpState,
         prospect ? rng_.Int(0, 2) : 0,
         static_cast<double>(recorded),
         prospect ? DayTime(today_ + rng_.Int(-10, 30), 0.4) : static_cast<double>(recorded),
         c.salespersonId,
         0.0,
         0.0});
    // A prospect has one contact, a formal client one to three. The first takes a duty from
    // entries 0 to 2, the others from 2 to 5, and they all share the company's address and post
    // code.
    const int contacts = prospect ? 1 : rng_.Int(1, 3);
    for (int k = 0; k < contacts; ++k) {
      const QString person = k == 0 ? link : PersonName(rng_);
      linkers.Add({c.id, person, Chars(kDuties[k == 0 ? rng_.Int(0, 2) : rng_.Int(2, 5)]), phone(),
                   Mobile(rng_),
                   PinyinInitials(person).toLower() + QStringLiteral("@") +
                       PinyinInitials(c.brand).toLower() + QStringLiteral(".com"),
                   phone(), QStringLiteral(" "), address, postCode});
    }
    (prospect ? prospects_ : clients_).push_back(c);
  }
  s_.contacts = linkers.Rows();
  s_.clients = formal;
  s_.prospects = prospects;
}

}  // namespace DemoData::internal
