#pragma once

// The generator behind DemoData::Generate, one file per subsystem
// (DemoStaff.cpp, DemoClients.cpp, ...). Internal to the demodata library.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "common/text/Pinyin.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/SqlEngine.h"
#include "demodata/DemoData.h"

class ContractStore;
class CollectionStore;

namespace DemoData::internal {

// A failed statement ends the whole generation (the transaction rolls back).
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// splitmix64: the same numbers on every platform and library, which the
// standard distributions do not promise.
class Rng {
 public:
  explicit Rng(quint64 seed) : state_(seed) {}
  quint64 Next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Int(int lo, int hi) {  // lo..hi inclusive
    return lo + static_cast<int>(Next() % static_cast<quint64>(hi - lo + 1));
  }
  double Real() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Real(double lo, double hi) { return lo + (hi - lo) * Real(); }
  bool Chance(double p) { return Real() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  // An index 0..n-1 by weight.
  int Weighted(const std::vector<int>& weights) {
    int total = 0;
    for (const int w : weights) total += w;
    int r = Int(0, total - 1);
    for (size_t i = 0; i < weights.size(); ++i) {
      if (r < weights[i]) return static_cast<int>(i);
      r -= weights[i];
    }
    return static_cast<int>(weights.size()) - 1;
  }

 private:
  quint64 state_;
};

// One prepared insert, reused for every row of a table.
class Inserter {
 public:
  Inserter(const QSqlDatabase& db, const QString& table, const QStringList& columns) : q_(db) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    sql_ = QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(table, columns.join(u','), marks.join(u',')) +
           Sql::ReturningId();
    returnsId_ = !Sql::ReturningId().isEmpty();
    if (!q_.prepare(sql_)) throw Failure((q_.lastError().text() + u' ' + sql_).toStdString());
    columns_ = static_cast<int>(columns.size());
  }
  int Add(const QVariantList& values) {
    if (values.size() != columns_) throw Failure(("column count in " + sql_).toStdString());
    for (int i = 0; i < columns_; ++i) q_.bindValue(i, values[i]);
    if (!q_.exec()) throw Failure((q_.lastError().text() + u' ' + sql_).toStdString());
    ++rows_;
    if (returnsId_) return q_.next() ? q_.value(0).toInt() : 0;
    return q_.lastInsertId().toInt();
  }
  int Rows() const { return rows_; }

 private:
  QSqlQuery q_;
  QString sql_;
  int columns_ = 0;
  int rows_ = 0;
  bool returnsId_ = false;
};

inline void Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
  QSqlQuery q(db);
  if (!q.prepare(sql)) throw Failure(q.lastError().text().toStdString());
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  if (!q.exec()) throw Failure((q.lastError().text() + u' ' + sql).toStdString());
}

inline int Count(const QSqlDatabase& db, const QString& table) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next())
    throw Failure(q.lastError().text().toStdString());
  return q.value(0).toInt();
}

inline double Round2(double v) { return std::round(v * 100.0) / 100.0; }

inline QString Pad(int n, int width) { return QString::number(n).rightJustified(width, u'0'); }

inline QDate DateOf(int day) { return Dates::ToDate(day); }
inline double DayTime(int day, double fraction) { return day + fraction; }
// A time of day between the hours, as a fraction of a day, to the minute.
inline double OfficeTime(Rng& rng, int fromHour = 9, int toHour = 18) {
  return rng.Int(fromHour * 60, toHour * 60 - 1) / 1440.0;
}

inline QString Ymd(int day) { return DateOf(day).toString(QStringLiteral("yyyyMMdd")); }

// Daily business numbers: letter (or prefix) + yyyyMMdd + 4-digit serial.
class BillNumbers {
 public:
  explicit BillNumbers(QString prefix) : prefix_(std::move(prefix)) {}
  QString Next(int day) { return prefix_ + Ymd(day) + Pad(++serial_[day], 4); }

 private:
  QString prefix_;
  std::map<int, int> serial_;
};

// ---- The company's world -------------------------------------------------

const char* const kSurnames =
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘蒋蔡余杜叶程苏魏吕"
    "丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦方白邹孟熊秦邱江尹薛段雷侯龙史陶黎贺顾毛郝龚邵万钱严";
const char* const kBrandChars =
    "华远星瑞恒泰鑫宏博达盛嘉信通银海新天金美联创安康德隆丰源景润和兴富祥宇辰骏锦悦铭睿诚启航";

struct District {
  const char* name;
  double lat, lon;
  int weight;
  std::vector<const char*> streets;
  std::vector<const char*> malls;
};

inline const std::vector<District>& Districts() {
  static const std::vector<District> d = {
      {"上城区",
       30.2425,
       120.1700,
       14,
       {"解放路", "延安路", "庆春路", "建国南路", "秋涛路", "望江路", "钱江路", "婺江路"},
       {"湖滨商圈", "钱江新城商圈", "四季青商圈"}},
      {"拱墅区",
       30.3190,
       120.1420,
       14,
       {"莫干山路", "湖墅南路", "中山北路", "环城北路", "凤起路", "上塘路", "大关路", "丽水路"},
       {"武林商圈", "大关商圈", "运河商圈"}},
      {"西湖区",
       30.2740,
       120.1300,
       16,
       {"文三路", "文二路", "天目山路", "古墩路", "学院路", "教工路", "曙光路", "西溪路"},
       {"黄龙商圈", "西溪商圈", "文三数码商圈"}},
      {"滨江区",
       30.2080,
       120.2110,
       10,
       {"江南大道", "滨盛路", "江陵路", "长河路", "网商路", "时代大道"},
       {"星光大道商圈", "滨江天街商圈"}},
      {"萧山区",
       30.1620,
       120.2640,
       12,
       {"市心路", "金城路", "人民路", "北干山路", "通惠路", "育才路"},
       {"萧山银隆商圈", "市心广场商圈"}},
      {"余杭区",
       30.2900,
       120.0100,
       12,
       {"文一西路", "五常大道", "良睦路", "龙舟路", "高教路", "闲林路"},
       {"未来科技城商圈", "西溪天堂商圈"}},
      {"临平区",
       30.4190,
       120.3000,
       6,
       {"临平大道", "星光街", "藕花洲大街", "望梅路", "世纪大道"},
       {"临平银泰商圈"}},
      {"钱塘区",
       30.3050,
       120.4900,
       6,
       {"文泽路", "学源街", "金沙大道", "德胜东路", "幸福南路"},
       {"金沙湖商圈", "下沙商圈"}},
      {"富阳区",
       30.0490,
       119.9600,
       5,
       {"金桥北路", "大桥路", "江滨西大道", "迎宾北路", "桂花路"},
       {"富阳银泰商圈"}},
      {"临安区",
       30.2340,
       119.7250,
       5,
       {"钱王街", "衣锦街", "万马路", "石镜街", "苕溪南街"},
       {"临安万达商圈"}},
  };
  return d;
}

struct Size {
  double w, h;
};

// A kind of advertising position: one root of the class tree.
struct Kind {
  const char* root;
  const char* prefix;
  std::vector<std::pair<const char*, std::vector<const char*>>> children;
  std::vector<const char*> styles;
  std::vector<Size> sizes;
  std::vector<int> unitWeights;    // 天, 月, 年
  double priceLo[3], priceHi[3];   // per price unit
  std::vector<int> sonPosWeights;  // 1..4
  int linesLo, linesHi;            // boards per contract
  std::vector<int> months;         // publication lengths; empty: days below
  std::vector<int> days;
  int weight;  // share of the stock
  std::vector<const char*> lighting;
  const char* view;
};

inline const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> k = {
      {"户外大牌",
       "DP",
       {{"单立柱高炮", {"主干道", "高速沿线"}},
        {"楼顶大牌", {"核心商圈", "交通枢纽"}},
        {"墙体大牌", {"商业街区", "社区周边"}}},
       {"单面", "双面", "三面翻"},
       {{18, 6}, {24, 8}, {30, 10}, {20, 5}, {16, 6}},
       {0, 70, 30},
       {0, 18000, 180000},
       {0, 65000, 600000},
       {55, 40, 5, 0},
       1,
       3,
       {1, 3, 3, 6, 6, 12},
       {},
       22,
       {"外打光", "LED", "霓虹灯"},
       "200-500米"},
      {"候车亭",
       "HC",
       {{"公交候车亭", {"主城区线路", "新城区线路"}}, {"地铁出入口", {"地铁一号线", "地铁二号线"}}},
       {"灯箱", "滚动灯箱"},
       {{1.2, 1.8}, {1.5, 3.0}},
       {0, 100, 0},
       {0, 1800, 0},
       {0, 4500, 0},
       {10, 40, 20, 30},
       2,
       16,
       {1, 1, 2, 3},
       {},
       28,
       {"内打光", "LED"},
       "30-80米"},
      {"道路灯箱",
       "DX",
       {{"道旗灯箱", {"主干道", "滨江沿线"}}, {"路名牌灯箱", {"主城区", "新城区"}}},
       {"道旗", "灯杆灯箱", "路名牌"},
       {{0.8, 2.4}, {0.6, 1.8}, {1.0, 3.0}},
       {0, 100, 0},
       {0, 350, 0},
       {0, 1200, 0},
       {20, 80, 0, 0},
       6,
       24,
       {1, 1, 2},
       {},
       25,
       {"内打光"},
       "30-100米"},
      {"LED大屏",
       "LED",
       {{"商圈LED", {"核心商圈", "区域商圈"}}, {"路口LED", {"主城区", "新城区"}}},
       {"户外全彩LED"},
       {{8, 5}, {12, 6}, {16, 9}, {20, 10}},
       {100, 0, 0},
       {1500, 0, 0},
       {9000, 0, 0},
       {25, 25, 25, 25},
       1,
       2,
       {},
       {7, 10, 15, 15, 30},
       5,
       {"LED"},
       "100-300米"},
      {"社区媒体",
       "SQ",
       {{"电梯框架", {"高端住宅", "写字楼"}}, {"社区灯箱", {"主城区", "新城区"}}},
       {"框架海报", "社区灯箱"},
       {{0.6, 0.4}, {1.2, 1.8}},
       {0, 100, 0},
       {0, 150, 0},
       {0, 600, 0},
       {70, 30, 0, 0},
       10,
       30,
       {1, 1, 1, 2},
       {},
       20,
       {"内打光", "无"},
       "5-20米"},
  };
  return k;
}

struct Trade {
  const char* name;
  std::vector<const char*> suffixes;
  std::vector<const char*> campaigns;
};

inline const std::vector<Trade>& Trades() {
  static const std::vector<Trade> t = {
      {"房地产", {"房地产开发有限公司", "置业有限公司"}, {"新盘开盘", "品牌形象", "样板房开放"}},
      {"汽车", {"汽车销售服务有限公司", "汽车有限公司"}, {"新车上市", "试驾季", "品牌形象"}},
      {"餐饮", {"餐饮管理有限公司"}, {"新店开业", "周年庆", "招牌菜推广"}},
      {"金融", {"投资管理有限公司", "金融服务有限公司"}, {"理财产品推广", "品牌形象"}},
      {"通信", {"通信科技有限公司"}, {"5G套餐推广", "新品发布"}},
      {"教育", {"教育科技有限公司", "培训学校有限公司"}, {"暑期招生", "秋季招生", "品牌形象"}},
      {"医疗", {"医疗健康管理有限公司", "口腔门诊部有限公司"}, {"健康体检季", "品牌形象"}},
      {"零售", {"商贸有限公司", "超市有限公司"}, {"店庆促销", "年货节", "新店开业"}},
      {"旅游", {"旅游发展有限公司", "国际旅行社有限公司"}, {"春季踏青", "暑期出游", "景区推广"}},
      {"食品", {"食品有限公司"}, {"新品上市", "节日礼盒"}},
      {"家电", {"电器有限公司"}, {"以旧换新", "新品上市"}},
      {"服装", {"服饰有限公司"}, {"春夏新品", "秋冬新品"}},
      {"酒水", {"酒业有限公司"}, {"中秋礼品", "春节团圆"}},
      {"互联网", {"网络科技有限公司"}, {"APP推广", "品牌形象"}},
  };
  return t;
}

// Cities clients come from, as the area file files them, with the telephone
// area code, the city's main postcode and some of its business streets, so
// that a client's number, postcode and address agree with its city.
struct FarCity {
  const char* province;
  const char* city;
  const char* shortName;
  const char* areaCode;
  const char* postCode;
  std::vector<const char*> streets;
};
inline const std::vector<FarCity>& FarCities() {
  static const std::vector<FarCity> c = {
      {"上海市",
       "市辖区",
       "上海",
       "021",
       "200000",
       {"南京西路", "淮海中路", "世纪大道", "漕溪北路"}},
      {"北京市",
       "市辖区",
       "北京",
       "010",
       "100000",
       {"建国路", "朝阳门外大街", "中关村大街", "西直门外大街"}},
      {"广东省", "深圳市", "深圳", "0755", "518000", {"深南大道", "福华一路", "科技园南路"}},
      {"广东省", "广州市", "广州", "020", "510000", {"天河路", "环市东路", "珠江东路"}},
      {"江苏省", "南京市", "南京", "025", "210000", {"中山路", "汉中路", "江东中路"}},
      {"江苏省", "苏州市", "苏州", "0512", "215000", {"干将西路", "人民路", "苏州大道东"}},
      {"四川省", "成都市", "成都", "028", "610000", {"天府大道", "人民南路", "蜀都大道"}},
      {"湖北省", "武汉市", "武汉", "027", "430000", {"解放大道", "中南路", "建设大道"}},
      {"福建省", "厦门市", "厦门", "0592", "361000", {"湖滨南路", "鹭江道", "嘉禾路"}},
  };
  return c;
}
inline const std::vector<FarCity>& HomeCities() {
  static const std::vector<FarCity> c = {
      {"浙江省", "宁波市", "宁波", "0574", "315000", {"中山东路", "江东北路", "天童南路"}},
      {"浙江省", "温州市", "温州", "0577", "325000", {"车站大道", "人民东路", "府东路"}},
      {"浙江省", "绍兴市", "绍兴", "0575", "312000", {"解放北路", "胜利东路", "中兴中路"}},
      {"浙江省", "嘉兴市", "嘉兴", "0573", "314000", {"中山东路", "南湖路", "广益路"}},
  };
  return c;
}
// Hangzhou, the company's own city.
inline const FarCity& HomeCity() {
  static const FarCity c = {"浙江省", "杭州市", "杭州", "0571", "310000", {}};
  return c;
}
// Hong Kong and Macau: numbers with the country code, no postcodes.
inline const std::vector<FarCity>& OverseasCities() {
  static const std::vector<FarCity> c = {
      {"香港特别行政区", "", "香港", "+852", "", {"皇后大道中", "轩尼诗道", "弥敦道"}},
      {"澳门特别行政区", "", "澳门", "+853", "", {"新马路", "友谊大马路", "南湾大马路"}},
  };
  return c;
}

const char* const kDuties[] = {"总经理", "市场部经理", "品牌总监", "企划专员", "采购经理", "财务"};
const char* const kBanks[] = {"中国工商银行杭州分行", "中国建设银行杭州分行", "招商银行杭州分行",
                              "杭州银行文创支行",     "中国银行浙江省分行",   "浙商银行杭州分行"};
const char* const kPositions[] = {"正东", "正南", "正北", "正西", "东南",
                                  "东北", "西北", "西南", "南北", "东西"};
const char* const kShowTimes[] = {"全天", "9-21点", "春夏7-22点", "秋冬9-21点"};
const char* const kCorners[] = {"东北角", "西北角", "东南角", "西南角", "东侧", "西侧"};
const char* const kRepairs[] = {"更换灯管及镇流器", "钢结构除锈刷漆", "画面破损修补",
                                "灯箱面板更换",     "LED模组更换",    "基础加固",
                                "台风后全面检修",   "电路老化改造",   "画面翻新重装"};
const char* const kProjectNotes[] = {"画面已上刊", "正常发布", "已完成监测拍照", "客户已确认画面"};
const char* const kStores[] = {"财务室档案柜", "销售部文件柜", "总经理办公室"};
const char* const kFollowUps[] = {"电话沟通投放预算", "上门拜访，介绍点位资源", "发送点位方案",
                                  "客户比较竞品报价", "约定下周看点位"};

template <class T, size_t N>
const T& PickOf(Rng& rng, const T (&items)[N]) {
  return items[rng.Int(0, static_cast<int>(N) - 1)];
}

inline QString Chars(const char* text) { return QString::fromUtf8(text); }

// Given names as people read them: a man's, a woman's, or one worn by both.
const char* const kGivenMale = "伟强磊军洋勇杰涛明超刚建辉志俊鹏飞宇浩轩远海凯斌波宁亮峰博宏诚鑫";
const char* const kGivenFemale = "芳娜敏静丽艳娟秀霞英玲红欣怡佳琪涵婷雪梅燕丹琳颖洁倩蕾楠萍";
const char* const kGivenEither = "文华晨然思云";

// A name and, through *sex (0 男, 1 女), the sex its given name suggests.
inline QString PersonName(Rng& rng, int* sex = nullptr) {
  static const QString surnames = Chars(kSurnames);
  static const QString pools[] = {Chars(kGivenMale), Chars(kGivenFemale)};
  static const QString either = Chars(kGivenEither);
  const int s = rng.Int(0, 1);
  const QString& pool = pools[s];
  QString n = surnames.at(rng.Int(0, static_cast<int>(surnames.size()) - 1));
  const int len = rng.Chance(0.7) ? 2 : 1;
  for (int i = 0; i < len; ++i) {
    const QString& from = len == 2 && i == 0 && rng.Chance(0.2) ? either : pool;
    n += from.at(rng.Int(0, static_cast<int>(from.size()) - 1));
  }
  if (sex) *sex = s;
  return n;
}

inline QString Brand(Rng& rng) {
  static const QString chars = Chars(kBrandChars);
  const int n = static_cast<int>(chars.size());
  QString b = chars.at(rng.Int(0, n - 1));
  QChar second;
  do {
    second = chars.at(rng.Int(0, n - 1));
  } while (second == b.at(0));
  return b + second;
}

inline QString Mobile(Rng& rng) {
  static const char* const prefixes[] = {"135", "136", "138", "139", "150", "158", "186", "189"};
  const QString prefix = QString::fromLatin1(PickOf(rng, prefixes));
  return prefix + Pad(rng.Int(0, 99999999), 8);
}
// A land line in the city of areaCode: eight digits, the first not 0 or 1.
inline QString Phone(Rng& rng, const char* areaCode = "0571") {
  return QString::fromLatin1(areaCode) + u'-' + QString::number(rng.Int(2, 8)) +
         Pad(rng.Int(0, 9999999), 7);
}

// Distinct short codes: the pinyin initials, numbered from 2 when taken.
class UniqueCodes {
 public:
  QString Take(const QString& base) {
    QString code = base;
    for (int i = 2; taken_.count(code); ++i) code = base + QString::number(i);
    taken_.insert(code);
    return code;
  }

 private:
  std::set<QString> taken_;
};

struct Board {
  int id = 0;
  int kind = 0;
  int enabledState = 1;
  int sonPos = 1;
  int unit = 1;
  double price = 0;
  double area = 0;
  double lat = 0, lon = 0;
  QString code, name, address, mediaType, style, areaClass;
  std::vector<int> freeFrom;  // per sub-position: the first day it is free again
};

struct Client {
  int id = 0;
  int salespersonId = 0;
  int trade = 0;
  int followUpState = 0;
  QString name, brand, region;
};

struct Line {
  const Board* board = nullptr;
  int useSonPos = 1;
  bool gift = false;
  double souPrice = 0, priceZK = 1, price = 0, qty = 0, pubCust = 0;
  int makeCust = 0;
  double total = 0;
};

class Generator {
 public:
  Generator(Database& dm, const Options& o);
  Summary Run();

 private:
  // Province -> city -> districts, as the installed area file files them.
  void ReadAreas();
  // The location text of the area chooser: province\city\district.
  QString Location(const QString& province, const QString& city);
  void Company();
  void Staff();
  void BoardClasses();
  void Suppliers();
  // Several draws in one expression would be taken in an unspecified order.
  QString Digits(int count);
  QString TaxCode();
  QString BankNo();
  void Clients();
  void PlanLeases();
  void Boards();
  // Photos (实景照片) of the first kPhotoBoards billboards, as stored files.
  void Photos();
  static constexpr int kPhotoBoards = 600;
  // Contracts start day by day from two years back to a year ahead; each books
  // boards of one kind whose sub-positions are free from its start on. Demand
  // is sized from the stock so that about two in three sub-positions are sold,
  // fewer the further ahead.
  void Contracts();
  void OneContract(int kind, int start, ContractStore& contracts, CollectionStore& collections,
                   BillNumbers& contractNumbers);
  // Prospective clients: follow-up notes and reserved boards, some still open,
  // some run out, some given up.
  void Prospects();
  // Picture changes agreed within running contracts.
  void PictureChanges();
  // Repairs in date order, so that the highest ID is a board's latest one.
  void Repairs();
  void Leases();
  // Production orders of the last four months with their items at every
  // stage (older items further on) and some collection schedules.
  void ProductionOrders();

  // Which boards the company rents from site owners, and for how long; the
  // boards carry the lease period as their supply validity.
  struct LeasePlan {
    int provider = 0;
    int years = 1;
    int recDay = 0, start = 0, end = 0;
    std::vector<size_t> boards;
  };

  Database& dm_;
  QSqlDatabase db_;
  QString appDir_;
  Rng rng_;
  int boardsWanted_;
  int today_;
  Summary s_;
  UniqueCodes codes_;
  std::map<std::pair<QString, QString>, std::vector<QString>> districtsOf_;
  std::vector<int> salespeople_, allSalespeople_, media_;
  std::vector<std::pair<int, QString>> engineers_;
  std::vector<QString> staffNames_;  // everyone who may register a repair
  std::vector<int> owners_, builders_, carriers_;
  std::vector<std::vector<QString>> leaves_;
  std::set<QString> clientNames_;
  std::vector<Client> clients_, prospects_;
  std::vector<LeasePlan> leasePlans_;
  std::map<size_t, size_t> leaseOf_;
  std::vector<Board> boards_;
  std::vector<std::vector<size_t>> boardsByKind_;
};

}  // namespace DemoData::internal
