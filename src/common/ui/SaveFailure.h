#pragma once

#include <QString>

class QWidget;

// A save that failed. Another user's change or deletion of the record is told
// in its own words as a warning (the editor stays open: close it and open the
// record again); any other failure as the window's message followed by the
// cause.
void ShowSaveFailure(QWidget* parent, const QString& message, const QString& error);
