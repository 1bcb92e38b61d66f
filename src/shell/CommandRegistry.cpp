/*
 * Keeps the handlers in one table that is created on first use, so subsystems may register in any
 * order.
 */
#include "shell/CommandRegistry.h"

#include <QHash>

namespace CommandRegistry {
namespace {

QHash<QString, Handler>& Table() {
  static QHash<QString, Handler> table;
  return table;
}

}  // namespace

void Register(const QString& caption, Handler handler) {
  Table().insert(caption, std::move(handler));
}

// The pointer leads into the table, so do not keep it across Register or Clear.
const Handler* Find(const QString& caption) {
  auto it = Table().constFind(caption);
  return it == Table().constEnd() ? nullptr : &it.value();
}

QStringList Captions() { return Table().keys(); }

void Clear() { Table().clear(); }

}  // namespace CommandRegistry
