/*
 * Holds the SQL that creates the main and the area database, and brings an existing main database
 * up to date in numbered steps. The create scripts already contain the result of the index steps,
 * so a change to an index or table has to be made twice: in the script for new databases and as a
 * new step for existing ones. Upgrade() compares the version stored in the database with the step
 * list and runs each outstanding step in a transaction of its own, together with the new version
 * number. The create scripts do not record a version; that is left to SetFileVersion().
 */
#include "datastore/Schema.h"

#include <QSqlQuery>
#include <QVariantList>

#include "common/text/Pinyin.h"
#include "datastore/SqlEngine.h"
#include "datastore/Transaction.h"

namespace {

// Column types follow the stored data: whole numbers INTEGER, amounts and dates
// REAL (dates as day numbers), texts with the sizes the windows accept.
const char* const kTables = R"SQL(
CREATE TABLE TPara (
  EntName VARCHAR(100), EntAddress VARCHAR(100), EntTele VARCHAR(50), SysTitle VARCHAR(100),
  ContractTitle VARCHAR(100), GetBillID VARCHAR(50), GGPGL INTEGER DEFAULT 0,
  SHHintDays INTEGER DEFAULT 10, DQHintDays INTEGER DEFAULT 10, SKHintDays INTEGER DEFAULT 10,
  FKHintDays INTEGER DEFAULT 10, ChgHintDays INTEGER DEFAULT 10, GGPShowMapType INTEGER DEFAULT 0,
  MapVer INTEGER DEFAULT 0, BZFontColor INTEGER DEFAULT 0, BZBackColor INTEGER DEFAULT 16777215,
  YXClass TEXT, LogPass VARCHAR(255), LastBakDate REAL, ClientVer VARCHAR(50));

CREATE TABLE TEmployee (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(50) NOT NULL, Code VARCHAR(50),
  Sex INTEGER DEFAULT 0, Tel VARCHAR(50), Address VARCHAR(100), PostCode VARCHAR(10),
  EMail VARCHAR(50), Desp TEXT, WorkStu INTEGER DEFAULT 1, IsSystemUser INTEGER DEFAULT 0,
  Pass VARCHAR(255), DepartID INTEGER DEFAULT 0);
CREATE UNIQUE INDEX UX_TEmployee_Code ON TEmployee(Code);

CREATE TABLE TDepart (ID INTEGER PRIMARY KEY AUTOINCREMENT, DepartName VARCHAR(50));

CREATE TABLE TBuy (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(50) NOT NULL, Code VARCHAR(50),
  City VARCHAR(50), AreaClass INTEGER DEFAULT 0, Address VARCHAR(100), PostCode VARCHAR(10),
  HomePage VARCHAR(50), LinkName VARCHAR(50), Tel VARCHAR(50), Mobile VARCHAR(50),
  EMail VARCHAR(50), Fax VARCHAR(50), Bank VARCHAR(50), BankNo VARCHAR(50), TaxCode VARCHAR(50),
  SFCode VARCHAR(30), SFSn VARCHAR(50), JGSn VARCHAR(50), LinkTel VARCHAR(50), Sex INTEGER DEFAULT 0,
  Desp VARCHAR(180), UserType INTEGER DEFAULT 0, ClientType INTEGER DEFAULT 0,
  ClientUseFor INTEGER DEFAULT 0, TrackStu INTEGER DEFAULT 0, YXClass INTEGER DEFAULT 0,
  RecordDate REAL, TrackDate REAL, SalerID INTEGER DEFAULT 0, PreHoldStart REAL, PreHoldEnd REAL);
CREATE INDEX IX_TBuy_Name ON TBuy(Name);
CREATE INDEX IX_TBuy_SalerID ON TBuy(SalerID);

CREATE TABLE TBuyLinker (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, Name VARCHAR(50), Duty VARCHAR(50),
  WorkTel VARCHAR(50), Mobile VARCHAR(50), Email VARCHAR(50), Fax VARCHAR(50),
  SFCode VARCHAR(50), Address VARCHAR(100), PostCode VARCHAR(10));
CREATE INDEX IX_TBuyLinker_MainID ON TBuyLinker(MainID);

CREATE TABLE NeedGLClient (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, ClientID INTEGER, ClientName VARCHAR(50));
CREATE INDEX IX_NeedGLClient_ClientID ON NeedGLClient(ClientID);

CREATE TABLE NeedGLClientGGP (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, ClientID INTEGER, GGPID INTEGER);
CREATE INDEX IX_NeedGLClientGGP_ClientID ON NeedGLClientGGP(ClientID);
CREATE INDEX IX_NeedGLClientGGP_GGPID ON NeedGLClientGGP(GGPID);

CREATE TABLE TGGPClass (
  TypeCode VARCHAR(50) PRIMARY KEY, TypeName VARCHAR(30), ParTypeCode VARCHAR(50),
  nLeveal INTEGER DEFAULT 0);
CREATE INDEX IX_TGGPClass_ParTypeCode ON TGGPClass(ParTypeCode);

CREATE TABLE TGGP (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, ClassCode VARCHAR(50), GGPCode VARCHAR(50),
  GGPName VARCHAR(200), MideaType VARCHAR(50), MideaStyle VARCHAR(50), AreaClass VARCHAR(50),
  AreaClassPY VARCHAR(50), Address VARCHAR(50), AddressPY VARCHAR(50), Size VARCHAR(50),
  GWidth REAL DEFAULT 0, GHeight REAL DEFAULT 0, AreaCount REAL DEFAULT 0, Price REAL DEFAULT 0,
  CBPrice REAL DEFAULT 0, Unit INTEGER DEFAULT 0, MultiPrice VARCHAR(250), UseStu INTEGER DEFAULT 1,
  ActStu INTEGER DEFAULT 0, SonPosCount INTEGER DEFAULT 1, HasBZ INTEGER DEFAULT 0,
  WD REAL DEFAULT 0, JD REAL DEFAULT 0, PosBandID INTEGER DEFAULT 0, SalerID INTEGER DEFAULT 0,
  SelectStu INTEGER DEFAULT 0, Desp VARCHAR(100), XZDesp VARCHAR(50), DPosition VARCHAR(50),
  DRoute VARCHAR(50), Livelyland VARCHAR(50), SQ VARCHAR(50), RLL VARCHAR(50), CLL VARCHAR(50),
  ZSTime VARCHAR(50), ViewStep VARCHAR(50), Lighting VARCHAR(50), ZMStyle VARCHAR(50),
  Province VARCHAR(50), City VARCHAR(50), Area VARCHAR(50), JS TEXT, JJHttp VARCHAR(200),
  YXStart REAL, YXEnd REAL, JSDate REAL,
  SelfDField1 VARCHAR(100), SelfDField2 VARCHAR(100), SelfDField3 VARCHAR(100),
  SelfDField4 VARCHAR(100), SelfDField5 VARCHAR(100), SelfDField6 VARCHAR(100),
  SelfDField7 VARCHAR(100), SelfDField8 VARCHAR(100), SelfDField9 VARCHAR(100),
  SelfDField10 VARCHAR(100), SelfDField11 VARCHAR(100), SelfDField12 VARCHAR(100),
  SelfDField13 VARCHAR(100), SelfDField14 VARCHAR(100), SelfDField15 VARCHAR(100),
  SelfDField16 VARCHAR(100), SelfDField17 VARCHAR(100), SelfDField18 VARCHAR(100),
  SelfDField19 VARCHAR(100), SelfDField20 VARCHAR(100), SelfDField21 VARCHAR(100),
  SelfDField22 VARCHAR(100), SelfDField23 VARCHAR(100), SelfDField24 VARCHAR(100));
CREATE INDEX IX_TGGP_ClassCode ON TGGP(ClassCode);
CREATE INDEX IX_TGGP_GGPCode ON TGGP(GGPCode);
CREATE INDEX IX_TGGP_SalerID ON TGGP(SalerID);
CREATE INDEX IX_TGGP_PosBandID ON TGGP(PosBandID);

CREATE TABLE TGGPFJ (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, FJType INTEGER DEFAULT 0,
  FJName VARCHAR(255), FileName VARCHAR(255), MapType INTEGER DEFAULT 0);
CREATE INDEX IX_TGGPFJ_MainID ON TGGPFJ(MainID);

CREATE TABLE TXZDetail (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, GGPID INTEGER, OcrTime REAL, Recorder INTEGER DEFAULT 0,
  OpNameA VARCHAR(50), XZDate REAL, XZContent VARCHAR(250), ProvID INTEGER DEFAULT 0,
  ZXRID INTEGER DEFAULT 0, Total INTEGER DEFAULT 0, FK1 REAL DEFAULT 0, FK2 REAL DEFAULT 0,
  FK3 REAL DEFAULT 0, FK4 REAL DEFAULT 0, FKTotal REAL DEFAULT 0, FinDate REAL,
  SGContractNo VARCHAR(50), ContractQDDate REAL, SGType INTEGER DEFAULT 0, SGStu INTEGER DEFAULT 0,
  YSHGDate REAL, FBContent VARCHAR(250), Desp VARCHAR(255));
CREATE INDEX IX_TXZDetail_GGPID ON TXZDetail(GGPID);
CREATE INDEX IX_TXZDetail_ProvID ON TXZDetail(ProvID);

CREATE TABLE TGGPDetailZB (ID INTEGER PRIMARY KEY AUTOINCREMENT, GGPID INTEGER, CalcIDV VARCHAR(255),
  JD REAL DEFAULT 0, WD REAL DEFAULT 0);
CREATE INDEX IX_TGGPDetailZB_CalcIDV ON TGGPDetailZB(CalcIDV);

CREATE TABLE TContract (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID VARCHAR(50), BillType INTEGER DEFAULT 0,
  TrueContractNo VARCHAR(50), ContractNo VARCHAR(30), RecDate REAL, OcrYear VARCHAR(10),
  OcrQuarter VARCHAR(10), OcrMonth VARCHAR(10), ClientID INTEGER DEFAULT 0,
  SalerID INTEGER DEFAULT 0, PubStart REAL DEFAULT 0, PubEnd REAL DEFAULT 0,
  PubContent VARCHAR(250), PubContentFJName VARCHAR(50), COrdArea VARCHAR(50),
  COrdTrade VARCHAR(50), PreTotal REAL DEFAULT 0, OtherCust REAL DEFAULT 0, ZK REAL DEFAULT 0,
  Total REAL DEFAULT 0, ZKTotalDesp REAL, TotalDX VARCHAR(100), Desp VARCHAR(100),
  StoreAdd VARCHAR(50), NeedFP INTEGER DEFAULT 0, FinStu INTEGER DEFAULT 0,
  CheckStu INTEGER DEFAULT 0, GZStu INTEGER DEFAULT 0, WasteStu INTEGER DEFAULT 0,
  SHHintBZ INTEGER DEFAULT 0, FinDate REAL, FinDesp VARCHAR(200), SetupDesp VARCHAR(200),
  CBGGZJ REAL, CBHMZZ REAL, CBYWF REAL, CBYJJT REAL, CBJTF REAL, CBSK REAL, CBOther REAL,
  CBTotal REAL, CBDesp VARCHAR(100), ML REAL);
CREATE INDEX IX_TContract_BillID ON TContract(BillID);
CREATE INDEX IX_TContract_ClientID ON TContract(ClientID);
CREATE INDEX IX_TContract_SalerID ON TContract(SalerID);
CREATE INDEX IX_TContract_Pub ON TContract(PubStart, PubEnd);
CREATE INDEX IX_TContract_PubEnd ON TContract(PubEnd, PubStart, ID);
CREATE INDEX IX_TContract_RecDate ON TContract(RecDate);

CREATE TABLE TContractDetail (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, GGPID INTEGER, GGPCode VARCHAR(50),
  GGPName VARCHAR(100), GGPNameNew VARCHAR(200), GGPType VARCHAR(50), GGPStyle VARCHAR(50),
  AreaClass VARCHAR(50), Unit INTEGER DEFAULT 0, SouPrice REAL DEFAULT 0, PriceZK REAL DEFAULT 1,
  Price REAL DEFAULT 0, Qty REAL DEFAULT 0, UseSonPos INTEGER DEFAULT 1, PubCust REAL DEFAULT 0,
  MakeCust INTEGER DEFAULT 0, Total REAL DEFAULT 0, IsZS INTEGER DEFAULT 0, Desp VARCHAR(50),
  FTYYE REAL);
CREATE INDEX IX_TContractDetail_MainID ON TContractDetail(MainID, GGPID, UseSonPos, Total);
CREATE INDEX IX_TContractDetail_GGPID ON TContractDetail(GGPID, ID, MainID, IsZS, UseSonPos);

CREATE TABLE TContractDetailSK (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID VARCHAR(50), MainID INTEGER, SKDate REAL,
  SKTotal REAL DEFAULT 0, SKDesp VARCHAR(50), DealStu INTEGER DEFAULT 0);
CREATE INDEX IX_TContractDetailSK_MainID ON TContractDetailSK(MainID);
CREATE INDEX IX_TContractDetailSK_BillID ON TContractDetailSK(BillID);
CREATE INDEX IX_TContractDetailSK_SKDate ON TContractDetailSK(SKDate);

CREATE TABLE TContractHK (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID VARCHAR(50), MainBillID VARCHAR(50),
  BillType INTEGER DEFAULT 1, ClientID INTEGER DEFAULT 0, OcrTime REAL, HKTotal REAL DEFAULT 0,
  ProjectStu VARCHAR(100), Desp VARCHAR(100), OcrYear VARCHAR(10), OcrMonth VARCHAR(10),
  OcrDay VARCHAR(10));
CREATE INDEX IX_TContractHK_BillID ON TContractHK(BillID);
CREATE INDEX IX_TContractHK_MainBillID ON TContractHK(MainBillID);
CREATE INDEX IX_TContractHK_ClientID ON TContractHK(ClientID);

CREATE TABLE TContractFJ (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, FJName VARCHAR(255), ExdNAME VARCHAR(50),
  FileName VARCHAR(255));
CREATE INDEX IX_TContractFJ_MainID ON TContractFJ(MainID);

CREATE TABLE TChgRec (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainBillID VARCHAR(50), OcrTIme REAL, ChgDate REAL,
  ChgContent VARCHAR(255), DealStu INTEGER DEFAULT 0);
CREATE INDEX IX_TChgRec_MainBillID ON TChgRec(MainBillID);

CREATE TABLE TChgRecPic (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, MainBillID VARCHAR(50),
  FJName VARCHAR(255), FileName VARCHAR(255));
CREATE INDEX IX_TChgRecPic_MainID ON TChgRecPic(MainID);

CREATE TABLE TPreClientDetail (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, TrackDate REAL, TrackerName VARCHAR(50),
  TrackDesp VARCHAR(255), TrackResult INTEGER DEFAULT 0, TrackResultDesp VARCHAR(50),
  FrameNumber VARCHAR(50));
CREATE INDEX IX_TPreClientDetail_MainID ON TPreClientDetail(MainID);

CREATE TABLE TPreHoldDetail (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, GGPID INTEGER, GGPCode VARCHAR(50),
  GGPName VARCHAR(100), GGPNameNew VARCHAR(200), GGPType VARCHAR(50), GGPStyle VARCHAR(50),
  AreaClass VARCHAR(50), Unit INTEGER DEFAULT 0, Price REAL DEFAULT 0, Qty REAL DEFAULT 1,
  Total REAL DEFAULT 0, PreHoldStart REAL, PreHoldEnd REAL, DealStu INTEGER DEFAULT 0,
  Desp VARCHAR(255));
CREATE INDEX IX_TPreHoldDetail_MainID ON TPreHoldDetail(MainID);
CREATE INDEX IX_TPreHoldDetail_GGPID ON TPreHoldDetail(GGPID);

CREATE TABLE TProviderClass (
  TypeCode VARCHAR(50) PRIMARY KEY, TypeName VARCHAR(30), ParTypeCode VARCHAR(50),
  nLeveal INTEGER DEFAULT 0);

CREATE TABLE TProvider (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, TypeCode VARCHAR(50), ClientName VARCHAR(100) NOT NULL,
  ClientCode VARCHAR(30), LinkName VARCHAR(50), Address VARCHAR(100), PostCode VARCHAR(20),
  Tele VARCHAR(50), MobileCode VARCHAR(50), Fax VARCHAR(50), HomePage VARCHAR(100),
  EMail VARCHAR(50), TaxCode VARCHAR(50), Bank VARCHAR(100), BankNo VARCHAR(50),
  Desp VARCHAR(255), PayStyle VARCHAR(10), Total REAL DEFAULT 0, RecTime REAL);
CREATE INDEX IX_TProvider_TypeCode ON TProvider(TypeCode);

CREATE TABLE TLoan (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID VARCHAR(50), ProvID INTEGER DEFAULT 0, RecDate REAL,
  LoanStart REAL DEFAULT 0, LoanEnd REAL DEFAULT 0, JBRID INTEGER DEFAULT 0,
  NeedTotal REAL DEFAULT 0, OtherCust REAL DEFAULT 0, ZKTotal REAL DEFAULT 0, Total REAL DEFAULT 0,
  Desp VARCHAR(200), FinStu INTEGER DEFAULT 0);
CREATE INDEX IX_TLoan_BillID ON TLoan(BillID);
CREATE INDEX IX_TLoan_ProvID ON TLoan(ProvID);

CREATE TABLE TLoanDetailGGP (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, MainID INTEGER, GGPID INTEGER, GGPCode VARCHAR(50),
  GGPName VARCHAR(100), GGPType VARCHAR(50), GGPStyle VARCHAR(50), AreaClass VARCHAR(50),
  Unit INTEGER DEFAULT 0, Price REAL DEFAULT 0, Qty REAL DEFAULT 0, Total REAL DEFAULT 0);
CREATE INDEX IX_TLoanDetailGGP_MainID ON TLoanDetailGGP(MainID);
CREATE INDEX IX_TLoanDetailGGP_GGPID ON TLoanDetailGGP(GGPID);

CREATE TABLE TLoanDetailZF (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID VARCHAR(50), MainID INTEGER, ZFDesp VARCHAR(50),
  ZFDate REAL, ZFTotal REAL DEFAULT 0, DealStu INTEGER DEFAULT 0);
CREATE INDEX IX_TLoanDetailZF_MainID ON TLoanDetailZF(MainID);
CREATE INDEX IX_TLoanDetailZF_BillID ON TLoanDetailZF(BillID);

CREATE TABLE TLoanFK (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID VARCHAR(50), BillType INTEGER DEFAULT 1,
  ClientID INTEGER DEFAULT 0, MainBillID VARCHAR(50), OcrTime REAL, HKTotal REAL DEFAULT 0,
  Desp VARCHAR(255), OcrYear VARCHAR(10), OcrMonth VARCHAR(10), OcrDay VARCHAR(10));
CREATE INDEX IX_TLoanFK_BillID ON TLoanFK(BillID);
CREATE INDEX IX_TLoanFK_MainBillID ON TLoanFK(MainBillID);

CREATE TABLE TWXDetail (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, ZZMainID INTEGER, SBillID VARCHAR(50), MainID INTEGER,
  BillID VARCHAR(50), ItemTypeCode VARCHAR(50), ItemTypeName VARCHAR(50), ItemStyle VARCHAR(100),
  ItemQuality VARCHAR(100), MakeRequest VARCHAR(255), FinGoods VARCHAR(255), HM VARCHAR(255),
  Unit INTEGER DEFAULT 0, Width REAL DEFAULT 0, Height REAL DEFAULT 0, Qty REAL DEFAULT 0,
  QtyExd REAL DEFAULT 0, QtyJ REAL DEFAULT 0, Price REAL DEFAULT 0, Total REAL DEFAULT 0,
  TrueTotal REAL DEFAULT 0, SelectStu INTEGER DEFAULT 0, SJRID INTEGER DEFAULT 0,
  GKYZRID INTEGER DEFAULT 0, JGRID INTEGER DEFAULT 0, HQZZRID INTEGER DEFAULT 0,
  SHRKRID INTEGER DEFAULT 0, SHAZRID INTEGER DEFAULT 0, ProvID INTEGER DEFAULT 0,
  SJSLStu INTEGER DEFAULT 0, SJStu INTEGER DEFAULT 0, GKYZSLStu INTEGER DEFAULT 0,
  GKYZStu INTEGER DEFAULT 0, WJGSLStu INTEGER DEFAULT 0, JGSLStu INTEGER DEFAULT 0,
  JGStu INTEGER DEFAULT 0, HQZZSLStu INTEGER DEFAULT 0, HQZZStu INTEGER DEFAULT 0,
  SHRKStu INTEGER DEFAULT 0, SHAZSLStu INTEGER DEFAULT 0, SHAZStu INTEGER DEFAULT 0,
  LYCKStu INTEGER DEFAULT 0, SJYDDate REAL, WJGFinDate REAL, JGYDDate REAL, HQZZDate REAL,
  SHRKDate REAL, SHFinDate REAL, TDStu INTEGER DEFAULT 0, TDDate REAL, DealStu INTEGER DEFAULT 0,
  WJGProvID INTEGER DEFAULT 0, HasRcv REAL DEFAULT 0, NeedRcv REAL DEFAULT 0,
  BCRcv REAL DEFAULT 0, BCSelect INTEGER DEFAULT 0);
CREATE INDEX IX_TWXDetail_ZZMainID ON TWXDetail(ZZMainID);
CREATE INDEX IX_TWXDetail_MainID ON TWXDetail(MainID);
CREATE INDEX IX_TWXDetail_ProvID ON TWXDetail(ProvID);

CREATE TABLE TTSHDetailFPrint (
  ID INTEGER PRIMARY KEY AUTOINCREMENT, GGpID INTEGER, AreaClass VARCHAR(50), GGPCode VARCHAR(50),
  Address VARCHAR(100), PubStart VARCHAR(50), PubContent VARCHAR(250), WZImage BLOB);

CREATE VIEW V_GGPDate AS
  SELECT TContractDetail.GGPID AS GGPID, TContract.PubStart AS PubStart, TContract.PubEnd AS PubEnd
  FROM TContractDetail INNER JOIN TContract ON TContract.ID = TContractDetail.MainID;

CREATE VIEW V_PROV AS
  SELECT ProvID FROM TLoan WHERE ProvID <> 0
  UNION ALL SELECT ClientID AS ProvID FROM TLoanFK WHERE ClientID <> 0
  UNION ALL SELECT ProvID FROM TXZDetail WHERE ProvID <> 0
  UNION ALL SELECT ProvID FROM TWXDetail WHERE ProvID <> 0
  UNION ALL SELECT WJGProvID AS ProvID FROM TWXDetail WHERE WJGProvID <> 0;
)SQL";

// MainDatabaseStatements() puts the generated column list in place of %1, so the width of this
// table follows kCustomColumns.
const char* const kCustomDataField = R"SQL(
CREATE TABLE TSelfDataField (%1);
)SQL";

// Handed out by AreaDatabaseStatements(), apart from the main tables. Only provinceID is a key
// here: the id columns of TCustcity and TCustarea are plain integers, so the database neither
// numbers them nor refuses duplicates, and inserted rows must bring their own values.
const char* const kAreaTables = R"SQL(
CREATE TABLE TCustprovince (provinceID VARCHAR(20) PRIMARY KEY, province VARCHAR(50));
CREATE TABLE TCustcity (id INTEGER, cityID VARCHAR(20), city VARCHAR(50), father VARCHAR(20));
CREATE INDEX IX_TCustcity_father ON TCustcity(father);
CREATE INDEX IX_TCustcity_cityID ON TCustcity(cityID);
CREATE TABLE TCustarea (id INTEGER, area VARCHAR(50), father VARCHAR(20));
CREATE INDEX IX_TCustarea_father ON TCustarea(father);
)SQL";

// Cuts at each semicolon without reading the SQL around it. The scripts must therefore keep
// semicolons out of string literals, comments and trigger bodies, or a statement would be torn in
// two. "A; B;" gives "A" and "B", both without their semicolon.
QStringList SplitStatements(const QString& script) {
  QStringList out;
  for (const QString& part : script.split(u';')) {
    const QString s = part.trimmed();
    // The text after a script's last semicolon is just a line break; once trimmed it is empty and
    // must not be run as a statement.
    if (!s.isEmpty()) out << s;
  }
  return out;
}

// Upgrade steps are written once, in SQLite's types; a server gets them in its
// own (a REAL column added by a step must not become a single-precision one).
bool Exec(const QSqlDatabase& db, const QString& sql, QSqlError* error) {
  // Runs a single statement and discards any result. The lock and version statements of Upgrade()
  // pass through here as well as the steps' own, so on Postgres they are also put through
  // Sql::ServerStatement. *error is written on failure only.
  QSqlQuery q(db);
  if (q.exec(Sql::EngineOf(db) == Sql::Engine::Postgres ? Sql::ServerStatement(sql) : sql))
    return true;
  if (error) *error = q.lastError();
  return false;
}

// ---- upgrade steps: each runs inside the transaction Upgrade() opens.

// Contract lines written before sub-positions were counted hold no count: they
// occupy one.
bool FillSubPositionCounts(const QSqlDatabase& db, QSqlError* error) {
  // A stored 0 is left alone, as only null counts as missing. The value agrees with the column's
  // DEFAULT 1 in kTables, and running the statement a second time finds nothing to change.
  return Exec(db, QStringLiteral("Update TContractDetail set UseSonPos=1 where UseSonPos is null"),
              error);
}

// The billboards' pinyin search columns as the level-1 initials give them now
// (the X/Y boundary was mended); only rows whose value changes are written.
bool RecomputeBillboardSearchColumns(const QSqlDatabase& db, QSqlError* error) {
  // Works in two passes: the first reads the whole table and collects the rows that differ, the
  // second writes them. That way no row is updated while the select over the same table is still
  // being read.
  QSqlQuery read(db);
  // Comes before exec() because Qt expects the forward-only mode to be chosen before the query
  // runs.
  Sql::ReadForwardOnly(read);
  if (!read.exec(
          QStringLiteral("select ID, Address, AreaClass, AddressPY, AreaClassPY from TGGP"))) {
    if (error) *error = read.lastError();
    return false;
  }
  // Each entry holds the new AddressPY, the new AreaClassPY and the ID, in the order of the
  // update's three placeholders.
  QList<QVariantList> changes;
  while (read.next()) {
    const QString address = PinyinInitialsLevel1(read.value(1).toString());
    const QString area = PinyinInitialsLevel1(read.value(2).toString());
    // A NULL search column reads as an empty text here, so it counts as unchanged when the
    // computed initials are empty too. Such a row keeps its NULL.
    if (address != read.value(3).toString() || area != read.value(4).toString())
      changes.append({address, area, read.value(0)});
  }
  // next() returns false both at the end of the rows and on a read error. Without this check a
  // read that broke off would pass for a short table, and the step would be recorded as done with
  // the remaining rows never looked at.
  if (read.lastError().isValid()) {
    if (error) *error = read.lastError();
    return false;
  }
  QSqlQuery write(db);
  // Prepared once and executed again for each changed row with new values.
  if (!write.prepare(QStringLiteral("update TGGP set AddressPY=?, AreaClassPY=? where ID=?"))) {
    if (error) *error = write.lastError();
    return false;
  }
  // A failure part way returns with some rows already written; they belong to the transaction
  // Upgrade() holds, which is then not committed.
  for (const QVariantList& row : changes) {
    for (int i = 0; i < row.size(); ++i) write.bindValue(i, row[i]);
    if (!write.exec()) {
      if (error) *error = write.lastError();
      return false;
    }
  }
  return true;
}

// Makes the index anew on its new columns ("Table(Column, ...)").
bool RebuildIndex(const QSqlDatabase& db, const QString& name, const QString& columns,
                  QSqlError* error) {
  // An existing index cannot be given other columns, so it is dropped and created under the same
  // name. IF EXISTS lets the step run on a database that lacks the index. If the create fails
  // after the drop, the caller must not commit, or the table would be left without the index; both
  // engines treat these statements as part of the transaction.
  return Exec(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(name), error) &&
         Exec(db, QStringLiteral("CREATE INDEX %1 ON %2").arg(name, columns), error);
}

// The contract lines' index by contract also holds each line's total, so that
// turnover per board is read from the index without visiting every line.
bool WidenContractLineIndex(const QSqlDatabase& db, QSqlError* error) {
  // MainID stays in front, so finding the lines of one contract still uses this index. The column
  // list has to equal that of the same index in kTables, so that new and upgraded databases do not
  // differ; the same goes for the two steps below.
  return RebuildIndex(db, QStringLiteral("IX_TContractDetail_MainID"),
                      QStringLiteral("TContractDetail(MainID, GGPID, UseSonPos, Total)"), error);
}

// The contracts' index by end also holds the start and the key: the contracts
// of a period are found in it alone, also on a server, whose indexes hold no
// row ID of their own (a year's publishing rate read every contract row).
bool WidenContractPeriodIndex(const QSqlDatabase& db, QSqlError* error) {
  // PubEnd leads, so a condition on the end date narrows the search and the start is then compared
  // within the index. IX_TContract_Pub has the two dates the other way round, for searches that
  // begin with the start.
  return RebuildIndex(db, QStringLiteral("IX_TContract_PubEnd"),
                      QStringLiteral("TContract(PubEnd, PubStart, ID)"), error);
}

// The contract lines' index by board also holds each line's sub-positions:
// the booking check reads a board's lines from it alone, and a server then
// joins them to the contracts of the period instead of visiting every
// contract's lines.
bool WidenBoardLineIndex(const QSqlDatabase& db, QSqlError* error) {
  // GGPID leads for the search by board. With ID directly behind it, the lines of a board also
  // stand in ID order, which suits the max(ID) per board in V_MaxGGPDetail.
  return RebuildIndex(db, QStringLiteral("IX_TContractDetail_GGPID"),
                      QStringLiteral("TContractDetail(GGPID, ID, MainID, IsZS, UseSonPos)"), error);
}

// Versions must rise from top to bottom, and a new step goes at the end with the next number.
// CurrentVersion() takes the last entry, and Upgrade() records each version as it goes: were 6
// listed before 5, the database would stand at 6 when 5 came up, and 5 would be skipped for good.
// A number that has been in use must keep its meaning, since databases store it: one at version 3
// gets steps 4 and 5 only.
const std::vector<Schema::UpgradeStep> kUpgradeSteps = {
    {1, "contract lines without a sub-position count occupy one", FillSubPositionCounts},
    {2, "billboard pinyin search columns with the mended X/Y boundary",
     RecomputeBillboardSearchColumns},
    {3, "contract lines' index by contract holds the line total", WidenContractLineIndex},
    {4, "contracts' index by end holds the start and the key", WidenContractPeriodIndex},
    {5, "contract lines' index by board holds the sub-positions", WidenBoardLineIndex},
};

}  // namespace

namespace Schema {

// The list lives as long as the program, so the reference stays valid. It is filled while globals
// are being initialised, so a global in another source file must not rely on it in its own
// initialiser.
const std::vector<UpgradeStep>& UpgradeSteps() { return kUpgradeSteps; }

// With the steps above this is 5. An empty list gives 0, the version below that of the first step.
int CurrentVersion() { return kUpgradeSteps.empty() ? 0 : kUpgradeSteps.back().version; }

// Returns -1 when the version cannot be read, which callers must keep apart from 0, a database
// that still needs every step.
int FileVersion(const QSqlDatabase& db, QSqlError* error) {
  QSqlQuery q(db);
  // A query that succeeds but yields no row also ends in -1, and lastError() may then hold no
  // error. Callers should go by the return value rather than by *error.
  if (!q.exec(Sql::SchemaVersionQuery(db)) || !q.next()) {
    if (error) *error = q.lastError();
    return -1;
  }
  return q.value(0).toInt();
}

// Setting the version can take several statements, run in order up to the first failure. No
// transaction is opened here, so the caller needs one if they are to take effect together;
// Upgrade() calls this inside its own.
bool SetFileVersion(const QSqlDatabase& db, int version, QSqlError* error) {
  for (const QString& statement : Sql::SetSchemaVersionStatements(db, version))
    if (!Exec(db, statement, error)) return false;
  return true;
}

// Steps are committed one by one, so a failure keeps what was done before it. From version 1, if
// step 4 fails, steps 2 and 3 stay, *ran has gained 2 and 3, *failedStep is 4, and the next call
// begins at 4. *ran is appended to, not cleared. If even the first version read fails, *failedStep
// is not touched.
bool Upgrade(const QSqlDatabase& db, QList<int>* ran, int* failedStep, QSqlError* error) {
  // Read without a lock, so this serves only to pass over steps already done; the decision to run
  // one is made again below.
  const int from = FileVersion(db, error);
  if (from < 0) return false;
  for (const UpgradeStep& step : kUpgradeSteps) {
    // A database whose version is above the last step known here skips the whole list, is left
    // unchanged and reported as a success.
    if (step.version <= from) continue;
    // Noted before the transaction is opened, so that a failure to open it or to get the lock is
    // also put down to this step.
    if (failedStep) *failedStep = step.version;
    // Declared inside the loop, so each step has its own transaction, which goes out of scope
    // before the next step opens one. Every way out other than Commit() leaves the step
    // uncommitted.
    Transaction t(db);
    if (!t.Started()) {
      if (error) *error = t.SqlError();
      return false;
    }
    // An empty text means this connection has no lock statement to run. Where there is one, it
    // must come before the version is read again; otherwise two programs could both see the old
    // version and both run the step.
    const QString lock = Sql::LockSchemaVersion(db);
    if (!lock.isEmpty() && !Exec(db, lock, error)) return false;
    // Another program may have run the step while this one waited for the lock.
    const int now = FileVersion(db, error);
    if (now < 0) return false;
    // Say both programs started from 3 and the other one has finished step 4: now is 4, so step 4
    // is left out here and does not appear in *ran. The loop then goes on to 5 and makes the same
    // check there. Nothing has been changed in this transaction, so leaving it uncommitted loses
    // nothing.
    if (now >= step.version) continue;
    // The step and its version number share one transaction. If they were committed apart, a crash
    // between them would leave a step done but not recorded, or recorded but not done. The number
    // is not written when the step itself fails.
    if (!step.run(db, error) || !SetFileVersion(db, step.version, error)) return false;
    if (!t.Commit()) {
      if (error) *error = t.SqlError();
      return false;
    }
    // Appended only after the commit has succeeded, so *ran lists no step that was undone.
    if (ran) ran->append(step.version);
  }
  // Clears the number left by the last step tried; 0 is no step's version and tells the caller
  // that none failed.
  if (failedStep) *failedStep = 0;
  return true;
}

// The statements come in SQLite's types and are not translated here as Exec() does for the upgrade
// steps; a caller creating the tables on a server has to see to that. They must be run in the
// order given, because indexes follow their tables and the views in kTables stand behind the
// tables they read.
QStringList MainDatabaseStatements() {
  QStringList selfColumns;
  // Counts from 1, as the column names do. For i = 2 it adds "ShowField2 INTEGER DEFAULT 0",
  // "FieldName2 VARCHAR(20)" and "FieldWidth2 VARCHAR(10)". Changing kCustomColumns alters this
  // table only; the columns SelfDField1 to SelfDField24 of TGGP are written out by hand.
  for (int i = 1; i <= kCustomColumns; ++i) {
    selfColumns << QStringLiteral("ShowField%1 INTEGER DEFAULT 0").arg(i)
                << QStringLiteral("FieldName%1 VARCHAR(20)").arg(i)
                << QStringLiteral("FieldWidth%1 VARCHAR(10)").arg(i);
  }
  return SplitStatements(QString::fromUtf8(kTables)) +
         SplitStatements(QString::fromUtf8(kCustomDataField).arg(selfColumns.join(u", ")));
}

// Gives three tables and three indexes, each index after its table, so these too must be run in
// order.
QStringList AreaDatabaseStatements() { return SplitStatements(QString::fromUtf8(kAreaTables)); }

// The order is that of dependence: V_MaxDetailWM reads V_MaxGGPDetail, and GGPDate2 reads
// V_MaxDetailWM. Create them from first to last and drop them from last to first, since Postgres
// refuses a view on something that does not exist yet. MainDatabaseStatements() does not include
// them. A new view needs its name here and its text in ProgramViewStatement().
QStringList ProgramViewNames() {
  return {QStringLiteral("V_MaxGGPDetail"), QStringLiteral("V_MaxDetailWM"),
          QStringLiteral("GGPDate2")};
}

// Names are compared with regard to case, and one that is not listed gives a null string, so a
// caller should test for an empty result before running it.
QString ProgramViewStatement(const QString& name) {
  if (name == QLatin1String("V_MaxGGPDetail"))
    return QStringLiteral(
        "create view V_MaxGGPDetail as SELECT max(ID) AS AID, ggpid\n"
        "FROM TContractDetail\n"
        "GROUP BY ggpid");
  if (name == QLatin1String("V_MaxDetailWM"))
    return QStringLiteral(
        "create view V_MaxDetailWM as  SELECT TContractDetail.ID, TContractDetail.GGPID, "
        "TContractDetail.MainID, TContract.PubStart, TContract.PubEnd, TContract.PubContent, "
        "TContract.ClientID\n"
        "FROM TContractDetail LEFT JOIN TContract ON TContract.ID=TContractDetail.MainID\n"
        "WHERE TContractDetail.ID in (Select AID from V_MaxGGPDetail)");
  // Starts from TGGP, so each billboard gives one row, and one that was never on a contract has
  // NULL in the remaining columns. The client's name comes from a subselect on the primary key of
  // TBuy: it finds one name at most, and a client that no longer exists gives NULL without losing
  // the billboard's row.
  if (name == QLatin1String("GGPDate2"))
    return QStringLiteral(
        "create view GGPDate2 as SELECT TGGP.ID AS GGPID, V_MaxDetailWM.MainID, "
        "V_MaxDetailWM.PubStart, V_MaxDetailWM.PubEnd, V_MaxDetailWM.PubContent, "
        "V_MaxDetailWM.ClientID, (Select Name from TBuy where TBuy.ID=V_MaxDetailWM.ClientID) AS "
        "ClientName\n"
        "FROM TGGP LEFT JOIN V_MaxDetailWM ON V_MaxDetailWM.GGPID=TGGP.ID");
  return {};
}

}  // namespace Schema
