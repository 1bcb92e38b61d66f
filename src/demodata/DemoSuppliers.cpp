/*
 * Builds a two-level tree of supplier classes, then fills its leaves with made-up suppliers
 * through SupplierStore. Each leaf supplies the class code and the company-name ending, and its
 * top group decides whether the new ID goes to owners_, builders_ or carriers_. Repairs later
 * takes its contractors from builders_.
 */
#include "demodata/DemoGenerator.h"
#include "masterdata/SupplierStore.h"

namespace DemoData::internal {

void Generator::Suppliers() {
  SupplierStore store(dm_);
  QString error;
  struct Group {
    const char* name;
    std::vector<std::pair<const char*, const char*>> children;  // name, supplier suffix
  };
  const std::vector<Group> groups = {
      {"场地业主",
       {{"物业公司", "物业管理有限公司"},
        {"公交地铁", "公共交通广告有限公司"},
        {"村集体", "股份经济合作社"}}},
      {"工程施工",
       {{"钢结构施工", "钢结构工程有限公司"},
        {"喷绘制作", "广告制作有限公司"},
        {"电气照明", "照明工程有限公司"}}},
      {"其他", {{"运输安装", "安装服务有限公司"}}},
  };
  // leafSuffix and groupOf grow together and share one index, the leaf number. Leaves 0 to 2
  // belong to the first group, 3 to 5 to the second and 6 to the third; the draw further down
  // relies on these numbers, so a change to the groups must be carried over there.
  std::vector<std::pair<QString, QString>> leafSuffix;  // class code, suffix
  std::vector<int> groupOf;
  for (size_t g = 0; g < groups.size(); ++g) {
    ClassRecord root;
    if (!store.AddClass(QString(), Chars(groups[g].name), &root, &error))
      throw Failure(error.toStdString());
    ++s_.providerClasses;
    for (size_t c = 0; c < groups[g].children.size(); ++c) {
      ClassRecord child;
      // The parent has to be stored first, because its code comes back in root and places the
      // child.
      if (!store.AddClass(root.Code, Chars(groups[g].children[c].first), &child, &error))
        throw Failure(error.toStdString());
      ++s_.providerClasses;
      leafSuffix.push_back({child.Code, Chars(groups[g].children[c].second)});
      groupOf.push_back(static_cast<int>(g));
    }
  }
  // 3000 boards give 100 suppliers. The minimum of 12 makes two full rounds of six: 6 owners, 4
  // builders and 2 carriers.
  const int count = std::clamp(boardsWanted_ / 30, 12, 400);
  std::set<QString> names;
  for (int i = 0; i < count; ++i) {
    // Half of them own sites, a third build, the rest carry and mount.
    const int leaf = i % 6 < 3 ? rng_.Int(0, 2) : i % 6 < 5 ? rng_.Int(3, 5) : 6;
    QString name;
    // Draws again until the name is new within this run; insert reports false for a repeat.
    do {
      name = QStringLiteral("杭州") + Brand(rng_) + leafSuffix[leaf].second;
    } while (!names.insert(name).second);
    const District& d = rng_.Pick(Districts());
    // Skips the two characters of the city and takes the next two, which give the web and mail
    // domains their common part.
    const QString brand = PinyinInitials(name.mid(2, 2)).toLower();
    SupplierRecord r;
    r.TypeCode = leafSuffix[leaf].first;
    r.ClientName = name;
    r.ClientCode = PinyinInitials(name);
    r.LinkName = PersonName(rng_);
    r.Address = QStringLiteral("杭州市") + d.name + Chars(rng_.Pick(d.streets)) +
                QString::number(rng_.Int(1, 600)) + QStringLiteral("号");
    r.PostCode = QStringLiteral("310000");
    r.Tele = Phone(rng_);
    r.MobileCode = Mobile(rng_);
    r.Fax = Phone(rng_);
    r.HomePage = QStringLiteral("http://www.hz") + brand + QStringLiteral(".com");
    r.EMail = PinyinInitials(r.LinkName).toLower() + QStringLiteral("@hz") + brand +
              QStringLiteral(".com");
    r.TaxCode = TaxCode();
    r.Bank = Chars(PickOf(rng_, kBanks));
    r.BankNo = BankNo();
    r.Desp = QStringLiteral(" ");
    r.RecTime = today_ - rng_.Int(30, 1500);
    if (!store.Save(&r, &error)) throw Failure(error.toStdString());
    const int id = r.ID;
    ++s_.providers;
    (groupOf[leaf] == 0 ? owners_ : groupOf[leaf] == 1 ? builders_ : carriers_).push_back(id);
  }
  if (owners_.empty()) owners_ = builders_;
  if (builders_.empty()) builders_ = owners_;
}

}  // namespace DemoData::internal
