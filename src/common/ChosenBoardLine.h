#pragma once

#include <QString>

// A billboard chosen to become a contract line, with the price the chooser
// agreed (the TContractDetail columns it fills). Handed from the billboard
// chooser to contract editing, in memory or through DB/SelectGGP.Dat.
struct ChosenBoardLine {
  int billboardId = 0;
  QString areaClass;
  QString code;
  QString address;  // the billboard's Address
  QString name;     // the billboard's GGPName
  QString type;     // MideaType
  QString style;    // MideaStyle
  int subPositions = 1;
  int unit = 0;          // 0 天, 1 月, 2 年
  double listPrice = 0;  // list price
  double discount = 1;   // discount factor
  double price = 0;      // unit price

  bool operator==(const ChosenBoardLine&) const = default;
};
