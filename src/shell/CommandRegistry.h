#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Menu and toolbar commands, keyed by their menu caption. Each subsystem
// registers the commands whose windows it provides; the main window disables
// every entry that nobody registered.
namespace CommandRegistry {

using Handler = std::function<void(QWidget* mainWindow)>;

void Register(const QString& caption, Handler handler);
const Handler* Find(const QString& caption);
QStringList Captions();  // every registered caption
void Clear();

}  // namespace CommandRegistry
