/*
 * Keeps one client with its follow-ups and reservations in memory and applies the rules between
 * them. Open or LoadExisting fills the file, the edit methods change it, and Check should pass
 * before Save writes it. IDs of removed stored rows are collected until Save, and each change to
 * the follow-ups runs FollowLatest to derive the client's state.
 */
#include "sales/ProspectFile.h"

#include <algorithm>

#include "datastore/Dates.h"
#include "sales/ProspectStore.h"

// Clears the lists and pending removals first, so nothing from an earlier client remains.
ReadResult ProspectFile::Open(int id, int defaultType) {
  followUps_.clear();
  reservations_.clear();
  removedFollowUps_.clear();
  removedReservations_.clear();
  readOnly_ = false;
  if (id <= 0) {
    client_ = ProspectRecord();
    // Read once, so all four dates start out equal.
    const double now = Dates::Now();
    // Only 1 makes a formal client; 0, 2 or -1 all give 0.
    client_.clientType = defaultType == 1 ? 1 : 0;
    client_.received = now;
    client_.nextTrack = now;
    client_.holdStart = now;
    client_.holdEnd = now;
    return ReadResult::Found;
  }
  const ReadResult r = ProspectStore(db_).Read(id, &client_, &followUps_, &reservations_);
  if (r == ReadResult::Found) readOnly_ = client_.state == FollowUp::kDealt;
  return r;
}

ReadResult ProspectFile::LoadExisting(int id) {
  const ReadResult r = Open(id);
  if (r != ReadResult::Found) return r;
  // Must follow Open, which marks a dealt client read-only.
  client_.state = FollowUp::kTracking;
  readOnly_ = false;
  return r;
}

// The >= lets the later of equal dates win: dates 10, 12, 12 give index 2.
int ProspectFile::LatestFollowUp() const {
  int latest = -1;
  for (int i = 0; i < followUps_.size(); ++i)
    if (latest < 0 || followUps_[i].date >= followUps_[latest].date) latest = i;
  return latest;
}

void ProspectFile::FollowLatest() {
  // A stable sort keeps records of equal date in their order, so the latest one ends up last.
  std::stable_sort(
      followUps_.begin(), followUps_.end(),
      [](const FollowUpRecord& a, const FollowUpRecord& b) { return a.date < b.date; });
  const int latest = LatestFollowUp();
  // The step of the latest record becomes the state, limited to 0 to 2; a step of 5 gives 2.
  client_.state = latest < 0 ? FollowUp::kTracking : qBound(0, followUps_[latest].step, 2);
}

void ProspectFile::AddFollowUp(const FollowUpRecord& record) {
  FollowUpRecord r = record;
  // ID 0 marks a record not yet stored, so deleting it again leaves nothing for Save to remove.
  r.id = 0;
  followUps_.append(r);
  FollowLatest();
}

void ProspectFile::ChangeFollowUp(int row, const FollowUpRecord& record) {
  if (row < 0 || row >= followUps_.size()) return;
  // The stored ID is kept whatever the caller passes in.
  const int id = followUps_[row].id;
  followUps_[row] = record;
  followUps_[row].id = id;
  FollowLatest();
}

void ProspectFile::DeleteFollowUp(int row) {
  if (row < 0 || row >= followUps_.size()) return;
  if (const int id = followUps_.takeAt(row).id; id > 0) removedFollowUps_ << id;
  FollowLatest();
}

// The period comes from the client record, so callers update that first. shown is filled unless
// the billboard cannot be read.
ProspectFile::Added ProspectFile::AddReservation(int boardId, ReservationRecord* shown) {
  for (const ReservationRecord& r : reservations_)
    if (r.boardId == boardId) {
      if (shown) *shown = r;
      return Added::AlreadyThere;
    }
  ReservationRecord r;
  if (!ProspectStore(db_).BoardForReservation(boardId, &r)) return Added::BoardGone;
  r.start = client_.holdStart;
  r.end = client_.holdEnd;
  reservations_.append(r);
  if (shown) *shown = r;
  return Added::Yes;
}

void ProspectFile::RemoveReservation(int row) {
  if (row < 0 || row >= reservations_.size()) return;
  if (const int id = reservations_.takeAt(row).id; id > 0) removedReservations_ << id;
}

bool ProspectFile::ReloadAfterContract() {
  ProspectRecord stored;
  QList<FollowUpRecord> records;
  QList<ReservationRecord> holds;
  if (ProspectStore(db_).Read(client_.id, &stored, &records, &holds) != ReadResult::Found)
    return false;
  client_.clientType = stored.clientType;
  reservations_ = holds;
  // The stored list replaces the edited one, so removals noted for the old list no longer apply.
  removedReservations_.clear();
  return true;
}

QString ProspectFile::DuplicateText(const ReservationRecord& r) {
  return QStringLiteral("您选择的广告位：[") + r.code + u':' + r.address +
         QStringLiteral("]已经添加！");
}

// The next contact is compared by day: on the 5th, the 5th at 18:00 is refused and the 6th passes.
ProspectFile::Problem ProspectFile::Check() const {
  if (client_.name.trimmed().isEmpty()) return {Field::Name, QStringLiteral("顾客名称必须输入！")};
  if (client_.mobile.trimmed().isEmpty())
    return {Field::Mobile, QStringLiteral("顾客手机号务必输入！")};
  // Whoever goes on following up needs a next contact after today.
  if (client_.state == FollowUp::kTracking && !followUps_.isEmpty() &&
      (!Dates::IsSet(client_.nextTrack) ||
       Dates::ToDate(client_.nextTrack) <= Dates::CurrentDate()))
    return {Field::NextTrack, QStringLiteral("您选择了继续跟踪，但没有正确设置下次跟踪的时间！")};
  if (const QString other = ProspectStore(db_).ClientWithCode(client_.code, client_.id);
      !other.isEmpty())
    return {Field::Code, QStringLiteral("简码“") + client_.code.trimmed() +
                             QStringLiteral("”已经是顾客“") + other +
                             QStringLiteral("”的简码，请修改简码！")};
  return {};
}

bool ProspectFile::Save(QString* error) {
  if (!ProspectStore(db_).Save(&client_, &followUps_, removedFollowUps_, &reservations_,
                               removedReservations_, error))
    return false;
  // Cleared only after success, so a retry after a failed save still carries the removals.
  removedFollowUps_.clear();
  removedReservations_.clear();
  return true;
}
