#pragma once

#include <QHash>
#include <QList>
#include <vector>

#include "datastore/ZipArchive.h"
#include "import/Spreadsheet.h"

class QXmlStreamReader;

// An Office Open XML workbook (.xlsx): a ZIP package of XML parts. Reads the
// sheet list and the date system from the workbook part, strings from the
// shared-string table or inline, and tells dates from numbers by the cell's
// number format. Parts are parsed as they are unpacked, never whole.
class XlsxWorkbook final : public Workbook {
 public:
  static std::unique_ptr<Workbook> Open(const QString& path, QString* error);

  QStringList SheetNames() const override;
  bool ReadSheet(int index, SheetData* sheet, QString* error) override;

 private:
  struct SheetRef {
    QString name;
    QString part;  // path inside the package
  };

  bool Load(const QString& path, QString* error);
  bool LoadWorkbook(QString* error);
  bool LoadSharedStrings(QString* error);
  bool LoadStyles(QString* error);
  // Feeds the part through the reader, calling onToken for every token.
  bool StreamPart(const QString& part, const std::function<void(QXmlStreamReader&)>& onToken,
                  QString* error);
  // Relationships of a part: id -> (type, target resolved inside the package).
  bool ReadRelationships(const QString& part, QHash<QString, QPair<QString, QString>>* rels,
                         QString* error);

  ZipReader zip_;
  QString workbookPart_;
  QString sharedStringsPart_;
  QString stylesPart_;
  QList<SheetRef> sheets_;
  bool date1904_ = false;
  bool stringsLoaded_ = false;
  bool stylesLoaded_ = false;
  QStringList sharedStrings_;
  std::vector<bool> dateStyles_;  // by cell style index
};
