#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The stages an item of a production order passes through (TWXDetail flags,
// 0 not yet, 1 yes) and the rules of the commands that move it: which items
// a command skips, which buttons an item's flags disable, which flags an undo
// may clear. Plain rules; ProductionStore runs them.

// The flags of one item.
struct ItemFlags {
  int id = 0;
  int designAccepted = 0;   // SJSLStu, 设计受理
  int designDone = 0;       // SJStu
  int verifyAccepted = 0;   // GKYZSLStu, 顾客验证
  int verified = 0;         // GKYZStu
  int outsideOrdered = 0;   // WJGSLStu, 外加工
  int processAccepted = 0;  // JGSLStu, 内部加工
  int processed = 0;        // JGStu
  int postAccepted = 0;     // HQZZSLStu, 后期制作
  int postDone = 0;         // HQZZStu
  int received = 0;         // SHRKStu, 收货入库
  int installAccepted = 0;  // SHAZSLStu, 出库安装
  int installed = 0;        // SHAZStu
  // The persons assigned, preset when the stage is arranged again.
  int designerId = 0;   // SJRID
  int processorId = 0;  // JGRID
  int postId = 0;       // HQZZRID
  int installerId = 0;  // SHAZRID
};

namespace ProductionStages {

// The commands of the overview, by their buttons.
enum class Command {
  DesignAssign,   // "设计安排"
  DesignDone,     // "设计完成"
  VerifyAccept,   // "顾客验证"
  VerifyDone,     // "验证完成"
  OutsideOrder,   // "外加工"
  ProcessAssign,  // "加工安排"
  ProcessDone,    // "加工完成"
  PostAssign,     // "后期安排"
  PostDone,       // "后期完成"
  Receive,        // "收货入库"
  InstallAssign,  // "安装安排"
  InstallOut,     // "安装送货"
  InstallDone,    // "安装完成"
};
QString Caption(Command c);
QList<Command> AllCommands();

// The buttons an item's flags disable.
QSet<Command> Disabled(const ItemFlags& f);

// The items a command leaves as they are, as a condition on the TWXDetail
// columns of w (empty: none). bySelection: the command acts on the
// highlighted items, and some commands skip more items then than when they act
// on the current item alone.
QString SkipCondition(Command c, bool bySelection);

// "处理状态" of the overview ("全部" first) and of the item picker; each entry
// a condition on the TWXDetail columns (empty: none).
QStringList OverviewStates();
QString OverviewCondition(int index);
QStringList PickerStates();
QString PickerCondition(int index);  // -1: no stage chosen, items not yet installed

// "反向撤消": one flag set back to 0.
enum class UndoField {
  DesignAccepted,
  DesignDone,
  VerifyAccepted,
  Verified,
  OutsideOrdered,
  ProcessAccepted,
  Processed,
  PostAccepted,
  PostDone,
  Received,
  InstallAccepted,
  Installed
};
QList<UndoField> AllUndoFields();
QString UndoCaption(UndoField u);  // the menu entry, e.g. "设计受理"
QString UndoColumn(UndoField u);   // the flag's column, e.g. "SJSLStu"
// The later stages that are set and rest on this one: an undo must not leave
// them standing (empty when the undo may go ahead).
QStringList BlockingStages(UndoField u, const ItemFlags& f);

}  // namespace ProductionStages
