/*
 * Shows a failed save as one box through the prompter, choosing its kind from the error text.
 */
#include "common/ui/SaveFailure.h"

#include "common/ui/Prompter.h"
#include "datastore/RecordStamp.h"

void ShowSaveFailure(QWidget* parent, const QString& message, const QString& error) {
  if (IsConflict(error)) {
    ShowWarning(parent, error);
    return;
  }
  ShowError(parent, error.isEmpty() ? message : message + u'\n' + error);
}
