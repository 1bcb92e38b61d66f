#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include "common/grid/DataGrid.h"

namespace masterdata_test {

// Runs fn on the modal window of type T that the program opens next.
template <typename T, typename Fn>
void OnNextModal(Fn fn) {
  QTimer::singleShot(0, [fn] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      ADD_FAILURE() << "expected window did not open";
      if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
      return;
    }
    fn(w);
  });
}

// Chinese text arrives from the input method, not as key presses.
inline void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QInputMethodEvent e;
  e.setCommitString(text);
  QApplication::sendEvent(edit, &e);
}

inline QStringList Column(const DataGrid* grid, const char* field) {
  QStringList out;
  for (int r = 0; r < grid->RowCount(); ++r) out << grid->Value(r, field).toString();
  return out;
}

// Where the pictures of the windows go for a look (KORVAN_GRAB_DIR, else /tmp).
inline QString GrabPath(const char* name) {
  const QString dir = qEnvironmentVariableIsSet("KORVAN_GRAB_DIR")
                          ? qEnvironmentVariable("KORVAN_GRAB_DIR")
                          : QStringLiteral("/tmp");
  return dir + QStringLiteral("/master-") + QString::fromLatin1(name) + QStringLiteral(".png");
}

}  // namespace masterdata_test
