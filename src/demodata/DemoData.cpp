#include "demodata/DemoData.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "common/text/Pinyin.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Transaction.h"

namespace DemoData {
namespace {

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
               .arg(table, columns.join(u','), marks.join(u','));
    if (!q_.prepare(sql_)) throw Failure((q_.lastError().text() + u' ' + sql_).toStdString());
    columns_ = static_cast<int>(columns.size());
  }
  int Add(const QVariantList& values) {
    if (values.size() != columns_) throw Failure(("column count in " + sql_).toStdString());
    for (int i = 0; i < columns_; ++i) q_.bindValue(i, values[i]);
    if (!q_.exec()) throw Failure((q_.lastError().text() + u' ' + sql_).toStdString());
    ++rows_;
    return q_.lastInsertId().toInt();
  }
  int Rows() const { return rows_; }

 private:
  QSqlQuery q_;
  QString sql_;
  int columns_ = 0;
  int rows_ = 0;
};

void Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
  QSqlQuery q(db);
  if (!q.prepare(sql)) throw Failure(q.lastError().text().toStdString());
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  if (!q.exec()) throw Failure((q.lastError().text() + u' ' + sql).toStdString());
}

int Count(const QSqlDatabase& db, const QString& table) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next())
    throw Failure(q.lastError().text().toStdString());
  return q.value(0).toInt();
}

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

QString Pad(int n, int width) { return QString::number(n).rightJustified(width, u'0'); }

QDate DateOf(int day) { return Dates::ToDate(day); }
double DayTime(int day, double fraction) { return day + fraction; }
// A time of day between the hours, as a fraction of a day, to the minute.
double OfficeTime(Rng& rng, int fromHour = 9, int toHour = 18) {
  return rng.Int(fromHour * 60, toHour * 60 - 1) / 1440.0;
}

QString Ymd(int day) { return DateOf(day).toString(QStringLiteral("yyyyMMdd")); }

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
const char* const kGiven =
    "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚英华建文辉玲志红俊鹏飞晨宇浩然欣怡佳琪涵轩思远婷雪"
    "梅海燕丹凯斌波宁亮峰晓云琳颖洁博宏斌倩蕾诚楠";
const char* const kBrandChars =
    "华远星瑞恒泰鑫宏博达盛嘉信通银海新天金美联创安康德隆丰源景润和兴富祥宇辰骏锦悦铭睿诚启航";

struct District {
  const char* name;
  double lat, lon;
  int weight;
  std::vector<const char*> streets;
  std::vector<const char*> malls;
};

const std::vector<District>& Districts() {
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

const std::vector<Kind>& Kinds() {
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

const std::vector<Trade>& Trades() {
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

// Cities of other provinces that clients come from: province, city as filed.
struct FarCity {
  const char* province;
  const char* city;
  const char* shortName;
};
const FarCity kFarCities[] = {
    {"上海市", "市辖区", "上海"}, {"北京市", "市辖区", "北京"}, {"广东省", "深圳市", "深圳"},
    {"广东省", "广州市", "广州"}, {"江苏省", "南京市", "南京"}, {"江苏省", "苏州市", "苏州"},
    {"四川省", "成都市", "成都"}, {"湖北省", "武汉市", "武汉"}, {"福建省", "厦门市", "厦门"},
};
const FarCity kHomeCities[] = {{"浙江省", "宁波市", "宁波"},
                               {"浙江省", "温州市", "温州"},
                               {"浙江省", "绍兴市", "绍兴"},
                               {"浙江省", "嘉兴市", "嘉兴"}};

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

QString Chars(const char* text) { return QString::fromUtf8(text); }

QString PersonName(Rng& rng) {
  static const QString surnames = Chars(kSurnames);
  static const QString given = Chars(kGiven);
  QString n = surnames.at(rng.Int(0, static_cast<int>(surnames.size()) - 1));
  const int len = rng.Chance(0.7) ? 2 : 1;
  for (int i = 0; i < len; ++i) n += given.at(rng.Int(0, static_cast<int>(given.size()) - 1));
  return n;
}

QString Brand(Rng& rng) {
  static const QString chars = Chars(kBrandChars);
  const int n = static_cast<int>(chars.size());
  QString b = chars.at(rng.Int(0, n - 1));
  QChar second;
  do {
    second = chars.at(rng.Int(0, n - 1));
  } while (second == b.at(0));
  return b + second;
}

QString Mobile(Rng& rng) {
  static const char* const prefixes[] = {"135", "136", "138", "139", "150", "158", "186", "189"};
  const QString prefix = QString::fromLatin1(PickOf(rng, prefixes));
  return prefix + Pad(rng.Int(0, 99999999), 8);
}
QString Phone(Rng& rng) { return QStringLiteral("0571-8") + Pad(rng.Int(0, 9999999), 7); }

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
  int useStu = 1;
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
  int salerId = 0;
  int trade = 0;
  int trackStu = 0;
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

// ---- The generator ---------------------------------------------------------

class Generator {
 public:
  Generator(Database& dm, const Options& o)
      : db_(dm.Connection()),
        appDir_(dm.AppDir()),
        rng_(o.seed),
        boardsWanted_(std::max(1, o.boards)),
        today_(
            static_cast<int>(Dates::FromDate(o.today.isValid() ? o.today : Dates::CurrentDate()))) {
  }

  Summary Run() {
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
    Contracts();
    Prospects();
    Repairs();
    Leases();
    return s_;
  }

 private:
  // Province -> city -> districts, as the installed area file files them.
  void ReadAreas() {
    const QString name = QStringLiteral("demo-areas-") + QUuid::createUuid().toString();
    {
      QSqlDatabase areas = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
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
  QString Location(const QString& province, const QString& city) {
    const auto it = districtsOf_.find({province, city});
    if (it == districtsOf_.end()) return province;
    return province + u'\\' + city + u'\\' + rng_.Pick(it->second);
  }

  void Company() {
    Exec(db_,
         "update TPara set EntName = ?, EntAddress = ?, EntTele = ?, ContractTitle = ?, "
         "LastBakDate = ?",
         {QStringLiteral("杭州星河户外传媒有限公司"),
          QStringLiteral("杭州市西湖区文三路478号华星时代广场A座12楼"),
          QStringLiteral("0571-88231560"), QStringLiteral("户外广告发布合同"),
          static_cast<double>(today_)});
  }

  void Staff() {
    Inserter departs(db_, "TDepart", {"DepartName"});
    const char* const names[] = {"销售一部", "销售二部",   "大客户部", "媒介部",
                                 "工程部",   "设计制作部", "财务部"};
    std::vector<int> departIds;
    for (const char* n : names) departIds.push_back(departs.Add({Chars(n)}));
    s_.departments = departs.Rows();

    QSqlQuery taken(db_);
    taken.exec(QStringLiteral("select Code from TEmployee"));
    while (taken.next()) codes_.Take(taken.value(0).toString());

    Inserter staff(db_, "TEmployee",
                   {"Name", "Code", "Sex", "Tel", "Address", "PostCode", "EMail", "Desp", "WorkStu",
                    "IsSystemUser", "Pass", "DepartID"});
    const int count = std::clamp(12 + boardsWanted_ / 100, 12, 150);
    for (int i = 0; i < count; ++i) {
      // Sales first: three of every five people sell.
      const int depart = i % 5 < 3 ? rng_.Int(0, 2) : rng_.Int(3, 6);
      const QString name = PersonName(rng_);
      const QString code = codes_.Take(PinyinInitials(name));
      const bool employed = rng_.Chance(0.9);
      const int id =
          staff.Add({name, code, rng_.Int(0, 1), Mobile(rng_),
                     QStringLiteral("杭州市") + rng_.Pick(Districts()).name,
                     QStringLiteral("310000"), code.toLower() + QStringLiteral("@xinghe-media.cn"),
                     QString(), employed ? 1 : 0, 0, QString(), departIds[depart]});
      if (depart <= 2) {
        if (employed) salers_.push_back(id);
        allSalers_.push_back(id);
      } else if (depart == 4) {
        engineers_.push_back({id, name});
      } else if (depart == 3) {
        media_.push_back(id);
      }
    }
    if (salers_.empty()) salers_ = allSalers_;
    if (salers_.empty()) salers_.push_back(1);
    if (engineers_.empty()) engineers_.push_back({1, QStringLiteral("系统管理员")});
    if (media_.empty()) media_.push_back(salers_.front());
    s_.staff = staff.Rows();
  }

  void BoardClasses() {
    Inserter classes(db_, "TGGPClass", {"TypeCode", "TypeName", "ParTypeCode", "nLeveal"});
    const auto& kinds = Kinds();
    leaves_.resize(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k) {
      const QString root = Pad(static_cast<int>(k) + 1, 4);
      classes.Add({root, Chars(kinds[k].root), QString(), 0});
      for (size_t c = 0; c < kinds[k].children.size(); ++c) {
        const QString child = root + Pad(static_cast<int>(c) + 1, 4);
        classes.Add({child, Chars(kinds[k].children[c].first), root, 1});
        const auto& grand = kinds[k].children[c].second;
        for (size_t g = 0; g < grand.size(); ++g) {
          const QString leaf = child + Pad(static_cast<int>(g) + 1, 4);
          classes.Add({leaf, Chars(grand[g]), child, 2});
          leaves_[k].push_back(leaf);
        }
      }
    }
    s_.classes = classes.Rows();
  }

  void Suppliers() {
    Inserter classes(db_, "TProviderClass", {"TypeCode", "TypeName", "ParTypeCode", "nLeveal"});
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
    std::vector<std::pair<QString, QString>> leafSuffix;  // class code, suffix
    std::vector<int> groupOf;
    for (size_t g = 0; g < groups.size(); ++g) {
      const QString root = Pad(static_cast<int>(g) + 1, 4);
      classes.Add({root, Chars(groups[g].name), QString(), 0});
      for (size_t c = 0; c < groups[g].children.size(); ++c) {
        const QString code = root + Pad(static_cast<int>(c) + 1, 4);
        classes.Add({code, Chars(groups[g].children[c].first), root, 1});
        leafSuffix.push_back({code, Chars(groups[g].children[c].second)});
        groupOf.push_back(static_cast<int>(g));
      }
    }
    s_.providerClasses = classes.Rows();

    Inserter providers(db_, "TProvider",
                       {"TypeCode", "ClientName", "ClientCode", "LinkName", "Address", "PostCode",
                        "Tele", "MobileCode", "Fax", "HomePage", "EMail", "TaxCode", "Bank",
                        "BankNo", "Desp", "PayStyle", "Total", "RecTime"});
    const int count = std::clamp(boardsWanted_ / 30, 12, 400);
    std::set<QString> names;
    for (int i = 0; i < count; ++i) {
      // Half of them own sites, a third build, the rest carry and mount.
      const int leaf = i % 6 < 3 ? rng_.Int(0, 2) : i % 6 < 5 ? rng_.Int(3, 5) : 6;
      QString name;
      do {
        name = QStringLiteral("杭州") + Brand(rng_) + leafSuffix[leaf].second;
      } while (!names.insert(name).second);
      const District& d = rng_.Pick(Districts());
      const QString street = Chars(rng_.Pick(d.streets));
      const int id = providers.Add(
          {leafSuffix[leaf].first, name, PinyinInitials(name), PersonName(rng_),
           QStringLiteral("杭州市") + d.name + street + QString::number(rng_.Int(1, 600)) +
               QStringLiteral("号"),
           QStringLiteral("310000"), Phone(rng_), Mobile(rng_), Phone(rng_), QString(), QString(),
           TaxCode(), Chars(PickOf(rng_, kBanks)), BankNo(), QStringLiteral(" "),
           QStringLiteral("0"), 0.0, static_cast<double>(today_ - rng_.Int(30, 1500))});
      (groupOf[leaf] == 0 ? owners_ : groupOf[leaf] == 1 ? builders_ : carriers_).push_back(id);
    }
    if (owners_.empty()) owners_ = builders_;
    if (builders_.empty()) builders_ = owners_;
    s_.providers = providers.Rows();
  }

  // Several draws in one expression would be taken in an unspecified order.
  QString Digits(int count) {
    QString out;
    for (int i = 0; i < count; ++i) out += QChar(u'0' + rng_.Int(0, 9));
    return out;
  }
  QString TaxCode() {
    QString code = QStringLiteral("913301") + Digits(11);
    code += QChar(u'A' + rng_.Int(0, 25));
    return code;
  }
  QString BankNo() { return QStringLiteral("6222") + Digits(15); }

  void Clients() {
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
    const int formal = std::clamp(boardsWanted_ / 6, 40, 3000);
    const int prospects = std::clamp(boardsWanted_ / 20, 10, 600);
    for (int i = 0; i < formal + prospects; ++i) {
      const bool prospect = i >= formal;
      Client c;
      c.trade = rng_.Int(0, static_cast<int>(Trades().size()) - 1);
      const bool agency = !prospect && rng_.Chance(0.12);
      int areaClass = 0;
      QString city;
      QString prefix = QStringLiteral("杭州");
      const double where = rng_.Real();
      if (where < 0.70) {
        city = QStringLiteral("浙江省\\杭州市\\") + rng_.Pick(Districts()).name;
      } else if (where < 0.80) {
        const FarCity& fc = PickOf(rng_, kHomeCities);
        city = Location(Chars(fc.province), Chars(fc.city));
        prefix = Chars(fc.shortName);
      } else if (where < 0.985) {
        const FarCity& fc = PickOf(rng_, kFarCities);
        city = Location(Chars(fc.province), Chars(fc.city));
        prefix = Chars(fc.shortName);
        areaClass = 1;
      } else {
        prefix = rng_.Chance(0.5) ? QStringLiteral("香港") : QStringLiteral("澳门");
        areaClass = 2;
      }
      const Trade& trade = Trades()[c.trade];
      do {
        c.brand = Brand(rng_);
        c.name = prefix + c.brand +
                 (agency           ? QStringLiteral("文化传媒有限公司")
                  : areaClass == 2 ? QStringLiteral("国际贸易有限公司")
                                   : Chars(rng_.Pick(trade.suffixes)));
      } while (!clientNames_.insert(c.name).second);
      c.region = prefix;
      c.salerId = rng_.Pick(allSalers_.empty() ? salers_ : allSalers_);
      const QString link = PersonName(rng_);
      const int recorded = today_ - rng_.Int(prospect ? 10 : 200, prospect ? 300 : 1400);
      const QString street = city.startsWith(QStringLiteral("浙江省\\杭州市"))
                                 ? Chars(rng_.Pick(Districts()).streets.front())
                                 : QStringLiteral("中山路");
      const QString address =
          prefix + street + QString::number(rng_.Int(1, 999)) + QStringLiteral("号");
      const int sex = prospect ? rng_.Int(0, 2) : 0;
      c.trackStu = prospect && rng_.Chance(0.25) ? 2 : 0;
      c.id = clients.Add(
          {c.name,
           PinyinInitials(c.name),
           city,
           areaClass,
           address,
           Pad(rng_.Int(100000, 999999), 6),
           QStringLiteral("www.") + PinyinInitials(c.brand).toLower() +
               QString::number(rng_.Int(10, 99)) + QStringLiteral(".com"),
           link,
           Phone(rng_),
           Mobile(rng_),
           PinyinInitials(link).toLower() + QStringLiteral("@") +
               PinyinInitials(c.brand).toLower() + QStringLiteral(".com"),
           Phone(rng_),
           Chars(PickOf(rng_, kBanks)),
           BankNo(),
           TaxCode(),
           QStringLiteral(" "),
           prospect && sex < 2 ? QStringLiteral("3301") + Digits(14) : QString(),
           QString(),
           Mobile(rng_),
           sex,
           QString(),
           0,
           prospect ? 0 : 1,
           agency ? 1 : 0,
           c.trackStu,
           prospect ? rng_.Int(0, 2) : 0,
           static_cast<double>(recorded),
           prospect ? DayTime(today_ + rng_.Int(-10, 30), 0.4) : static_cast<double>(recorded),
           c.salerId,
           0.0,
           0.0});
      const int contacts = prospect ? 1 : rng_.Int(1, 3);
      for (int k = 0; k < contacts; ++k) {
        const QString person = k == 0 ? link : PersonName(rng_);
        linkers.Add({c.id, person, Chars(kDuties[k == 0 ? rng_.Int(0, 2) : rng_.Int(2, 5)]),
                     Phone(rng_), Mobile(rng_),
                     PinyinInitials(person).toLower() + QStringLiteral("@") +
                         PinyinInitials(c.brand).toLower() + QStringLiteral(".com"),
                     Phone(rng_), QStringLiteral(" "), address, QStringLiteral("310000")});
      }
      (prospect ? prospects_ : clients_).push_back(c);
    }
    s_.contacts = linkers.Rows();
    s_.clients = formal;
    s_.prospects = prospects;
  }

  // Which boards the company rents from site owners, and for how long; the
  // boards carry the lease period as their supply validity.
  struct LeasePlan {
    int provider = 0;
    int years = 1;
    int recDay = 0, start = 0, end = 0;
    std::vector<size_t> boards;
  };

  void PlanLeases() {
    std::vector<size_t> leased;
    for (int i = 0; i < boardsWanted_; ++i)
      if (rng_.Chance(0.35)) leased.push_back(static_cast<size_t>(i));
    for (size_t i = 0; i < leased.size();) {
      LeasePlan p;
      p.provider = rng_.Pick(owners_);
      p.years = rng_.Int(1, 5);
      p.start = today_ - rng_.Int(30, 365 * 4);
      p.end = static_cast<int>(Dates::FromDate(DateOf(p.start).addYears(p.years))) - 1;
      p.recDay = p.start - rng_.Int(5, 30);
      const size_t n = static_cast<size_t>(rng_.Int(1, 8));
      for (size_t k = 0; k < n && i < leased.size(); ++k, ++i) {
        p.boards.push_back(leased[i]);
        leaseOf_[leased[i]] = leasePlans_.size();
      }
      leasePlans_.push_back(std::move(p));
    }
  }

  void Boards() {
    QStringList columns = {"ClassCode", "GGPCode",     "GGPName",   "MideaType", "MideaStyle",
                           "AreaClass", "AreaClassPY", "Address",   "AddressPY", "Size",
                           "GWidth",    "GHeight",     "AreaCount", "Price",     "CBPrice",
                           "Unit",      "MultiPrice",  "UseStu",    "ActStu",    "SonPosCount",
                           "HasBZ",     "WD",          "JD",        "PosBandID", "SalerID",
                           "SelectStu", "Desp",        "DPosition", "DRoute",    "SQ",
                           "RLL",       "CLL",         "ZSTime",    "ViewStep",  "ZMStyle",
                           "Province",  "City",        "Area",      "JS",        "JJHttp",
                           "YXStart",   "YXEnd",       "JSDate"};
    for (int i = 1; i <= 24; ++i) columns << QStringLiteral("SelfDField%1").arg(i);
    Inserter boards(db_, "TGGP", columns);

    const auto& kinds = Kinds();
    std::vector<int> kindWeights, districtWeights;
    for (const Kind& k : kinds) kindWeights.push_back(k.weight);
    for (const District& d : Districts()) districtWeights.push_back(d.weight);
    std::vector<int> serial(kinds.size(), 0);
    const double permanentFrom = Dates::FromDate(QDate(2000, 1, 1));
    const double permanentTo = Dates::FromDate(QDate(2099, 1, 1));
    boardsByKind_.resize(kinds.size());

    for (int i = 0; i < boardsWanted_; ++i) {
      Board b;
      b.kind = rng_.Weighted(kindWeights);
      const Kind& k = kinds[b.kind];
      const District& d = Districts()[rng_.Weighted(districtWeights)];
      const QString street = Chars(rng_.Pick(d.streets));
      QString cross;
      do {
        cross = Chars(rng_.Pick(d.streets));
      } while (cross == street && d.streets.size() > 1);
      const QString mall = Chars(rng_.Pick(d.malls));
      const QString corner = Chars(PickOf(rng_, kCorners));
      const int number = rng_.Int(1, 680);
      b.address = street + QString::number(number) + QStringLiteral("号") + corner;
      switch (b.kind) {
        case 0:
          b.name = street + QStringLiteral("与") + cross + QStringLiteral("交叉口") + corner +
                   QStringLiteral("大牌");
          break;
        case 1:
          b.name = street + cross + QStringLiteral("口站候车亭");
          b.address = street + cross + QStringLiteral("口公交站");
          break;
        case 2:
          b.name = street + QStringLiteral("道旗灯箱（") + QString::number(rng_.Int(1, 120)) +
                   QStringLiteral("号杆）");
          break;
        case 3:
          b.name = mall.left(mall.size() - 2) + QStringLiteral("LED大屏");
          break;
        default:
          b.name = Brand(rng_) +
                   (rng_.Chance(0.5) ? QStringLiteral("家园") : QStringLiteral("大厦")) +
                   QStringLiteral("电梯框架（") + QString::number(rng_.Int(1, 30)) +
                   QStringLiteral("号楼）");
          break;
      }
      const size_t index = static_cast<size_t>(i);
      b.code = Chars(k.prefix) + Pad(++serial[b.kind], 4);
      b.mediaType = Chars(k.root);
      b.style = Chars(rng_.Pick(k.styles));
      b.areaClass = Chars(d.name);
      b.unit = rng_.Weighted(k.unitWeights);
      b.price = std::round(rng_.Real(k.priceLo[b.unit], k.priceHi[b.unit]) / (b.unit == 2   ? 1000
                                                                              : b.unit == 1 ? 100
                                                                                            : 10)) *
                (b.unit == 2   ? 1000
                 : b.unit == 1 ? 100
                               : 10);
      b.sonPos = rng_.Weighted(k.sonPosWeights) + 1;
      const double useRoll = rng_.Real();
      b.useStu = useRoll < 0.92 ? 1 : useRoll < 0.96 ? 0 : 2;
      const Size size = rng_.Pick(k.sizes);
      b.area = size.w * size.h;
      b.freeFrom.assign(static_cast<size_t>(b.sonPos), 0);

      // A few light boxes share the map position of the board before them.
      int band = 0;
      double lat = d.lat + rng_.Real(-0.025, 0.025);
      double lon = d.lon + rng_.Real(-0.03, 0.03);
      if (b.kind == 2 && !boardsByKind_[2].empty() && rng_.Chance(0.03)) {
        const Board& neighbour = boards_[boardsByKind_[2].back()];
        band = neighbour.id;
        b.address = neighbour.address;
        lat = neighbour.lat;
        lon = neighbour.lon;
      }
      b.lat = lat;
      b.lon = lon;
      const bool marked = band > 0 || rng_.Chance(0.95);
      const auto lease = leaseOf_.find(index);
      const bool leased = lease != leaseOf_.end();
      const QString unitName = b.unit == 0   ? QStringLiteral("天")
                               : b.unit == 1 ? QStringLiteral("月")
                                             : QStringLiteral("年");
      QVariantList v = {
          rng_.Pick(leaves_[b.kind]),
          b.code,
          b.name,
          b.mediaType,
          b.style,
          b.areaClass,
          PinyinInitialsLevel1(b.areaClass),
          b.address,
          PinyinInitialsLevel1(b.address),
          QStringLiteral("%1m×%2m").arg(size.w).arg(size.h),
          size.w,
          size.h,
          b.area,
          b.price,
          std::round(b.price * rng_.Real(0.35, 0.6)),
          b.unit,
          rng_.Chance(0.3) ? QStringLiteral("%1元/%2，长期投放另议").arg(b.price).arg(unitName)
                           : QStringLiteral(" "),
          b.useStu,
          0,
          b.sonPos,
          marked ? 1 : 0,
          marked ? std::round(lat * 1e7) / 1e7 : 0.0,
          marked ? std::round(lon * 1e7) / 1e7 : 0.0,
          band,
          rng_.Chance(0.7) ? rng_.Pick(salers_) : 0,
          0,
          b.useStu == 2 ? QStringLiteral("道路施工，暂停发布") : QString(),
          Chars(PickOf(rng_, kPositions)),
          street,
          mall,
          QStringLiteral("日均约%1万人次").arg(rng_.Int(1, 30)),
          QStringLiteral("日均约%1万辆").arg(rng_.Int(1, 12)),
          Chars(PickOf(rng_, kShowTimes)),
          Chars(k.view),
          Chars(rng_.Pick(k.lighting)),
          QStringLiteral("浙江省"),
          QStringLiteral("杭州市"),
          b.areaClass,
          b.name + QStringLiteral("，位于") + b.areaClass + mall + QStringLiteral("，") +
              Chars(PickOf(rng_, kShowTimes)) + QStringLiteral("展示，视野开阔。"),
          QString(),
          leased ? static_cast<double>(leasePlans_[lease->second].start) : permanentFrom,
          leased ? static_cast<double>(leasePlans_[lease->second].end) : permanentTo,
          static_cast<double>(today_ - rng_.Int(400, 6000)),
      };
      for (int f = 0; f < 24; ++f) v << QStringLiteral(" ");
      b.id = boards.Add(v);
      boardsByKind_[b.kind].push_back(boards_.size());
      boards_.push_back(std::move(b));
    }
    s_.boards = boards.Rows();
  }

  // Contracts start day by day from two years back to a year ahead; each books
  // boards of one kind whose sub-positions are free from its start on. Demand
  // is sized from the stock so that about two in three sub-positions are sold,
  // fewer the further ahead.
  void Contracts() {
    Inserter contracts(
        db_, "TContract",
        {"BillID",   "BillType",  "TrueContractNo", "RecDate",   "OcrYear",  "OcrQuarter",
         "OcrMonth", "ClientID",  "SalerID",        "PubStart",  "PubEnd",   "PubContent",
         "COrdArea", "COrdTrade", "PreTotal",       "OtherCust", "ZK",       "Total",
         "Desp",     "StoreAdd",  "NeedFP",         "FinStu",    "CheckStu", "GZStu",
         "WasteStu", "SHHintBZ",  "CBHMZZ",         "CBYJJT",    "CBSK",     "CBTotal",
         "ML"});
    Inserter lines(db_, "TContractDetail",
                   {"MainID", "GGPID", "GGPCode", "GGPName", "GGPNameNew", "GGPType", "GGPStyle",
                    "AreaClass", "Unit", "SouPrice", "PriceZK", "Price", "Qty", "UseSonPos",
                    "PubCust", "MakeCust", "Total", "IsZS", "Desp"});
    Inserter schedule(db_, "TContractDetailSK",
                      {"BillID", "MainID", "SKDate", "SKTotal", "SKDesp", "DealStu"});
    Inserter receipts(db_, "TContractHK",
                      {"BillID", "MainBillID", "BillType", "ClientID", "OcrTime", "HKTotal",
                       "ProjectStu", "Desp", "OcrYear", "OcrMonth", "OcrDay"});
    BillNumbers contractNumbers(QStringLiteral("C"));
    BillNumbers receiptNumbers(QStringLiteral("I"));

    const auto& kinds = Kinds();
    const int first = today_ - 730;
    const int last = today_ + 365;
    // Contracts a day per kind for the wanted share of sub-positions sold.
    std::vector<double> rate(kinds.size(), 0.0);
    for (size_t k = 0; k < kinds.size(); ++k) {
      double capacity = 0;
      for (const size_t i : boardsByKind_[k])
        if (boards_[i].useStu == 1) capacity += boards_[i].sonPos;
      double days = 0;
      for (const int m : kinds[k].months) days += m * 30.4;
      for (const int d : kinds[k].days) days += d;
      days /= static_cast<double>(kinds[k].months.size() + kinds[k].days.size());
      const double linesPer = (kinds[k].linesLo + kinds[k].linesHi) / 2.0;
      rate[k] = capacity * 0.65 / ((days + 5) * linesPer);
    }
    for (Board& b : boards_)
      for (int& f : b.freeFrom) f = first + rng_.Int(0, 40);

    for (int day = first; day <= last; ++day) {
      const double ahead = day <= today_ ? 1.0 : 1.0 - 0.7 * (day - today_) / 365.0;
      for (size_t k = 0; k < kinds.size(); ++k) {
        const double want = rate[k] * ahead;
        int n = static_cast<int>(want);
        if (rng_.Chance(want - n)) ++n;
        for (int c = 0; c < n; ++c)
          OneContract(static_cast<int>(k), day, contracts, lines, schedule, receipts,
                      contractNumbers, receiptNumbers);
      }
    }
    s_.contracts = contracts.Rows();
    s_.lines = lines.Rows();
    s_.instalments = schedule.Rows();
    s_.receipts = receipts.Rows();
  }

  void OneContract(int kind, int start, Inserter& contracts, Inserter& lines, Inserter& schedule,
                   Inserter& receipts, BillNumbers& contractNumbers, BillNumbers& receiptNumbers) {
    const Kind& k = Kinds()[kind];
    int end;
    if (!k.months.empty()) {
      end = static_cast<int>(Dates::FromDate(DateOf(start).addMonths(rng_.Pick(k.months)))) - 1;
    } else {
      end = start + rng_.Pick(k.days) - 1;
    }
    const int periodDays = end - start + 1;

    // The boards: free sub-positions from the start on, a rare knowing overbooking.
    std::vector<Line> planned;
    const int wanted = rng_.Int(k.linesLo, k.linesHi);
    const auto& pool = boardsByKind_[kind];
    if (pool.empty()) return;
    for (int tries = 0; tries < wanted * 3 && static_cast<int>(planned.size()) < wanted; ++tries) {
      Board& b = boards_[rng_.Pick(pool)];
      if (std::any_of(planned.begin(), planned.end(), [&](const Line& l) { return l.board == &b; }))
        continue;
      // Boards out of use were sold until shortly before they were taken out.
      if (b.useStu != 1 && end > today_ - 60) continue;
      Line l;
      l.board = &b;
      if (rng_.Chance(0.002)) {
        planned.push_back(l);
        continue;
      }
      std::vector<int*> free;
      for (int& f : b.freeFrom)
        if (f <= start) free.push_back(&f);
      if (free.empty()) continue;
      l.useSonPos = free.size() >= 2 && rng_.Chance(0.15) ? 2 : 1;
      for (int s = 0; s < l.useSonPos; ++s) *free[s] = end + 1 + rng_.Int(0, 12);
      planned.push_back(l);
    }
    if (planned.empty()) return;

    // Prices, quantities and the line amounts as contract editing computes them.
    const double discounts[] = {1, 1, 0.95, 0.9, 0.9, 0.85, 0.8, 0.75, 0.7};
    double preTotal = 0;
    int makeTotal = 0;
    for (Line& l : planned) {
      const Board& b = *l.board;
      l.souPrice = b.price;
      l.gift = planned.size() > 3 && rng_.Chance(0.04);
      l.price = l.gift ? 0.0 : Round2(b.price * PickOf(rng_, discounts));
      l.priceZK = l.souPrice > 0 ? l.price / l.souPrice : 1;
      l.qty = b.unit == 0   ? periodDays
              : b.unit == 1 ? std::max(1.0, std::floor(periodDays / 30.0 + 0.5))
                            : Round2(periodDays / 365.0);
      l.pubCust = !l.gift && rng_.Chance(0.1) ? rng_.Int(2, 20) * 100.0 : 0.0;
      l.makeCust =
          rng_.Chance(0.4) ? std::max(200, static_cast<int>(b.area * rng_.Int(12, 25))) : 0;
      l.total = Round2(l.price * l.qty * l.useSonPos + l.pubCust + l.makeCust);
      preTotal += l.total;
      makeTotal += l.makeCust;
    }
    preTotal = Round2(preTotal);
    const double other = rng_.Chance(0.1) ? rng_.Int(5, 50) * 100.0 : 0.0;
    double zk = 0;
    if (rng_.Chance(0.3)) {
      zk = std::fmod(preTotal + other, 1000.0);
      if (zk > (preTotal + other) * 0.05) zk = std::fmod(preTotal + other, 100.0);
      zk = Round2(zk);
    }
    const double total = Round2(preTotal + other - zk);

    const Client& client =
        clients_[static_cast<size_t>(clients_.size() * rng_.Real() * rng_.Real())];
    const int saler = rng_.Chance(0.85) ? client.salerId : rng_.Pick(salers_);
    int recDay = start - rng_.Int(3, 40);
    if (recDay > today_ - 1) recDay = today_ - rng_.Int(1, 25);
    const double time = OfficeTime(rng_);
    const QDate rec = DateOf(recDay);
    const QString billId = contractNumbers.Next(recDay);
    const Trade& trade = Trades()[client.trade];
    const bool costed = end < today_ && rng_.Chance(0.4);
    const double cbMake = costed ? Round2(makeTotal * 0.6) : 0;
    const double cbCommission = costed ? Round2(total * 0.03) : 0;
    const double cbTax = costed ? Round2(total * 0.06) : 0;
    const double cbTotal = Round2(cbMake + cbCommission + cbTax);

    // Collections: the plan, and what has come in by today.
    struct Instalment {
      const char* desp;
      double share;
      int day;
    };
    std::vector<Instalment> plan;
    const double planRoll = rng_.Real();
    if (planRoll < 0.5) {
      plan = {{"全款", 1.0, recDay + 7}};
    } else if (planRoll < 0.8) {
      plan = {{"定金", 0.3, recDay + 3}, {"尾款", 0.7, start + 15}};
    } else {
      plan = {
          {"首期款", 0.4, recDay + 3}, {"中期款", 0.3, start + periodDays / 2}, {"尾款", 0.3, end}};
    }
    double left = total;
    double received = 0;
    std::vector<std::tuple<QString, double, int, bool>> rows;  // desp, amount, day, collected
    for (size_t i = 0; i < plan.size(); ++i) {
      const double amount = i + 1 == plan.size() ? Round2(left) : Round2(total * plan[i].share);
      left -= amount;
      const bool due = plan[i].day < today_;
      const bool collected = due && rng_.Chance(today_ - plan[i].day > 60 ? 0.95 : 0.7);
      rows.emplace_back(Chars(plan[i].desp), amount, plan[i].day, collected);
      if (collected) received += amount;
    }
    const bool finished = std::abs(received - total) < 0.005;

    const int contractId = contracts.Add(
        {billId,
         0,
         rng_.Chance(0.3)
             ? QStringLiteral("浙工商广(%1)第%2号").arg(rec.year()).arg(Pad(rng_.Int(1, 9999), 4))
             : QString(),
         DayTime(recDay, time),
         rec.toString(QStringLiteral("yyyy")),
         Pad((rec.month() - 1) / 3 + 1, 2),
         rec.toString(QStringLiteral("MM")),
         client.id,
         saler,
         DayTime(start, time),
         DayTime(end, time),
         client.brand + Chars(trade.name) + u' ' + Chars(rng_.Pick(trade.campaigns)),
         client.region,
         Chars(trade.name),
         preTotal,
         other,
         zk,
         total,
         QString(),
         Chars(PickOf(rng_, kStores)),
         rng_.Chance(0.7) ? 1 : 0,
         finished ? 1 : 0,
         0,
         0,
         0,
         start <= today_ + (rng_.Chance(0.5) ? 0 : -5) ? 1 : 0,
         costed ? QVariant(cbMake) : QVariant(),
         costed ? QVariant(cbCommission) : QVariant(),
         costed ? QVariant(cbTax) : QVariant(),
         costed ? QVariant(cbTotal) : QVariant(),
         costed ? QVariant(Round2(total - cbTotal)) : QVariant()});

    for (const Line& l : planned) {
      const Board& b = *l.board;
      lines.Add({contractId, b.id, b.code, b.address, b.name, b.mediaType, b.style, b.areaClass,
                 b.unit, l.souPrice, l.priceZK, l.price, l.qty, l.useSonPos, l.pubCust, l.makeCust,
                 l.total, l.gift ? 1 : 0, QString()});
    }
    for (const auto& [desp, amount, day, collected] : rows) {
      schedule.Add({billId, contractId, DayTime(day, time), amount, desp, collected ? 1 : 0});
      if (!collected) continue;
      const int paid = std::min(today_ - 1, day + rng_.Int(-3, 10));
      const QDate p = DateOf(paid);
      receipts.Add({receiptNumbers.Next(paid), billId, 1, client.id,
                    DayTime(paid, OfficeTime(rng_)), amount, Chars(PickOf(rng_, kProjectNotes)),
                    QString(), p.toString(QStringLiteral("yyyy")), p.toString(QStringLiteral("MM")),
                    p.toString(QStringLiteral("dd"))});
    }
  }

  // Prospective clients: follow-up notes and reserved boards, some still open,
  // some run out, some given up.
  void Prospects() {
    Inserter notes(
        db_, "TPreClientDetail",
        {"MainID", "TrackDate", "TrackerName", "TrackDesp", "TrackResult", "TrackResultDesp"});
    Inserter holds(
        db_, "TPreHoldDetail",
        {"MainID", "GGPID", "GGPCode", "GGPName", "GGPNameNew", "GGPType", "GGPStyle", "AreaClass",
         "Unit", "Price", "Qty", "Total", "PreHoldStart", "PreHoldEnd", "DealStu", "Desp"});
    QSqlQuery period(db_);
    period.prepare(QStringLiteral("update TBuy set PreHoldStart = ?, PreHoldEnd = ? where ID = ?"));
    int forced = 0;
    for (const Client& c : prospects_) {
      const bool givenUp = c.trackStu == 2;
      const int n = rng_.Int(1, 4);
      for (int i = 0; i < n; ++i) {
        const bool lastNote = i + 1 == n;
        const int result = lastNote && givenUp ? 2 : 0;
        const int day = today_ - (n - i) * rng_.Int(3, 20);
        notes.Add({c.id, DayTime(day, OfficeTime(rng_)), PersonName(rng_),
                   Chars(PickOf(rng_, kFollowUps)), result,
                   result == 2 ? QStringLiteral("放弃跟踪") : QStringLiteral("继续跟踪")});
      }
      // The first two reservations end today and yesterday: the edges of "reserved".
      int start = today_ - rng_.Int(0, 60);
      int end = start + rng_.Int(7, 45);
      if (forced < 2 && !givenUp) {
        end = today_ - forced++;
        start = end - 14;
      }
      const int holdsWanted = rng_.Int(1, 4);
      for (int i = 0; i < holdsWanted && !boards_.empty(); ++i) {
        const Board& b = rng_.Pick(boards_);
        holds.Add({c.id, b.id, b.code, b.address, b.name, b.mediaType, b.style, b.areaClass, b.unit,
                   b.price, 1.0, b.price, static_cast<double>(start), static_cast<double>(end),
                   givenUp ? 3 : 0, QString()});
      }
      period.bindValue(0, static_cast<double>(start));
      period.bindValue(1, static_cast<double>(end));
      period.bindValue(2, c.id);
      if (!period.exec()) throw Failure(period.lastError().text().toStdString());
    }
    // Clients who signed after a reservation: their holds are dealt.
    for (size_t i = 0; i < clients_.size() && i < 8; ++i) {
      const Board& b = rng_.Pick(boards_);
      const int start = today_ - rng_.Int(100, 500);
      holds.Add({clients_[i].id, b.id, b.code, b.address, b.name, b.mediaType, b.style, b.areaClass,
                 b.unit, b.price, 1.0, b.price, static_cast<double>(start),
                 static_cast<double>(start + 30), 1, QString()});
    }
    s_.reservations = holds.Rows();
  }

  // Repairs in date order, so that the highest ID is a board's latest one.
  void Repairs() {
    struct Repair {
      int day;
      size_t board;
    };
    std::vector<Repair> repairs;
    const int count = std::max(1, boardsWanted_ / 4);
    for (int i = 0; i < count; ++i)
      repairs.push_back(
          {today_ - rng_.Int(0, 700), static_cast<size_t>(rng_.Int(0, boardsWanted_ - 1))});
    std::stable_sort(repairs.begin(), repairs.end(),
                     [](const Repair& a, const Repair& b) { return a.day < b.day; });
    Inserter rows(db_, "TXZDetail",
                  {"GGPID",
                   "OcrTime",
                   "Recorder",
                   "OpNameA",
                   "XZDate",
                   "XZContent",
                   "ProvID",
                   "ZXRID",
                   "Total",
                   "FK1",
                   "FK2",
                   "FK3",
                   "FK4",
                   "FKTotal",
                   "FinDate",
                   "SGContractNo",
                   "ContractQDDate",
                   "SGType",
                   "SGStu",
                   "YSHGDate",
                   "FBContent",
                   "Desp"});
    BillNumbers works(QStringLiteral("SG"));
    for (const Repair& r : repairs) {
      const Board& b = boards_[r.board];
      const auto& [engineerId, engineerName] = rng_.Pick(engineers_);
      const int cost = rng_.Int(5, 300) * 100;
      const int age = today_ - r.day;
      const int stu = age > 30 ? 2 : age > 7 ? rng_.Int(1, 2) : rng_.Int(0, 1);
      const double paid1 = stu == 2 ? Round2(cost * 0.5) : stu == 1 ? Round2(cost * 0.3) : 0;
      const double paid2 = stu == 2 ? cost - paid1 : 0;
      const int finish = r.day + rng_.Int(1, 20);
      const bool done = stu == 2 && finish < today_;
      const int registered = r.day - rng_.Int(0, 5);
      rows.Add({b.id,
                DayTime(registered, OfficeTime(rng_)),
                0,
                engineerName,
                DayTime(r.day, OfficeTime(rng_)),
                Chars(PickOf(rng_, kRepairs)),
                rng_.Pick(builders_),
                engineerId,
                cost,
                paid1,
                paid2,
                0.0,
                0.0,
                paid1 + paid2,
                done ? QVariant(static_cast<double>(finish)) : QVariant(0.0),
                works.Next(r.day),
                static_cast<double>(r.day),
                rng_.Int(0, 6),
                stu,
                done ? QVariant(static_cast<double>(std::min(finish + rng_.Int(1, 5), today_)))
                     : QVariant(0.0),
                QString(),
                QString()});
    }
    Exec(db_, QStringLiteral("update TGGP set XZDesp = (select XZContent from TXZDetail "
                             "where TXZDetail.GGPID = TGGP.ID order by TXZDetail.ID desc limit 1) "
                             "where ID in (select GGPID from TXZDetail)"));
    s_.repairs = rows.Rows();
  }

  void Leases() {
    Inserter leases(db_, "TLoan",
                    {"BillID", "ProvID", "RecDate", "LoanStart", "LoanEnd", "JBRID", "NeedTotal",
                     "OtherCust", "ZKTotal", "Total", "Desp", "FinStu"});
    Inserter lines(db_, "TLoanDetailGGP",
                   {"MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass",
                    "Unit", "Price", "Qty", "Total"});
    Inserter schedule(db_, "TLoanDetailZF",
                      {"BillID", "MainID", "ZFDesp", "ZFDate", "ZFTotal", "DealStu"});
    Inserter payments(db_, "TLoanFK",
                      {"BillID", "BillType", "ClientID", "MainBillID", "OcrTime", "HKTotal", "Desp",
                       "OcrYear", "OcrMonth", "OcrDay"});
    BillNumbers leaseNumbers(QStringLiteral("L"));
    BillNumbers paymentNumbers(QStringLiteral("P"));
    for (const LeasePlan& p : leasePlans_) {
      const int years = p.years;
      double need = 0;
      std::vector<double> rents;
      for (const size_t i : p.boards) {
        const Board& b = boards_[i];
        const double yearly = b.unit == 2 ? b.price : b.unit == 1 ? b.price * 12 : b.price * 365;
        rents.push_back(std::round(yearly * rng_.Real(0.15, 0.3) / 100) * 100);
        need += rents.back() * years;
      }
      const double zk = rng_.Chance(0.2) ? std::fmod(need, 1000.0) : 0.0;
      const double total = need - zk;
      const QString billId = leaseNumbers.Next(p.recDay);
      std::vector<int> dueDays;
      for (int y = 0; y < years; ++y)
        dueDays.push_back(static_cast<int>(Dates::FromDate(DateOf(p.start).addYears(y))));
      const bool finished = p.end < today_ && std::all_of(dueDays.begin(), dueDays.end(),
                                                          [&](int d) { return d < today_; });
      const int leaseId =
          leases.Add({billId, p.provider, DayTime(p.recDay, OfficeTime(rng_)),
                      static_cast<double>(p.start), static_cast<double>(p.end), rng_.Pick(media_),
                      need, 0.0, zk, total, QStringLiteral(" "), finished ? 1 : 0});
      for (size_t j = 0; j < p.boards.size(); ++j) {
        const Board& b = boards_[p.boards[j]];
        lines.Add({leaseId, b.id, b.code, b.address, b.mediaType, b.style, b.areaClass, 2, rents[j],
                   static_cast<double>(years), rents[j] * years});
      }
      double left = total;
      for (int y = 0; y < years; ++y) {
        const double amount = y + 1 == years ? Round2(left) : Round2(total / years);
        left -= amount;
        const int due = dueDays[static_cast<size_t>(y)];
        const bool paid = due < today_;
        schedule.Add({billId, leaseId, QStringLiteral("第%1年租金").arg(y + 1), DayTime(due, 0.375),
                      amount, paid ? 1 : 0});
        if (!paid) continue;
        const int day = std::min(today_ - 1, due + rng_.Int(0, 10));
        const QDate d = DateOf(day);
        payments.Add({paymentNumbers.Next(day), 1, p.provider, billId,
                      DayTime(day, OfficeTime(rng_)), amount, QStringLiteral(" "),
                      d.toString(QStringLiteral("yyyy")), d.toString(QStringLiteral("MM")),
                      d.toString(QStringLiteral("dd"))});
      }
    }
    s_.leases = leases.Rows();
    s_.leaseLines = lines.Rows();
    s_.leaseInstalments = schedule.Rows();
    s_.leasePayments = payments.Rows();
  }

  QSqlDatabase db_;
  QString appDir_;
  Rng rng_;
  int boardsWanted_;
  int today_;
  Summary s_;
  UniqueCodes codes_;
  std::map<std::pair<QString, QString>, std::vector<QString>> districtsOf_;
  std::vector<int> salers_, allSalers_, media_;
  std::vector<std::pair<int, QString>> engineers_;
  std::vector<int> owners_, builders_, carriers_;
  std::vector<std::vector<QString>> leaves_;
  std::set<QString> clientNames_;
  std::vector<Client> clients_, prospects_;
  std::vector<LeasePlan> leasePlans_;
  std::map<size_t, size_t> leaseOf_;
  std::vector<Board> boards_;
  std::vector<std::vector<size_t>> boardsByKind_;
};

}  // namespace

QString Summary::Text() const {
  return QStringLiteral(
             "%1 billboards in %2 classes, %3 contracts with %4 lines, %5 instalments and %6 "
             "receipts, %7 clients and %8 prospects (%9 contacts), %10 reservations, %11 "
             "repairs, %12 suppliers, %13 leases with %14 lines and %15 payments, %16 staff")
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
      .arg(staff);
}

Result Generate(Database& dm, const Options& options) {
  Result r;
  Transaction t(dm);
  if (!t.Started()) {
    r.error = QStringLiteral("cannot start a transaction");
    return r;
  }
  try {
    Generator g(dm, options);
    r.summary = g.Run();
  } catch (const Failure& e) {
    r.error = QString::fromStdString(e.what());
    return r;
  }
  if (!t.Commit()) {
    r.error = QStringLiteral("cannot commit");
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace DemoData
