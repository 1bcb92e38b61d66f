/*
 * Lists picture changes of all contracts that match a period, a state and a bill number. The
 * constructor sets up the filters and grid columns; when a query is needed, BuildQuery reads the
 * controls through CurrentFilter and lets PictureChangeStore turn them into SQL. The window itself
 * holds no data beyond its controls.
 */
#include "sales/PictureChangeScheduleWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "billboards/BillboardStatusWindow.h"
#include "datastore/Dates.h"

PictureChangeScheduleWindow::PictureChangeScheduleWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmHHRCB"));
  setWindowTitle(QStringLiteral("换画日程表"));

  ListPanel* p = Panel();
  period = p->AddDateRange(QStringLiteral("换画时间"), true, 0);
  {
    const QSignalBlocker quiet(period.check);  // nothing to query yet
    period.check->setChecked(true);
  }
  period.to->setDate(Dates::CurrentDate().addDays(30));
  // The index goes unchanged into the filter's state: 0 open, 1 done, 2 all. Reordering the
  // entries would change what is queried.
  cmbState = p->AddFilterCombo(
      QStringLiteral("执行状态"),
      {QStringLiteral("待换画"), QStringLiteral("已换画"), QStringLiteral("全部")});
  cmbState->setObjectName(QStringLiteral("cmbDealStu"));
  editBillId = p->AddFilterEdit(QStringLiteral("业务号"));
  editBillId->setObjectName(QStringLiteral("EditBillID"));
  p->SetReadErrorText(QString());  // an empty list, no message
  p->cmdPrint->setText(QStringLiteral("打印"));

  // The field names must match the columns selected by ScheduleQuery.
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("MainBillID", QStringLiteral("合同单号"), 130).FooterCount(QStringLiteral("0条")),
      GridColumn("OcrTIme", QStringLiteral("登记时间"), 130)
          .Format(QStringLiteral("yyyy-MM-dd hh:mm")),
      GridColumn("ChgContent", QStringLiteral("换画内容"), 320),
      GridColumn("ChgDate", QStringLiteral("约定换画日期"), 130)
          .Format(QStringLiteral("yyyy-MM-dd hh:mm")),
      GridColumn("DealStu", QStringLiteral("执行状态"), 70)
          .Lookup({QStringLiteral("待换画"), QStringLiteral("已换画")}),
  });
  p->LoadLayout();
  resize(sizeHint());
}

QSize PictureChangeScheduleWindow::sizeHint() const { return ChildSize({900, 600}); }

PictureChangeScheduleFilter PictureChangeScheduleWindow::CurrentFilter() const {
  PictureChangeScheduleFilter f;
  // With the period switched off both dates stay invalid, and ScheduleQuery then adds no date
  // condition.
  if (period.Active()) {
    f.from = period.from->date();
    f.to = period.to->date();
  }
  f.state = cmbState->currentIndex();
  f.billId = editBillId->text();
  return f;
}

GridQuery PictureChangeScheduleWindow::BuildQuery() {
  return PictureChangeStore::ScheduleQuery(CurrentFilter());
}
