#include "billboards/Repairs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cmath>

#include "datastore/Database.h"
#include "datastore/SqlDialect.h"

namespace Repairs {
namespace {

// A date column as the record keeps it: below 100 is no date.
double DayValue(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

bool ReadBoard(Database& dm, const QString& where, const QVariant& key, Board* board) {
  QSqlQuery q(dm.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID, GGPCode, AreaClass, Address from TGGP where ") + where +
                    QStringLiteral(" order by ID") + Sql::Limit(1),
                {key}, nullptr) ||
      !q.next())
    return false;
  board->id = q.value(0).toInt();
  board->code = q.value(1).toString();
  board->areaClass = q.value(2).toString();
  board->address = q.value(3).toString();
  return true;
}

}  // namespace

const QStringList& SGTypes() {
  static const QStringList kTypes{QStringLiteral("维护"), QStringLiteral("新建"),
                                  QStringLiteral("大修"), QStringLiteral("翻新重建"),
                                  QStringLiteral("维修"), QStringLiteral("应急维修"),
                                  QStringLiteral("其它")};
  return kTypes;
}

const QStringList& SGStus() {
  static const QStringList kStus{QStringLiteral("未开工"), QStringLiteral("施工中"),
                                 QStringLiteral("已完成")};
  return kStus;
}

GridQuery ListQuery(const ListFilters& filters) {
  GridQuery q(QStringLiteral(
      "select x.ID, x.GGPID, x.SGType, p.ClientName as ProvName, x.OpNameA, x.OcrTime, "
      "g.GGPCode, g.Address, g.AreaClass, g.MideaType, g.DRoute, x.XZContent, x.XZDate, "
      "x.Total, x.FK1, x.FK2, x.FK3, x.FK4, x.FKTotal, x.SGContractNo, x.ContractQDDate, "
      "x.SGStu, x.YSHGDate, e.Name as ZXRName, x.FinDate, x.FBContent, x.Desp "
      "from TXZDetail x left join TGGP g on g.ID = x.GGPID "
      "left join TProvider p on p.ID = x.ProvID left join TEmployee e on e.ID = x.ZXRID "
      "where 1=1"));
  const QString like = Sql::LikeClause();
  if (!filters.ggpCode.isEmpty())
    q.Add(QStringLiteral(" and g.GGPCode") + like, {Sql::LikeContains(filters.ggpCode)});
  if (!filters.ggpAddress.isEmpty())
    q.Add(QStringLiteral(" and g.Address") + like, {Sql::LikeContains(filters.ggpAddress)});
  if (!filters.provider.isEmpty()) {
    const QString v = Sql::LikeContains(filters.provider);
    q.Add(QStringLiteral(" and (p.ClientCode") + like + QStringLiteral(" or p.ClientName") + like +
              u')',
          {v, v});
  }
  if (!filters.content.isEmpty())
    q.Add(QStringLiteral(" and x.XZContent") + like, {Sql::LikeContains(filters.content)});
  if (filters.sgType >= 0) q.Add(QStringLiteral(" and x.SGType = ?"), {filters.sgType});
  if (filters.periodOn)
    q.Add(QStringLiteral(" and ") +
          Sql::DateRange(QStringLiteral("x.OcrTime"), filters.from, filters.to));
  q.Add(QStringLiteral(" order by x.OcrTime desc, x.ID desc"));
  return q;
}

bool Delete(Database& dm, int id, QString* error) {
  return dm.Execute(QStringLiteral("delete from TXZDetail where ID = ?"), {id}, error);
}

bool FindBoardByCode(Database& dm, const QString& code, Board* board) {
  return ReadBoard(dm, QStringLiteral("GGPCode = ?"), code, board);
}

bool FindBoardById(Database& dm, int id, Board* board) {
  return ReadBoard(dm, QStringLiteral("ID = ?"), id, board);
}

qint64 WholeCost(double total) { return std::llround(total); }

ReadResult Read(Database& dm, int id, Record* record) {
  QSqlQuery q(dm.Connection());
  if (!RunQuery(
          q,
          QStringLiteral("select x.*, g.GGPCode as BoardCode, g.AreaClass as BoardArea, "
                         "g.Address as BoardAddress, p.ClientName as ProvName, e.Name as ZXRName "
                         "from TXZDetail x left join TGGP g on g.ID = x.GGPID "
                         "left join TProvider p on p.ID = x.ProvID "
                         "left join TEmployee e on e.ID = x.ZXRID where x.ID = ?"),
          {id}, nullptr))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  auto v = [&q](const char* field) { return q.value(QString::fromLatin1(field)); };
  Record r;
  r.id = v("ID").toInt();
  r.board.id = v("GGPID").toInt();
  r.board.code = v("BoardCode").toString();
  r.board.areaClass = v("BoardArea").toString();
  r.board.address = v("BoardAddress").toString();
  r.ocrTime = DayValue(v("OcrTime"));
  r.opNameA = v("OpNameA").toString();
  r.xzContent = v("XZContent").toString();
  r.xzDate = DayValue(v("XZDate"));
  r.provId = v("ProvID").toInt();
  r.provName = v("ProvName").toString();
  r.total = v("Total").toDouble();
  r.fk = {v("FK1").toDouble(), v("FK2").toDouble(), v("FK3").toDouble(), v("FK4").toDouble()};
  r.zxrId = v("ZXRID").toInt();
  r.zxrName = v("ZXRName").toString();
  r.finDate = DayValue(v("FinDate"));
  r.yshgDate = DayValue(v("YSHGDate"));
  r.contractQDDate = DayValue(v("ContractQDDate"));
  r.sgType = v("SGType").toInt();
  r.sgStu = v("SGStu").toInt();
  r.sgContractNo = v("SGContractNo").toString();
  r.fbContent = v("FBContent").toString();
  r.desp = v("Desp").toString();
  *record = r;
  return ReadResult::Found;
}

bool NewRecord(Database& dm, double now, const QString& defaultCode, int copyFromId,
               Record* record) {
  Record r;
  r.ocrTime = now;
  r.xzDate = now;
  r.contractQDDate = now;
  if (!defaultCode.isEmpty()) {
    Board board;
    if (FindBoardByCode(dm, defaultCode, &board)) r.board = board;
  }
  if (copyFromId > 0) {
    Record source;
    const ReadResult read = Read(dm, copyFromId, &source);
    if (read == ReadResult::ReadError) return false;
    if (read == ReadResult::Found) {
      r = source;
      r.id = -1;
      // A copy is a new registration: it is registered now, so it also shows
      // among the recent registrations of the list it was made from.
      r.ocrTime = now;
    }
  }
  *record = r;
  return true;
}

QStringList RecorderNames(Database& dm) {
  QStringList names;
  dm.AppendColumnTexts(QStringLiteral("select distinct OpNameA from TXZDetail "
                                      "where trim(ifnull(OpNameA, '')) <> '' order by OpNameA"),
                       names, true);
  return names;
}

Problem Validate(const Record& record) {
  if (record.board.id <= 0) return {Field::Board, QStringLiteral("请选择休整的广告位！")};
  if (record.xzContent.trimmed().isEmpty())
    return {Field::Content, QStringLiteral("请输入休整内容！")};
  return {};
}

bool Save(Database& dm, Record* record, QString* error) {
  const QVariantList values{record->board.id,
                            record->ocrTime,
                            0,  // Recorder: the registering staff member is not linked
                            record->opNameA,
                            record->xzDate,
                            record->xzContent,
                            record->provId,
                            record->zxrId,
                            WholeCost(record->total),
                            record->fk[0],
                            record->fk[1],
                            record->fk[2],
                            record->fk[3],
                            record->PaidTotal(),
                            record->finDate,
                            record->sgContractNo,
                            record->contractQDDate,
                            record->sgType,
                            record->sgStu,
                            record->yshgDate,
                            record->fbContent,
                            record->desp};
  static const char* const kColumns[] = {"GGPID",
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
                                         "Desp"};
  QStringList columns, marks, sets;
  for (const char* c : kColumns) {
    columns << QString::fromLatin1(c);
    marks << QStringLiteral("?");
    sets << QString::fromLatin1(c) + QStringLiteral(" = ?");
  }
  QSqlQuery q(dm.Connection());
  if (record->id > 0) {
    QVariantList params = values;
    params << record->id;
    if (!RunQuery(q,
                  QStringLiteral("update TXZDetail set ") + sets.join(u',') +
                      QStringLiteral(" where ID = ?"),
                  params, error))
      return false;
    if (q.numRowsAffected() != 1) {
      if (error) *error = QStringLiteral("the repair record no longer exists");
      return false;
    }
    record->total = static_cast<double>(WholeCost(record->total));
    return true;
  }
  if (!RunQuery(q,
                QStringLiteral("insert into TXZDetail (") + columns.join(u',') +
                    QStringLiteral(") values (") + marks.join(u',') + u')',
                values, error))
    return false;
  record->id = q.lastInsertId().toInt();
  record->total = static_cast<double>(WholeCost(record->total));
  return true;
}

}  // namespace Repairs
