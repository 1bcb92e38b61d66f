#pragma once

#include <QWidget>

#include "common/grid/ListWindow.h"
#include "sales/PictureChangeStore.h"

class QComboBox;
class QLineEdit;

// "换画日程表": the picture changes over a period, by agreed date; at first
// the changes not yet done of the coming 30 days.
class PictureChangeScheduleWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit PictureChangeScheduleWindow(QWidget* parent = nullptr);

  PictureChangeScheduleFilter CurrentFilter() const;

  DateRangeFilter period;
  QComboBox* cmbState;
  QLineEdit* editBillId;

 protected:
  GridQuery BuildQuery() override;
  QSize sizeHint() const override;
};
