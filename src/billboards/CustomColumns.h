#pragma once

#include <QList>
#include <QString>

#include "datastore/Schema.h"

class DataGrid;
class QAction;
class Database;

// The company's own billboard columns: which of TGGP.SelfDField1..24 are in
// use, their titles and list widths, kept in the one row of TSelfDataField.
struct CustomColumn {
  bool show = false;
  QString name;
  QString widthText = QStringLiteral("66");  // pixels, digits as stored
  int Width() const;                         // 66 when the text is no number
};

struct CustomColumns {
  static constexpr int kCount = Schema::kCustomColumns;
  static constexpr int kDefaultWidth = 66;
  static constexpr int kNameLength = 20;
  static constexpr int kValueLength = 100;  // TGGP.SelfDField<n>

  bool found = false;         // false: no settings row (or it could not be read)
  QList<CustomColumn> field;  // kCount entries; field[0] is column 1

  CustomColumns();
  bool AnyShown() const;
  static QString FieldName(int n);  // "SelfDField<n>", n from 1

  // The settings of the current data module (none without one).
  static CustomColumns Current();
};

// The custom-column settings (the one row of TSelfDataField).
class CustomColumnStore {
 public:
  explicit CustomColumnStore(Database& db) : db_(db) {}

  CustomColumns Load() const;
  // Writes all 72 values into the first row, creating it when the table is
  // empty; an empty width is stored as "66" and a name cut to kNameLength
  // (also in *columns). Then the management window's saved column layout is
  // removed, so that it shows the new titles and widths in its designed
  // order. False with the database's text in *error. With asRead (the
  // settings as the window read them), settings another user saved since
  // then fail with kRecordChanged and nothing is written.
  bool Save(CustomColumns* columns, QString* error, const CustomColumns* asRead = nullptr);

 private:
  Database& db_;
};

// Applies the settings to a billboard list: the column bound to SelfDField<n>
// is shown exactly when column n is in use, with its title and width, and
// batchEntries[n-1] (the management window's "批量修改自定义列<n>", when given)
// is visible likewise. Nothing happens when there is no settings row.
void ApplyCustomColumns(DataGrid* grid, const CustomColumns& fields,
                        const QList<QAction*>& batchEntries = {});
// The same with the settings read now.
void ApplyCustomColumns(DataGrid* grid);
