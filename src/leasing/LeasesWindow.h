#pragma once

#include "common/grid/ListWindow.h"
#include "leasing/LeaseStore.h"

class QLineEdit;
class QPushButton;

// "租赁管理" (menu "租赁合同登记", toolbar "租赁登记"): the leases, newest
// number first, from which they are created, copied, changed and deleted.
class LeasesWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit LeasesWindow(QWidget* parent = nullptr);

  LeaseStore::ListFilter Filter() const;

  void Add();     // "增加(&A)"
  void Edit();    // "修改(&E)", double-click
  void Copy();    // "复制新增(&C)"
  void Delete();  // "删除(&D)"

  QLineEdit *editBillId, *editSupplier;
  DateRangeFilter registered;  // "登记时间"
  QPushButton *cmdAdd, *cmdEdit, *cmdCopy, *cmdDelete;

 protected:
  GridQuery BuildQuery() override;

 private:
  void Reload(int locateId = 0);
};
