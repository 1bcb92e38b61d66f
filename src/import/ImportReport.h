#pragma once

#include <QList>
#include <QString>

// What an import did, row by row: the rows written, the rows refused and
// why, and the rows written under one of the import's own rules (a default
// date, an unknown unit, a blank or repeated code), so that nothing happens
// to a row without the user being told.
struct ImportIssue {
  enum class Kind { Refused, Skipped, Warning };
  int row = 0;  // the sheet's row number; 0 for the whole sheet
  Kind kind = Kind::Warning;
  QString text;
};

struct ImportReport {
  QString file;
  QString sheet;
  int rowsRead = 0;
  int written = 0;
  bool committed = false;  // the rows were written (all in one transaction)
  QString failure;         // why nothing was written
  QList<ImportIssue> issues;

  void Add(int row, ImportIssue::Kind kind, const QString& text) {
    issues.append({row, kind, text});
  }
  int Count(ImportIssue::Kind kind) const;
  // The report as the user reads it: a summary, then the refused rows, the
  // skipped rows and the warnings; runs of rows with the same text are
  // listed once ("第3-9行").
  QString Text() const;
};
