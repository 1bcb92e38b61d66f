/*
 * Creates the demo departments and staff through StaffStore and sorts the new IDs into the pools
 * the other generators draw from. The index of a department in the name list decides the pool, so
 * reordering the names changes who sells, buys media or leads repairs. Any save error other than a
 * taken code ends the run with Failure.
 */
#include "demodata/DemoGenerator.h"
#include "masterdata/StaffStore.h"

namespace DemoData::internal {

void Generator::Staff() {
  StaffStore store(dm_);
  QString error;
  const char* const names[] = {"销售一部", "销售二部",   "大客户部", "媒介部",
                               "工程部",   "设计制作部", "财务部"};
  std::vector<int> departIds;
  for (const char* n : names) {
    const int id = store.AddDepartment(Chars(n), &error);
    if (id == 0) throw Failure(error.toStdString());
    departIds.push_back(id);
  }
  s_.departments = static_cast<int>(departIds.size());

  // 500 boards give 17 people; below 100 boards it stays at 12, and it stops at 150.
  const int count = std::clamp(12 + boardsWanted_ / 100, 12, 150);
  for (int i = 0; i < count; ++i) {
    // Sales first: three of every five people sell.
    const int depart = i % 5 < 3 ? rng_.Int(0, 2) : rng_.Int(3, 6);
    StaffRecord r;
    r.name = PersonName(rng_, &r.sex);
    r.tel = Mobile(rng_);
    r.address = QStringLiteral("杭州市") + rng_.Pick(Districts()).name;
    r.postCode = QStringLiteral("310000");
    r.employment = rng_.Chance(0.9) ? 1 : 0;
    r.departId = departIds[depart];
    // The installation's own staff hold codes too: a taken code tries the next.
    StaffStore::SaveResult saved;
    // The e-mail is built from the code, so both are renewed on each try.
    do {
      r.code = codes_.Take(PinyinInitials(r.name));
      r.email = r.code.toLower() + QStringLiteral("@xinghe-media.cn");
      saved = store.Save(&r, &error);
    } while (saved == StaffStore::SaveResult::DuplicateCode);
    if (saved != StaffStore::SaveResult::Saved) throw Failure(error.toStdString());
    const int id = r.id;
    const bool employed = r.employment == 1;
    const QString& name = r.name;
    staffNames_.push_back(name);
    ++s_.staff;
    if (depart <= 2) {
      if (employed) salespeople_.push_back(id);
      // Keeps those who have left as well, unlike salespeople_.
      allSalespeople_.push_back(id);
    } else if (depart == 4) {
      engineers_.push_back({id, name});
    } else if (depart == 3) {
      media_.push_back(id);
    }
  }
  // The order matters: media_ borrows the first salesperson, so salespeople_ must be non-empty by
  // then.
  if (salespeople_.empty()) salespeople_ = allSalespeople_;
  if (salespeople_.empty()) salespeople_.push_back(1);
  if (engineers_.empty()) engineers_.push_back({1, QStringLiteral("系统管理员")});
  if (media_.empty()) media_.push_back(salespeople_.front());
}

}  // namespace DemoData::internal
