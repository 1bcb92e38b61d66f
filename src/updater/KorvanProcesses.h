#pragma once

#include <QList>
#include <QString>

// The running copies of one installed program: processes of this user whose
// executable is that very file (not merely one with the same name).
namespace KorvanProcesses {

QList<qint64> Find(const QString& programPath);

// Asks each to close (SIGTERM) and waits up to timeoutMs while the program
// keeps handling its events. True when none is left.
bool AskToClose(const QString& programPath, int timeoutMs);

}  // namespace KorvanProcesses
