#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class Database;
class QWidget;

// What a long computation reports between its steps: percent done. False once
// the user cancelled, and the computation stops at that step.
using FigureProgress = std::function<bool(int percent)>;
using FigureWork = std::function<bool(const QSqlDatabase& db, const FigureProgress& progress)>;

// Runs work on a worker thread with a read-only connection of its own to the
// database file: the window's connection is never used from two threads and
// the window stays painted. A progress dialog with "取消" appears when the work
// takes longer than a moment. Returns the work's result; false with *error
// when the connection could not be opened.
bool ComputeInBackground(QWidget* parent, const Database& dm, const QString& title,
                         const FigureWork& work, QString* error);
