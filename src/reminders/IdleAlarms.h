#pragma once

#include <QSqlDatabase>
#include <QString>

#include "common/grid/DataGridData.h"

// The widget-free half of the idle-board alarms (IdleAlarmsWindow in
// reminders/IdleAlarmsWindow.h): the enabled billboards with a free sub-position now.
namespace IdleAlarms {

struct Filters {
  // Contains-matches on typed text; empty adds nothing.
  QString code;      // "编码": GGPCode
  QString place;     // "位置": Address or AreaClass
  QString type;      // "类型": MideaType
  QString style;     // "样式": MideaStyle
  QString size;      // "尺寸": Size
  QString saler;     // "业务员": the salesperson's name
  QString position;  // "方位": DPosition
  QString route;     // "线路": DRoute
  int reserve = 0;   // BillboardStatus::ReserveItems() index
};

// The enabled billboards passing the text filters, with zero placeholders for
// FBCount (LoadList orders them).
GridQuery ListQuery(const Filters& filters);

// Runs the select and keeps the idle-alarm boards (occupancy module: enabled,
// KXCount > 0 now) that pass the reservation filter, with their counts,
// ordered by AreaClass and GGPCode.
// False with the database's text in *error; *rows is then left as it was.
bool LoadList(const QSqlDatabase& db, const Filters& filters, GridDataset* rows,
              QString* error = nullptr);

}  // namespace IdleAlarms
