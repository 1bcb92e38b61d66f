#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "billboards/Occupancy.h"
#include "sales/ContractRecords.h"

class Database;
class Report;
class QWidget;
struct BoardForLine;
struct LineEntry;

// The widget-free half of the contract editor: the contract being edited
// with its lines, schedule and attachments, held in memory until it is saved,
// and every command that changes them. Questions and messages go through
// Prompt(), choosers through Nav(); the line dialog, the schedule item dialog
// and the opening of attachments through replaceable functions, so that all
// of it runs in tests on a real database.
class ContractEditorLogic {
 public:
  explicit ContractEditorLogic(Database& db);

  // ---- opening

  struct OpenRequest {
    int id = -1;            // the contract; -1 for a new one
    QList<int> cartBoards;  // a new contract's lines, from the shopping cart
    bool fromCart = false;
    QHash<int, QString> cartNames;  // how the cart names its billboards, by ID
    int presetClient = 0;           // a new contract for this client
    QString copyFrom;               // a new contract copied from this bill number
    bool reservedBoards = false;    // add the preset client's reserved billboards
    bool viewOnly = false;
  };
  // Reads a stored contract or starts a new one (number proposed, signed now,
  // period today to today + 30 days) and runs the request's steps. False when
  // the window must not open: a read error, a record that is no sales
  // contract, a cart whose billboards were all deleted meanwhile, or a
  // conflict the user declined for the cart's billboards (each already
  // reported). Cart billboards deleted meanwhile are named to the user.
  bool Open(QWidget* parent, const OpenRequest& request);

  bool IsNew() const { return content_.header.id < 0; }
  bool IsViewOnly() const { return viewOnly_; }

  // ---- the contract as shown

  ContractHeader& Header() { return content_.header; }
  const ContractHeader& Header() const { return content_.header; }
  const std::vector<ContractLine>& Lines() const { return content_.lines; }
  const std::vector<ScheduleItem>& Schedule() const { return content_.schedule; }
  const std::vector<ContractAttachment>& Attachments() const { return content_.attachments; }

  // The publication dates as the two date boxes hold them: a value and
  // whether the box is ticked. Unticked boxes still hold a date, which the
  // period length and the checks while adding lines use.
  struct PeriodField {
    QDateTime value;
    bool set = true;
  };
  PeriodField Start() const { return start_; }
  PeriodField End() const { return end_; }
  void SetStart(const PeriodField& f) { start_ = f; }
  void SetEnd(const PeriodField& f) { end_ = f; }
  // The period in whole days, both ends counted, at least 1.
  int PeriodDays() const;

  // The chosen client with its contact and phones ("Tel Mobile") as stored now.
  void ChooseClient(int id, const QString& name);
  void ChooseSalesperson(int id, const QString& name);

  // "应收费用", "营 业 额" and the shown "折扣合计" (list price given away on
  // the lines plus the discount); after every change to the lines, the other
  // fees or the discount.
  void Recalculate();
  double DiscountTotal() const { return discountTotal_; }

  // ---- line commands (indexes into Lines())

  bool AddLine(QWidget* parent);
  bool ModifyLine(QWidget* parent, int index);
  bool DeleteLine(QWidget* parent, int index);
  bool ImportClass(QWidget* parent);  // chooses the class, then AddClassBoards
  bool AddClassBoards(QWidget* parent, const QString& classCode);
  bool BatchAdd(QWidget* parent);
  enum class BatchField { SubPositions, Price, Quantity, PublishFee, MakeFee };
  static QString BatchPrompt(BatchField field);
  bool BatchModify(QWidget* parent, BatchField field, const QList<int>& indexes);
  bool BatchDelete(QWidget* parent, const QList<int>& indexes);
  bool SetGift(const QList<int>& indexes, bool gift);
  // The selected lines, or the current one when none is selected.
  bool PriceDiscount(QWidget* parent, const QList<int>& selected, int current);
  bool RecomputeQuantities(QWidget* parent);
  bool AddReservedBoards(QWidget* parent);

  // ---- schedule commands

  bool AddScheduleItem(QWidget* parent);
  bool ModifyScheduleItem(QWidget* parent, int index);
  bool DeleteScheduleItem(QWidget* parent, int index);

  // ---- attachments

  bool AddAttachment(QWidget* parent);
  void OpenAttachment(QWidget* parent, int index);
  bool DeleteAttachment(QWidget* parent, int index);
  // The stored copy of an attachment; empty for a name that is not a bare
  // file name (it could point outside the folder).
  QString AttachmentPath(const QString& fileName) const;

  // ---- saving, cancelling, printing

  enum class Field { None, Client, Salesperson, Start, End, Invoice, Lines };
  struct Problem {
    Field field = Field::None;
    QString message;
  };
  // The checks before anything is written, in the order the user meets them.
  Problem Validate() const;
  // Validates, checks every line for booking conflicts over the final period
  // (asking before saving over one), writes everything in one transaction and
  // then removes the files of removed attachments. False when nothing was
  // saved (the user was told why).
  bool Save(QWidget* parent);
  // Removes the files copied in during the edit.
  void Cancel();

  // The contract form as shown, never saving: the report filled from what
  // the window holds. False (reported) for a contract never saved or a
  // layout that cannot be loaded.
  bool PrepareReport(QWidget* parent, Report* report) const;
  static constexpr int kPrintedRows = 19;  // the form's lines, padded with blank rows

  // ---- what the commands open (replaceable in tests)

  std::function<bool(QWidget*, LineEntry*, int defaultDays)> editLine;
  std::function<bool(QWidget*, QString& desp, QDateTime& date, double& amount, double remaining)>
      editScheduleItem;
  std::function<void(const QString& path)> openFile;

 private:
  ContractLine LineFromBoard(const BoardForLine& board) const;
  int FindBoard(int billboardId, int exceptIndex = -1) const;
  QString DuplicateText(const QString& code, const QString& address) const;
  // Adds lines made without the line dialog, skipping billboards already on
  // the contract (one message for all of them), then checks the added ones
  // for conflicts in one pass and drops them when the user declines.
  bool AddLinesChecked(QWidget* parent, std::vector<ContractLine> lines, bool skippedByName);
  // The conflict check of lines against the period as shown; -1 for a read
  // error (reported), 0 when the user declined, 1 to go on.
  enum class Verdict { Declined, Accepted, Failed };
  Verdict CheckLines(QWidget* parent, const std::vector<const ContractLine*>& lines,
                     const QDate& first, const QDate& last, QList<int>* declinedBoards = nullptr);
  // Remembers the bookings the user agreed to share the billboard with.
  void AcceptConflicts(int billboardId, const Occupancy::ConflictResult& r);
  bool CopyFrom(QWidget* parent, const QString& billId);
  void Touch(int index);

  Database& db_;
  ContractContent content_;
  PeriodField start_, end_;
  bool viewOnly_ = false;
  double discountTotal_ = 0;
  QStringList addedFiles_;    // copied in during this edit
  QStringList removedFiles_;  // of attachments removed during this edit
};
