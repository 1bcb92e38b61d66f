/*
 * Keeps the stage rules of a production item as fixed tables and switches and runs no SQL of its
 * own. The state tables pair a caption with a condition on w, and a caller uses the same index for
 * both. SkipCondition returns SQL that ProductionStore negates and runs over many items, while
 * Disabled and BlockingStages decide in memory from the ItemFlags of one item. The undo table ties
 * an UndoField to its menu caption and its column. No state is kept between calls.
 */
#include "production/ProductionStages.h"

namespace ProductionStages {

namespace {

struct StateEntry {
  const char* caption;
  const char* condition;
};

// The position in this table is the index OverviewCondition expects, so captions and conditions
// must stay in one row. The states are not exclusive: an item with HQZZStu = 1, SHRKStu = 0,
// SHAZSLStu = 1 and SHAZStu = 0 shows under both 后期制作完成 and 安装受理出库.
const StateEntry kOverview[] = {
    {"全部", ""},
    {"全部未安装完成", "w.SHAZStu = 0"},
    {"已开单", "w.SJSLStu = 0"},
    {"设计受理", "w.SJSLStu = 1 and w.SJStu = 0"},
    {"设计完成", "w.SJStu = 1 and w.GKYZSLStu = 0"},
    {"顾客验证中", "w.GKYZSLStu = 1 and w.GKYZStu = 0"},
    {"顾客验证完成", "w.GKYZStu = 1 and w.WJGSLStu = 0 and w.JGSLStu = 0"},
    {"外加工已下单", "w.WJGSLStu = 1 and w.SHRKStu = 0"},
    {"内部加工受理", "w.JGSLStu = 1 and w.JGStu = 0"},
    {"内部加工完成", "w.JGStu = 1 and w.HQZZSLStu = 0"},
    {"后期制作受理", "w.HQZZSLStu = 1 and w.HQZZStu = 0"},
    {"后期制作完成", "w.HQZZStu = 1 and w.SHRKStu = 0"},
    {"收货入库", "w.SHRKStu = 1 and w.SHAZSLStu = 0"},
    {"安装受理出库", "w.SHAZSLStu = 1 and w.SHAZStu = 0"},
    {"安装完成", "w.SHAZStu = 1"},
};

// Indexes here differ from the overview's, which has two general entries in front: 设计受理 is 1 here
// and 3 there. The tests also differ, since "<> 1" accepts any value but 1 where "= 0" accepts
// only 0. A null flag satisfies neither form.
const StateEntry kPicker[] = {
    {"已开单待设计", "w.SJSLStu <> 1"},
    {"设计受理", "w.SJSLStu = 1 and w.SJStu <> 1"},
    {"设计完成", "w.SJStu = 1 and w.GKYZSLStu <> 1"},
    {"顾客验证中", "w.GKYZSLStu = 1 and w.GKYZStu <> 1"},
    {"顾客验证完成", "w.GKYZStu = 1 and w.WJGSLStu <> 1 and w.JGSLStu <> 1"},
    {"外加工已下单", "w.WJGSLStu = 1 and w.SHRKStu <> 1"},
    {"内部加工受理", "w.JGSLStu = 1 and w.JGStu <> 1"},
    {"内部加工完成", "w.JGStu = 1 and w.HQZZSLStu <> 1"},
    {"后期制作受理", "w.HQZZSLStu = 1 and w.HQZZStu <> 1"},
    {"后期制作完成", "w.HQZZStu = 1 and w.SHRKStu <> 1"},
    {"收货入库", "w.SHRKStu = 1 and w.SHAZSLStu <> 1"},
    {"安装受理出库", "w.SHAZSLStu = 1 and w.SHAZStu <> 1"},
    {"安装完成", "w.SHAZStu = 1"},
};

template <size_t N>
QStringList Captions(const StateEntry (&entries)[N]) {
  QStringList out;
  // Captions hold Chinese text and need UTF-8; the conditions are plain ASCII, so Latin-1 is
  // enough for them.
  for (const StateEntry& e : entries) out << QString::fromUtf8(e.caption);
  return out;
}

template <size_t N>
QString ConditionAt(const StateEntry (&entries)[N], int index) {
  // An index outside the table gives an empty condition, which callers read as no restriction.
  if (index < 0 || index >= static_cast<int>(N)) return {};
  return QString::fromLatin1(entries[index].condition);
}

struct UndoEntry {
  UndoField field;
  const char* caption;
  const char* column;
};

const UndoEntry kUndo[] = {
    {UndoField::DesignAccepted, "设计受理", "SJSLStu"},
    {UndoField::DesignDone, "设计完成", "SJStu"},
    {UndoField::VerifyAccepted, "顾客验证", "GKYZSLStu"},
    {UndoField::Verified, "顾客验证完成", "GKYZStu"},
    {UndoField::OutsideOrdered, "外加工", "WJGSLStu"},
    {UndoField::ProcessAccepted, "加工受理", "JGSLStu"},
    {UndoField::Processed, "加工完成", "JGStu"},
    {UndoField::PostAccepted, "后期制作受理", "HQZZSLStu"},
    {UndoField::PostDone, "后期制作完成", "HQZZStu"},
    {UndoField::Received, "收货入库", "SHRKStu"},
    {UndoField::InstallAccepted, "出库安装", "SHAZSLStu"},
    {UndoField::Installed, "安装完成", "SHAZStu"},
};

// Each UndoField has a row in kUndo, so the fallback after the loop is not reached. A new enum
// value needs its row there too, or undoing it would act on SJSLStu.
const UndoEntry& UndoOf(UndoField u) {
  for (const UndoEntry& e : kUndo)
    if (e.field == u) return e;
  return kUndo[0];
}

}  // namespace

QString Caption(Command c) {
  // There is no default case, so a compiler that checks switches over enums can point out a
  // command without a caption.
  switch (c) {
    case Command::DesignAssign:
      return QStringLiteral("设计安排");
    case Command::DesignDone:
      return QStringLiteral("设计完成");
    case Command::VerifyAccept:
      return QStringLiteral("顾客验证");
    case Command::VerifyDone:
      return QStringLiteral("验证完成");
    case Command::OutsideOrder:
      return QStringLiteral("外加工");
    case Command::ProcessAssign:
      return QStringLiteral("加工安排");
    case Command::ProcessDone:
      return QStringLiteral("加工完成");
    case Command::PostAssign:
      return QStringLiteral("后期安排");
    case Command::PostDone:
      return QStringLiteral("后期完成");
    case Command::Receive:
      return QStringLiteral("收货入库");
    case Command::InstallAssign:
      return QStringLiteral("安装安排");
    case Command::InstallOut:
      return QStringLiteral("安装送货");
    case Command::InstallDone:
      return QStringLiteral("安装完成");
  }
  return {};
}

// Kept by hand in the order of the enum; a new command has to be added here as well.
QList<Command> AllCommands() {
  return {Command::DesignAssign, Command::DesignDone,    Command::VerifyAccept,
          Command::VerifyDone,   Command::OutsideOrder,  Command::ProcessAssign,
          Command::ProcessDone,  Command::PostAssign,    Command::PostDone,
          Command::Receive,      Command::InstallAssign, Command::InstallOut,
          Command::InstallDone};
}

// Each flag adds its own buttons to the set, so the order of the tests does not matter. With
// designAccepted and verifyAccepted set, DesignAssign and DesignDone are off and the others stay
// on. InstallAssign is never disabled, so an installation can be arranged again.
QSet<Command> Disabled(const ItemFlags& f) {
  QSet<Command> off;
  if (f.designAccepted == 1) off << Command::DesignAssign;
  if (f.verifyAccepted == 1) off << Command::DesignDone;
  if (f.verified == 1) off << Command::VerifyAccept;
  // An item ordered outside does not pass through processing and finishing in the house, so those
  // commands go off together.
  if (f.outsideOrdered == 1)
    off << Command::VerifyDone << Command::ProcessAssign << Command::ProcessDone
        << Command::PostAssign << Command::PostDone;
  // The counterpart of the rule above: once the house has taken up the processing, the item can no
  // longer be ordered outside.
  if (f.processAccepted == 1)
    off << Command::VerifyDone << Command::OutsideOrder << Command::ProcessAssign;
  if (f.postAccepted == 1) off << Command::ProcessDone << Command::PostAssign;
  if (f.received == 1) off << Command::OutsideOrder << Command::PostDone << Command::Receive;
  if (f.installed == 1) off << Command::InstallOut << Command::InstallDone;
  return off;
}

// The result may contain "or", so whoever negates or combines it must put it in parentheses. Where
// the current item alone gets an empty condition or a shorter one, a command can be repeated on
// it, while a selection passes over the items already done.
QString SkipCondition(Command c, bool bySelection) {
  switch (c) {
    case Command::DesignAssign:
      return QStringLiteral("w.SJSLStu = 1");
    case Command::DesignDone:
      return QStringLiteral("w.SJStu = 1");
    case Command::VerifyAccept:
      // An item with SJStu = 1 and GKYZSLStu = 1 is skipped in a selection but accepted when it is
      // the current item alone. Unfinished design is skipped both ways.
      return bySelection ? QStringLiteral("w.SJStu = 0 or w.GKYZSLStu = 1")
                         : QStringLiteral("w.SJStu = 0");
    case Command::VerifyDone:
      return bySelection ? QStringLiteral("w.GKYZStu = 1") : QString();
    case Command::OutsideOrder:
      return QStringLiteral("w.WJGSLStu = 1");
    case Command::ProcessAssign:
      return bySelection ? QStringLiteral("w.JGSLStu = 1 or w.WJGSLStu = 1")
                         : QStringLiteral("w.JGSLStu = 1");
    case Command::ProcessDone:
      return bySelection ? QStringLiteral("w.JGStu = 1 or w.WJGSLStu = 1") : QString();
    case Command::PostAssign:
      return bySelection ? QStringLiteral("w.HQZZSLStu = 1 or w.WJGSLStu = 1")
                         : QStringLiteral("w.HQZZSLStu = 1");
    case Command::PostDone:
      return bySelection ? QStringLiteral("w.HQZZStu = 1 or w.WJGSLStu = 1") : QString();
    case Command::InstallAssign:
      return QStringLiteral("w.SHAZSLStu = 1");
    case Command::InstallOut:
      return bySelection ? QStringLiteral("w.SHAZSLStu = 1") : QString();
    case Command::Receive:
    case Command::InstallDone:
      return {};
  }
  return {};
}

QStringList OverviewStates() { return Captions(kOverview); }
QString OverviewCondition(int index) { return ConditionAt(kOverview, index); }
QStringList PickerStates() { return Captions(kPicker); }
// A negative index still restricts the list, to items not installed; an index past the end does
// not restrict it at all.
QString PickerCondition(int index) {
  return index < 0 ? QStringLiteral("w.SHAZStu <> 1") : ConditionAt(kPicker, index);
}

QList<UndoField> AllUndoFields() {
  QList<UndoField> out;
  for (const UndoEntry& e : kUndo) out << e.field;
  return out;
}

QString UndoCaption(UndoField u) { return QString::fromUtf8(UndoOf(u).caption); }
QString UndoColumn(UndoField u) { return QString::fromLatin1(UndoOf(u).column); }

// Each case names at most one later flag, paired with the stage to report. For DesignAccepted with
// designDone = 1 the result is the single caption 设计完成, and with designDone = 0 it is empty.
QStringList BlockingStages(UndoField u, const ItemFlags& f) {
  // A stage whose command requires this one, or the completion of an
  // acceptance: undoing under it would leave a later stage without its ground.
  QList<std::pair<int, UndoField>> later;
  switch (u) {
    case UndoField::DesignAccepted:
      later = {{f.designDone, UndoField::DesignDone}};
      break;
    case UndoField::DesignDone:
      later = {{f.verifyAccepted, UndoField::VerifyAccepted}};
      break;
    case UndoField::VerifyAccepted:
      later = {{f.verified, UndoField::Verified}};
      break;
    case UndoField::Verified:
      later = {{f.outsideOrdered, UndoField::OutsideOrdered}};
      break;
    // With received = 1, the undo is blocked when processAccepted = 0. With processAccepted = 1
    // the pair carries 0 instead, so the received goods do not block it.
    case UndoField::OutsideOrdered:
      // Received goods of an item made outside came from that order.
      later = {{f.processAccepted == 1 ? 0 : f.received, UndoField::Received}};
      break;
    case UndoField::ProcessAccepted:
      later = {{f.processed, UndoField::Processed}};
      break;
    case UndoField::Processed:
      later = {{f.postAccepted, UndoField::PostAccepted}};
      break;
    case UndoField::PostAccepted:
      later = {{f.postDone, UndoField::PostDone}};
      break;
    case UndoField::InstallAccepted:
      later = {{f.installed, UndoField::Installed}};
      break;
    // Installation may be arranged before the goods are in store.
    case UndoField::Received:
    case UndoField::PostDone:
    case UndoField::Installed:
      break;
  }
  QStringList out;
  for (const auto& [flag, field] : later)
    if (flag == 1) out << UndoCaption(field);
  return out;
}

}  // namespace ProductionStages
