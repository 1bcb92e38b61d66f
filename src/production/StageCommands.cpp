/*
 * Turns a stage button or menu entry into checks on the current item, a question or a dialog, and
 * a transaction in ProductionStore. Run reads the current item's flags and picks the path: most
 * commands end in Apply directly, while DesignDone, OutsideOrder and InstallOut read the flags
 * again and add a picture file or the item picker. The flag checks here look at the current item
 * alone; which of several highlighted items really change is left to the store's rules. lastList_
 * keeps the items a command collected, for the caller to read afterwards.
 */
#include "production/StageCommands.h"

#include <QFile>

#include "common/ui/Desktop.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/RowWriter.h"
#include "production/DeliveryNote.h"
#include "production/ItemPickerDialog.h"
#include "production/StageDialogs.h"

using ProductionStages::Command;

namespace {

const char* const kNoRecord = "没有记录！";
const char* const kNothingToDeliver = "请首先选择至少一条待送货记录！";

}  // namespace

// Gives -1 for a caption that is not in the list, so the captions passed below must match
// PickerStates() character for character.
int PickerStage(const QString& caption) {
  return static_cast<int>(ProductionStages::PickerStates().indexOf(caption));
}

StageCommands::StageCommands(Database& db) : db_(db) {
  assign = [](QWidget* parent, int mode, int* personId, double* date) {
    return AssignStage(parent, mode, personId, date);
  };
  outsideProcessing = [](QWidget* parent, int* supplierId, double* date) {
    return ArrangeOutsideProcessing(parent, supplierId, date);
  };
  pick = [](QWidget* parent, int stage, const QList<int>& preselected, int clientId) {
    return PickItems(parent, stage, preselected, clientId);
  };
  printDeliveryNote = [](QWidget* parent, int clientId, const QList<int>& itemIds) {
    PrintDeliveryNote(parent, clientId, itemIds);
  };
  openFile = [](const QString& path) { ShellOpenFile(path); };
}

// True only when at least one item changed: a transaction that succeeds but skips all its items
// gives false without a message. On an error *changed is left as the caller set it.
bool StageCommands::Apply(QWidget* parent, Command command, const QList<int>& ids, bool bySelection,
                          const ProductionStore::StageValues& values, QList<int>* changed) {
  const ProductionStore::StageResult r =
      ProductionStore(db_).ApplyStage(command, ids, bySelection, values);
  if (!r.ok) {
    ShowError(parent, QStringLiteral("存储数据发生错误！") + u'\n' + r.error);
    return false;
  }
  if (changed) *changed = r.changed;
  return !r.changed.isEmpty();
}

bool StageCommands::Run(QWidget* parent, Command command, const Targets& t) {
  // A selection replaces the current item as the target: selected {7, 9} with current 3 gives {7,
  // 9}. With neither, ids is {0} rather than empty, so its first value has to be tested too.
  const bool bySelection = !t.selected.isEmpty();
  const QList<int> ids = bySelection ? t.selected : QList<int>{t.current};
  ItemFlags current;
  const bool hasCurrent = t.current > 0 && ProductionStore(db_).ReadFlags(t.current, &current);
  // Commands that call this need a readable current item even when others are highlighted.
  const auto needCurrent = [&] {
    if (!hasCurrent) ShowWarning(parent, QString::fromUtf8(kNoRecord));
    return hasCurrent;
  };
  const auto confirm = [&](const char* text) {
    return Prompt().Confirm(parent, QString::fromUtf8(text));
  };
  // An arrangement: the person and the agreed date, preset with the item's.
  const auto arrange = [&](int mode, int preset, Command c) {
    // With no target, ids is {0} and the command ends silently before the dialog opens.
    if (ids.isEmpty() || ids.first() <= 0) return false;
    ProductionStore::StageValues v;
    v.personId = preset;
    v.date = 0;
    if (!assign(parent, mode, &v.personId, &v.date)) return false;
    QList<int> changed;
    const bool done = Apply(parent, c, ids, bySelection, v, &changed);
    // This arrangement also publishes what it changed as the last list, replacing the earlier list
    // even when nothing changed.
    if (c == Command::InstallAssign) {
      lastList_ = changed;
      if (changed.isEmpty()) ShowWarning(parent, QString::fromUtf8(kNothingToDeliver));
    }
    return done;
  };
  const auto simple = [&](const char* question, Command c) {
    if (!needCurrent() || !confirm(question)) return false;
    return Apply(parent, c, ids, bySelection, {});
  };

  switch (command) {
    case Command::DesignAssign:
      return arrange(0, current.designerId, command);
    case Command::DesignDone:
      return DesignDone(parent, t);
    case Command::VerifyAccept:
      if (!needCurrent() || !confirm("您确认受理选定项目的顾客验证吗？")) return false;
      // Only a single target is refused with a message. In a selection, unfinished items are left
      // to the store's skip rule, so that one of them does not stop the others.
      if (!bySelection && current.designDone == 0) {
        ShowWarning(parent, QStringLiteral("选定项目设计尚未完成！"));
        return false;
      }
      return Apply(parent, command, ids, bySelection, {});
    case Command::VerifyDone:
      return simple("您确认选定项目的顾客验证已经完成吗？", command);
    case Command::OutsideOrder:
      return OutsideOrder(parent, t);
    case Command::ProcessAssign:
      return arrange(1, current.processorId, command);
    case Command::ProcessDone:
      return simple("您确认选定的项目已经加工完成吗？", command);
    case Command::PostAssign:
      if (!needCurrent()) return false;
      // Unlike the acceptance check above, this one tests the current item even when a selection
      // is the target.
      if (current.processed == 0) {
        ShowWarning(parent, QStringLiteral("项目加工尚未完成！"));
        return false;
      }
      return arrange(2, current.postId, command);
    case Command::PostDone:
      return simple("您确认选定的项目已经后期制作完成吗？", command);
    case Command::Receive:
      return simple("您确认选定的项目已经验收入库吗？", command);
    case Command::InstallAssign:
      return arrange(3, current.installerId, command);
    case Command::InstallOut:
      return InstallOut(parent, t);
    case Command::InstallDone:
      return simple("您确认选定的项目已经送货安装完成吗？", command);
  }
  return false;
}

bool StageCommands::DesignDone(QWidget* parent, const Targets& t) {
  ItemFlags current;
  if (t.current <= 0 || !ProductionStore(db_).ReadFlags(t.current, &current)) {
    ShowWarning(parent, QString::fromUtf8(kNoRecord));
    return false;
  }
  if (current.designAccepted == 0) {
    ShowWarning(parent, QStringLiteral("项目尚未设计受理！"));
    return false;
  }
  const QString picture = Prompt().OpenFile(parent, QStringLiteral("选择画面图片文件"), {},
                                            QStringLiteral("JPEG图片(*.jpg;*.jpeg)|*.jpg;*.jpeg"));
  // Leaving the file dialog without a picture ends the command before any flag is written.
  if (picture.isEmpty()) return false;
  const bool bySelection = !t.selected.isEmpty();
  QList<int> changed;
  const bool done =
      Apply(parent, Command::DesignDone, bySelection ? t.selected : QList<int>{t.current},
            bySelection, {}, &changed);
  // Every item the design was finished for gets the picture as its own file,
  // and so does the current item, whose picture the user chose.
  QList<int> pictured = changed;
  // The current item may be outside the selection or skipped by the store. With changed {12, 15}
  // and current 9 the picture goes to 9, 12 and 15; with current 12 the list stays as it is.
  if (!pictured.contains(t.current)) pictured.prepend(t.current);
  QStringList failed;
  // A failed copy does not stop the loop, so one message can name all the items left without their
  // picture.
  for (const int id : pictured)
    if (!CopyFileData(picture, ProductionStore::DesignPicturePath(db_.AppDir(), id)))
      failed << QString::number(id);
  if (!failed.isEmpty())
    ShowError(parent, QStringLiteral("设计图复制失败（项目编号：%1）！").arg(failed.join(u',')));
  Q_UNUSED(done);
  return true;  // the current item's picture is new in any case
}

bool StageCommands::OutsideOrder(QWidget* parent, const Targets& t) {
  ProductionStore store(db_);
  ItemFlags current;
  if (t.current <= 0 || !store.ReadFlags(t.current, &current)) {
    ShowWarning(parent, QString::fromUtf8(kNoRecord));
    return false;
  }
  if (current.verified == 0) {
    ShowWarning(parent, QStringLiteral("项目设计尚未经顾客验证！"));
    return false;
  }
  if (!Prompt().Confirm(parent, QStringLiteral("您确认选定项目的要交付外加工吗？"))) return false;
  ProductionStore::StageValues v;
  if (!outsideProcessing(parent, &v.supplierId, &v.date)) return false;
  const bool bySelection = !t.selected.isEmpty();
  if (!bySelection && current.outsideOrdered == 1) return false;
  // Eligible is asked by the selection rule even for a single item, matching the final Apply,
  // which also passes true for what was picked.
  const QList<int> ids =
      store.Eligible(Command::OutsideOrder, bySelection ? t.selected : QList<int>{t.current}, true);
  if (ids.isEmpty()) {
    ShowWarning(parent, QStringLiteral("没有可外加工项目！"));
    return false;
  }
  lastList_ = ids;
  // The eligible items are only a preselection: the user may tick others, so the write uses picked
  // and not ids. Client 0 leaves the picker open to all clients, as one supplier can take work for
  // several.
  const QList<int> picked = pick(parent, PickerStage(QStringLiteral("顾客验证完成")), ids, 0);
  if (picked.isEmpty()) return false;
  return Apply(parent, Command::OutsideOrder, picked, true, v);
}

bool StageCommands::InstallOut(QWidget* parent, const Targets& t) {
  ProductionStore store(db_);
  ItemFlags current;
  if (t.current <= 0 || !store.ReadFlags(t.current, &current)) {
    ShowWarning(parent, QString::fromUtf8(kNoRecord));
    return false;
  }
  if (current.received == 0) {
    ShowWarning(parent, QStringLiteral("项目尚未入库！"));
    return false;
  }
  if (!Prompt().Confirm(parent, QStringLiteral("您确认受理选定的出库安装内容吗？"))) return false;
  const bool bySelection = !t.selected.isEmpty();
  // A selection is narrowed to the items the command would change; a single current item goes in
  // as it is, its received flag having been tested above.
  lastList_ =
      bySelection ? store.Eligible(Command::InstallOut, t.selected, true) : QList<int>{t.current};
  int clientId = 0;
  QString clientName;
  // The current item's client fixes the picker to that client, because a delivery note is made out
  // to one client.
  store.ClientOfItem(t.current, &clientId, &clientName);
  const QList<int> picked =
      pick(parent, PickerStage(QStringLiteral("收货入库")), lastList_, clientId);
  if (picked.isEmpty()) return false;
  printDeliveryNote(parent, clientId, picked);
  return Apply(parent, Command::InstallOut, picked, false, {});
}

bool StageCommands::ReprintDeliveryNote(QWidget* parent, const Targets& t) {
  ProductionStore store(db_);
  const bool bySelection = !t.selected.isEmpty();
  QList<int> ids;
  if (bySelection || t.current > 0)
    store.ItemsWhere(bySelection ? t.selected : QList<int>{t.current},
                     QStringLiteral("w.SHAZSLStu = 1"), &ids);
  if (ids.isEmpty()) {
    ShowWarning(parent, QString::fromUtf8(kNothingToDeliver));
    return false;
  }
  lastList_ = ids;
  int clientId = 0;
  QString clientName;
  // Without a current item the client comes from the first item that passed the condition: if 7
  // and 9 are highlighted and only 9 passed, it is the client of 9.
  store.ClientOfItem(t.current > 0 ? t.current : ids.first(), &clientId, &clientName);
  const QList<int> picked =
      pick(parent, PickerStage(QStringLiteral("安装受理出库")), ids, clientId);
  if (picked.isEmpty()) return false;
  printDeliveryNote(parent, clientId, picked);
  // True here means that a note was handed to printing; no stage flag is written.
  return true;
}

// Works on the current item alone and ignores highlighted ones. It calls the store directly, since
// the outcome has more cases than Apply can report.
bool StageCommands::Undo(QWidget* parent, ProductionStages::UndoField field, int current) {
  if (current <= 0) return false;
  QStringList blocking;
  QString error;
  switch (ProductionStore(db_).Undo(field, current, &blocking, &error)) {
    case ProductionStore::UndoOutcome::Done:
      return true;
    case ProductionStore::UndoOutcome::Blocked:
      ShowWarning(parent, QStringLiteral("选定项目已经%1，请先撤消后续环节！")
                              .arg(blocking.join(QStringLiteral("、"))));
      return false;
    case ProductionStore::UndoOutcome::Gone:
      ShowWarning(parent, QString::fromUtf8(kRecordGone));
      return false;
    case ProductionStore::UndoOutcome::Failed:
      ShowError(parent, QStringLiteral("存储数据发生错误！") + u'\n' + error);
      return false;
  }
  return false;
}

void StageCommands::ShowDesignPicture(QWidget* parent, int current) {
  ItemFlags f;
  if (current <= 0 || !ProductionStore(db_).ReadFlags(current, &f)) return;
  if (f.designDone != 1) {
    ShowWarning(parent, QStringLiteral("选定项目尚未设计完成！"));
    return;
  }
  const QString path = ProductionStore::DesignPicturePath(db_.AppDir(), current);
  // A finished design whose picture file is absent opens nothing and gives no message.
  if (QFile::exists(path)) openFile(path);
}
