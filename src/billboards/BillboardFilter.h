#pragma once

#include <QString>

// What the billboard filter bar asks of a billboard list: the management
// window, the status query and the idle alarms read the fields they show and
// leave the others empty. Text fields are contains-matches on typed text;
// empty adds nothing.
struct BillboardFilter {
  QString code;           // GGPCode
  QString addressOrName;  // Address, GGPName, AreaClass or their pinyin initials
  QString place;          // Address or AreaClass (the idle alarms' "位置")
  QString type;           // MideaType
  QString style;          // MideaStyle
  QString size;           // Size
  QString position;       // DPosition
  QString route;          // DRoute
  QString area;           // AreaClass
  QString salesperson;    // the salesperson's name
  QString client;         // a client of any contract with a line for the board
  // The management list's use state: 0 禁用, 1 启用, 2 暂时停用, 3 全部. The
  // status query and the idle alarms always list enabled boards.
  int enabledState = 1;
  int reserve = 0;  // "包含预留", "不含预留", "仅预留"
  int state = 0;    // "全部", "空闲", "预订"/"预定", "发布中"
};

// The class tree's node a list shows. An empty code is "全部". With children
// every class whose code starts with the code counts (codes are prefixes of
// their descendants' codes); without, the code itself only.
struct BillboardScope {
  QString code;
  bool withChildren = true;

  static BillboardScope All() { return {}; }
  static BillboardScope Subtree(const QString& code) { return {code, true}; }
  bool IsAll() const { return withChildren && code.isEmpty(); }
};
