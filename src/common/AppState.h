#pragma once

#include <QList>
#include <QString>

#include "datastore/Parameters.h"

class QMdiArea;

// The few values the whole program shares for one run: the settings loaded from
// the parameter row, the demonstration client, the lists handed between windows
// and the title-click sort direction. Only the user-interface thread touches them.
struct AppState {
  Parameters para;
  int demoClientId = 0;      // 0 = none chosen
  QList<int> cartSelection;  // billboard ids handed from the cart to a new contract
  QList<int> mapLocateList;  // billboard ids the map is to centre on
  QString occupancyViewName = QStringLiteral("V_GGPDate");
  int lastSavedBillboardId = 0;
  bool titleSortFlag = false;   // flips at every title click in any list
  QMdiArea* mdiArea = nullptr;  // the main window's child area
};

AppState& App();
