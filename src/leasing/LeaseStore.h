#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "leasing/LeaseRecords.h"

class Database;

// The store of site leases: TLoan, TLoanDetailGGP, TLoanDetailZF and the
// payments TLoanFK. It holds every statement on them. Whether a lease is
// finished (FinStu) follows from its payments against its total, worked out
// in cents by the writes that change either.
class LeaseStore {
 public:
  explicit LeaseStore(Database& db) : db_(db) {}

  // ---- reads

  // The lease with the names of its supplier and handler.
  ReadResult Read(int id, LeaseHeader* header) const;
  // The lease with this bill number (the first stored, should there be several).
  ReadResult ReadByBillId(const QString& billId, LeaseHeader* header) const;
  bool ReadLines(int leaseId, std::vector<LeaseLine>* lines, QString* error = nullptr) const;
  // The schedule ordered by date.
  bool ReadSchedule(int leaseId, std::vector<LeaseInstalment>* items,
                    QString* error = nullptr) const;

  // The lease list (租赁管理) and the payment reminder list (付款提醒与登记).
  struct ListFilter {
    std::optional<std::pair<QDate, QDate>> registered;  // RecDate, both days whole
    QString billId;                                     // contained in BillID
    QString supplier;                                   // contained in the supplier's name
  };
  GridQuery ListQuery(const ListFilter& filter) const;

  enum class State { InProgress = 0, Finished = 1, All = 2 };  // "执行状态", in list order
  struct ReminderFilter : ListFilter {
    State state = State::InProgress;
    bool dueSoon = false;  // "需要马上付款"
    QDate today;
    int hintDays = 0;  // FKHintDays
  };
  // Each lease with what was paid on it (HasRcv), what is still owed (NeedPay,
  // in cents) and its next unpaid instalment from today on (ZFDate, ZFTotal,
  // ZFDesp).
  bool LoadReminders(const ReminderFilter& filter, GridDataset* rows, QString* error) const;
  // "Due within N days": an unpaid instalment whose day lies between today and
  // today + days, both included, whatever its time of day: ZFDate on or after
  // the start of `from` and before the start of `until`. For every count and
  // list that reminds of lease payments.
  struct DueWindow {
    QDate from, until;
  };
  static DueWindow DueWithin(const QDate& today, int days);

  // The payments of one lease by date (the reminder window's lower grid).
  GridQuery PaymentsQuery(const QString& leaseBillId) const;
  // The payment history (租赁付款历程).
  struct HistoryFilter {
    std::optional<std::pair<QDate, QDate>> paid;  // OcrTime, both days whole
    QString leaseBillId;                          // contained in MainBillID
    QString supplier;                             // contained in the lease supplier's name
  };
  GridQuery HistoryQuery(const HistoryFilter& filter) const;

  // A payment with the name of its supplier.
  ReadResult ReadPayment(int id, LeasePayment* payment) const;
  // What may still be paid on the lease: its total less every payment but
  // exceptPayment, to cents. nullopt on a read error or an unknown lease.
  std::optional<double> Outstanding(const QString& leaseBillId, int exceptPayment = -1) const;

  // ---- writes, each all or nothing

  struct SaveResult {
    bool ok = false;
    QString error;
    // The proposed number was taken by another record in the meantime (or
    // empty), and the record was saved under the next free one.
    bool renumbered = false;
    QString previousBillId;
  };
  // The header, the lines and the schedule (added, changed and removed rows).
  // A stored instalment keeps its paid state: the editor never un-pays one.
  // The finished state follows the new total. On success the IDs and the bill
  // number are set in *content and its removed lists emptied; on failure
  // *content is as it was. A lease another user changed or deleted since Read
  // fails with kRecordChanged or kRecordGone.
  SaveResult Save(LeaseContent* content);

  enum class DeleteOutcome { Deleted, Finished, Gone, Failed };
  // Deletes the lease with its lines, its schedule and its payments. A
  // finished lease stays.
  DeleteOutcome Delete(int leaseId, QString* error = nullptr);

  struct PaymentResult : SaveResult {
    // The payment would take more than is owed: nothing was written and
    // limit is what may be paid.
    bool overLimit = false;
    double limit = 0;
  };
  // Writes the payment of its lease (a new one gets its number here) and
  // sets the lease's finished state from all its payments. A payment another
  // user changed or deleted since ReadPayment fails with kRecordChanged or
  // kRecordGone.
  PaymentResult SavePayment(LeasePayment* payment);
  // Deletes the payment and sets its lease's finished state anew.
  bool DeletePayment(int paymentId, QString* error = nullptr);
  // Marks the lease's earliest unpaid instalment (by date) as paid; false
  // when it has none or on a write error.
  bool MarkEarliestInstalmentPaid(const QString& leaseBillId, QString* error = nullptr);

 private:
  // The lease's row with its lines and schedule, and a payment's row, as a
  // stamp sees them.
  static const RecordRows& Rows();
  static const RecordRows& PaymentRows();

  // FinStu of the leases numbered billId from their payments; inside the
  // caller's transaction.
  bool SetFinishedState(const QString& billId, QString* error);

  Database& db_;
};
