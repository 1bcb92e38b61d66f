/*
 * Reads .xlsx workbooks out of their ZIP package. Opening follows the package's relationships to
 * the workbook part and takes from it the sheets, the date system and the places of the shared
 * strings and styles. Reading a sheet first loads those two tables, once per workbook, then turns
 * the sheet's XML tokens into typed cells and hands the rows to SetSheetRows. All XML passes
 * through StreamPart, which parses chunks as they are unpacked and gives each token to a callback;
 * the callbacks therefore keep their place in captured variables.
 */
#include "import/XlsxWorkbook.h"

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Keeps the trailing slash so that a relative target can simply be appended: "xl/workbook.xml"
// gives "xl/", a part at the root gives an empty string.
QString PartFolder(const QString& part) {
  const int slash = part.lastIndexOf(u'/');
  return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash lastIndexOf returns -1, so
// the folder comes out empty and the name whole.
QString RelationshipsOf(const QString& part) {
  const int slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
         QStringLiteral(".rels");
}

// A relationship target as a path inside the package; empty when it leaves it.
QString ResolveTarget(const QString& sourcePart, const QString& target) {
  // A leading slash counts from the package root, anything else from the folder of the part that
  // holds the relationship.
  QString path = target.startsWith(u'/') ? target.mid(1) : PartFolder(sourcePart) + target;
  path = QDir::cleanPath(path);
  // cleanPath has already folded the inner "..", so one still in front climbs above the root: from
  // "xl/", "../a.xml" becomes "a.xml" and passes, "../../a.xml" becomes "../a.xml" and is refused.
  if (path.startsWith(QLatin1String("../")) || path == QLatin1String("..") || path.isEmpty())
    return {};
  return path;
}

// "AB12" -> 27 (zero-based column); -1 when the reference has no letters.
int ColumnOfReference(QStringView ref) {
  // Base 26 with digits 1 to 26 rather than 0 to 25: "AB" is 1 * 26 + 2 = 28, less one for the
  // zero-based result.
  int column = 0;
  int letters = 0;
  for (const QChar c : ref) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
      column = column * 26 + (u - u'A' + 1);
    else if (u >= u'a' && u <= u'z')
      column = column * 26 + (u - u'a' + 1);
    else
      break;
    // Three letters keep the number small, but "ZZZ" still gives 18277, beyond kMaxColumns, so the
    // caller has to check the limit itself.
    if (++letters > 3) return -1;
  }
  return letters ? column - 1 : -1;
}

bool IsBuiltInDateFormat(int id) {
  // 14-22 dates and times; 27-36 and 50-58 the East Asian date formats;
  // 45-47 minutes and seconds.
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

// Takes out all parts of the format that are shown literally or only steer the display, then looks
// for a date or time letter in what is left.
bool IsDateFormatCode(QString code) {
  // Without these removals the "d" of [Red] or of a quoted "days" would turn a plain number format
  // into a date. They also come before the split at ';', so that a quoted semicolon does not end
  // the section.
  static const QRegularExpression quoted(QStringLiteral(R"("[^"]*")"));
  static const QRegularExpression bracketed(QStringLiteral(R"(\[[^\]]*\])"));
  static const QRegularExpression escaped(QStringLiteral(R"(\\.|_.|\*.)"));
  code.remove(quoted).remove(bracketed).remove(escaped);
  code.remove(QStringLiteral("General"), Qt::CaseInsensitive);
  // Only the section for positive numbers decides.
  code = code.section(u';', 0, 0);
  for (const QChar c : code) {
    switch (c.toLower().unicode()) {
      case u'd':
      case u'm':
      case u'y':
      case u'h':
      case u's':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

// The constructor is private, hence new instead of make_unique. A book that fails to load is
// destroyed here, so callers get either a loaded workbook or null.
std::unique_ptr<Workbook> XlsxWorkbook::Open(const QString& path, QString* error) {
  std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook);
  if (!book->Load(path, error)) return nullptr;
  return book;
}

// Same order as sheets_, so a name's position is the index ReadSheet expects.
QStringList XlsxWorkbook::SheetNames() const {
  QStringList names;
  for (const SheetRef& s : sheets_) names << s.name;
  return names;
}

bool XlsxWorkbook::Load(const QString& path, QString* error) {
  if (!zip_.Open(path, SpreadsheetLimits::kMaxArchiveEntries, error)) return false;
  QHash<QString, QPair<QString, QString>> rootRels;
  // The empty part name stands for the package itself.
  if (!ReadRelationships(QString(), &rootRels, error)) return false;
  // Only the end of the type is compared, because the strict and the transitional form of the
  // format put different prefixes before it.
  for (const auto& rel : std::as_const(rootRels))
    if (rel.first.endsWith(QLatin1String("/officeDocument"))) workbookPart_ = rel.second;
  if (workbookPart_.isEmpty()) {
    *error = QStringLiteral("不是Excel工作簿：缺少工作簿部分");
    return false;
  }
  return LoadWorkbook(error);
}

// Push parsing: zip_.Read delivers the part in chunks, each is added to the reader, and pump
// drains the tokens it completes. The text of one element may come as several Characters tokens,
// so callbacks must append it, not assign it.
bool XlsxWorkbook::StreamPart(const QString& part,
                              const std::function<void(QXmlStreamReader&)>& onToken,
                              QString* error) {
  const int index = zip_.Find(part);
  if (index < 0) {
    *error = QStringLiteral("工作簿缺少部分：") + part;
    return false;
  }
  QXmlStreamReader xml;
  QString failure;
  auto pump = [&]() {
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.hasError()) {
        // While chunks are still coming this error only means that the current one is used up; the
        // reader resumes after the next addData. Any other error ends the part.
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) return true;
        failure = xml.errorString();
        return false;
      }
      // Workbook parts never declare a document type; one that does is refused
      // rather than have its entities expanded.
      if (xml.tokenType() == QXmlStreamReader::DTD) {
        failure = QStringLiteral("含有文档类型定义");
        return false;
      }
      onToken(xml);
    }
    return true;
  };
  const bool read = zip_.Read(
      index, SpreadsheetLimits::kMaxPartBytes,
      [&](const char* data, qint64 n) {
        xml.addData(QByteArray(data, static_cast<int>(n)));
        return pump();
      },
      error);
  // After the last chunk a premature end is real: the part is cut short. When the unpacking itself
  // failed, its own message in *error is kept.
  if (read && failure.isEmpty() && xml.hasError()) failure = xml.errorString();
  // A parser failure replaces whatever zip_.Read reported, since it is the cause of the stop.
  if (!failure.isEmpty()) {
    *error = part + QStringLiteral("：") + failure;
    return false;
  }
  return read;
}

bool XlsxWorkbook::ReadRelationships(const QString& part,
                                     QHash<QString, QPair<QString, QString>>* rels,
                                     QString* error) {
  const QString relsPart = part.isEmpty() ? QStringLiteral("_rels/.rels") : RelationshipsOf(part);
  if (zip_.Find(relsPart) < 0) {
    // Only the package itself must say where its workbook is.
    if (part.isEmpty()) *error = QStringLiteral("不是Excel工作簿：缺少") + relsPart;
    // A part without relationships is normal and leaves rels empty.
    return !part.isEmpty();
  }
  return StreamPart(
      relsPart,
      [&](QXmlStreamReader& xml) {
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) return;
        const auto a = xml.attributes();
        // External targets lie outside the package and can't be read as parts.
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) return;
        const QString target = ResolveTarget(part, a.value(QLatin1String("Target")).toString());
        if (!target.isEmpty())
          rels->insert(a.value(QLatin1String("Id")).toString(),
                       {a.value(QLatin1String("Type")).toString(), target});
      },
      error);
}

// Relationships come first, because the workbook part names its sheets only by relationship id.
bool XlsxWorkbook::LoadWorkbook(QString* error) {
  QHash<QString, QPair<QString, QString>> rels;
  if (!ReadRelationships(workbookPart_, &rels, error)) return false;
  for (const auto& rel : std::as_const(rels)) {
    // Both parts are optional; an empty path makes the matching loader succeed with an empty
    // table.
    if (rel.first.endsWith(QLatin1String("/sharedStrings"))) sharedStringsPart_ = rel.second;
    if (rel.first.endsWith(QLatin1String("/styles"))) stylesPart_ = rel.second;
  }
  // The callback can't stop the parse, so it raises a flag that is checked afterwards.
  bool tooMany = false;
  const bool ok = StreamPart(
      workbookPart_,
      [&](QXmlStreamReader& xml) {
        if (!xml.isStartElement()) return;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
          const auto v = a.value(QLatin1String("date1904"));
          // A missing attribute leaves the 1900 system.
          date1904_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
          // The relationship id is the "id" attribute with a namespace prefix. The prefix itself
          // may vary from file to file, so it only has to be there.
          QString id;
          for (const auto& attr : a)
            if (attr.name() == QLatin1String("id") && !attr.prefix().isEmpty())
              id = attr.value().toString();
          // An unknown id gives an empty pair, which fails the type test below and skips the sheet
          // too.
          const auto rel = rels.value(id);
          // Chart sheets and dialogs hold no cells.
          if (!rel.first.endsWith(QLatin1String("/worksheet"))) return;
          if (sheets_.size() >= SpreadsheetLimits::kMaxSheets) {
            tooMany = true;
            return;
          }
          sheets_ << SheetRef{a.value(QLatin1String("name")).toString(), rel.second};
        }
      },
      error);
  if (!ok) return false;
  if (tooMany) {
    *error = QStringLiteral("工作表过多");
    return false;
  }
  return true;
}

// Runs at the first ReadSheet and keeps the table for later sheets, so listing the sheet names
// alone never pays for it.
bool XlsxWorkbook::LoadSharedStrings(QString* error) {
  if (stringsLoaded_) return true;
  stringsLoaded_ = true;
  if (sharedStringsPart_.isEmpty()) return true;
  // An item with mixed formatting is split into several <t> runs; they are joined here until
  // </si>.
  QString current;
  bool inItem = false, inText = false;
  int phonetic = 0;  // reading hints (<rPh>) are not part of the text
  return StreamPart(
      sharedStringsPart_,
      [&](QXmlStreamReader& xml) {
        switch (xml.tokenType()) {
          case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("si")) {
              inItem = true;
              current.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
              ++phonetic;
            } else if (xml.name() == QLatin1String("t")) {
              inText = inItem && phonetic == 0;
            }
            break;
          case QXmlStreamReader::Characters:
            if (inText) current += xml.text();
            break;
          case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("t")) {
              inText = false;
            } else if (xml.name() == QLatin1String("rPh")) {
              --phonetic;
            } else if (xml.name() == QLatin1String("si")) {
              // Empty items are added as well: cells refer to strings by position, and a gap would
              // shift all that follow.
              sharedStrings_ << current;
              inItem = false;
            }
            break;
          default:
            break;
        }
      },
      error);
}

bool XlsxWorkbook::LoadStyles(QString* error) {
  if (stylesLoaded_) return true;
  stylesLoaded_ = true;
  if (stylesPart_.isEmpty()) return true;
  // The format places custom number formats before cellXfs, so this map is filled by the time the
  // styles are read.
  QHash<int, bool> customIsDate;
  bool inCellXfs = false;
  return StreamPart(
      stylesPart_,
      [&](QXmlStreamReader& xml) {
        if (xml.isStartElement()) {
          const auto a = xml.attributes();
          if (xml.name() == QLatin1String("numFmt")) {
            customIsDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                IsDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
          } else if (xml.name() == QLatin1String("cellXfs")) {
            // cellStyleXfs holds <xf> elements too, but a cell's style index counts only those
            // inside cellXfs.
            inCellXfs = true;
          } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            // A format defined in the workbook wins over the built-in meaning of its id. One entry
            // is added per <xf>, date or not, to keep the positions aligned.
            dateStyles_.push_back(customIsDate.contains(id) ? customIsDate.value(id)
                                                            : IsBuiltInDateFormat(id));
          }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
          inCellXfs = false;
        }
      },
      error);
}

bool XlsxWorkbook::ReadSheet(int index, SheetData* sheet, QString* error) {
  if (index < 0 || index >= sheets_.size()) {
    *error = QStringLiteral("没有这个工作表");
    return false;
  }
  // finishCell needs both tables. They load before *sheet is reset, so a failure here leaves the
  // caller's data as it was.
  if (!LoadSharedStrings(error) || !LoadStyles(error)) return false;
  *sheet = SheetData();
  sheet->name = sheets_[index].name;
  sheet->date1904 = date1904_;

  std::vector<std::vector<SheetCell>> rows;
  std::vector<SheetCell> row;
  int rowNumber = 0;  // 1-based, as the sheet numbers its rows
  int column = -1;
  // State of the cell being read, set at <c> and used by finishCell at </c>, when its value is
  // complete.
  QString type, value;
  int style = 0;
  bool inValue = false, inInline = false, inText = false;
  int phonetic = 0;
  QString limitError;

  auto finishCell = [&] {
    SheetCell cell;
    const QString v = value;
    if (type == QLatin1String("s")) {
      // The value is a position in the shared strings: "3" is the fourth one. A position outside
      // the table leaves the cell empty.
      bool ok = false;
      const int i = v.trimmed().toInt(&ok);
      if (ok && i >= 0 && i < sharedStrings_.size()) cell = SheetCell::Of(sharedStrings_[i]);
    } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
      if (!v.isEmpty()) cell = SheetCell::Of(v);
    } else if (type == QLatin1String("b")) {
      cell.kind = SheetCell::Kind::Boolean;
      cell.number = v.trimmed() == QLatin1String("1") ? 1 : 0;
    } else if (type == QLatin1String("e")) {
      cell.kind = SheetCell::Kind::Error;
      cell.text = v;
    } else if (type == QLatin1String("d")) {
      double day = 0;
      // Text that is no date leaves the cell empty.
      if (ParseDateText(v, &day)) cell = SheetCell::OfDate(day);
    } else if (!v.trimmed().isEmpty()) {
      // Cells without a type, or with one not named above, are taken as numbers; what doesn't
      // parse is kept as text. A date style turns 45413 into 2024-05-01 in the 1900 system.
      bool ok = false;
      const double number = QStringView(v).trimmed().toDouble(&ok);
      if (!ok)
        cell = SheetCell::Of(v);
      else if (style >= 0 && static_cast<size_t>(style) < dateStyles_.size() &&
               dateStyles_[static_cast<size_t>(style)])
        cell = SheetCell::OfDate(SerialToDayNumber(number, date1904_));
      else
        cell = SheetCell::OfNumber(number);
    }
    // Empty cells are dropped before the row grows, so formatting alone doesn't widen the sheet.
    if (cell.kind == SheetCell::Kind::Empty) return;
    // A file may leave out empty cells: if C is the first one present, the row grows to three
    // cells and A and B stay empty.
    if (static_cast<size_t>(column) >= row.size()) row.resize(static_cast<size_t>(column) + 1);
    row[static_cast<size_t>(column)] = std::move(cell);
  };

  const bool ok = StreamPart(
      sheets_[index].part,
      [&](QXmlStreamReader& xml) {
        // Once a limit is passed the rest of the part is skipped, so nothing grows any further.
        if (!limitError.isEmpty()) return;
        switch (xml.tokenType()) {
          case QXmlStreamReader::StartElement: {
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
              bool numbered = false;
              const int r = xml.attributes().value(QLatin1String("r")).toInt(&numbered);
              // Row numbers only go up. After row 5, r="9" gives 9, while r="3" or no number gives
              // 6, so no earlier row is overwritten.
              rowNumber = numbered && r > rowNumber ? r : rowNumber + 1;
              if (rowNumber > SpreadsheetLimits::kMaxRows)
                limitError = QStringLiteral("行数超过%1").arg(SpreadsheetLimits::kMaxRows);
              row.clear();
              column = -1;
            } else if (name == QLatin1String("c")) {
              const auto a = xml.attributes();
              const int c = ColumnOfReference(a.value(QLatin1String("r")));
              // A cell without a usable reference follows the one before it; the first in a row
              // gets column 0.
              column = c >= 0 ? c : column + 1;
              if (column >= SpreadsheetLimits::kMaxColumns)
                limitError = QStringLiteral("列数超过%1").arg(SpreadsheetLimits::kMaxColumns);
              type = a.value(QLatin1String("t")).toString();
              style = a.value(QLatin1String("s")).toInt();
              value.clear();
            } else if (name == QLatin1String("v")) {
              inValue = true;
            } else if (name == QLatin1String("is")) {
              inInline = true;
            } else if (name == QLatin1String("rPh")) {
              ++phonetic;
            } else if (name == QLatin1String("t")) {
              // Inline text counts only inside <is> and outside reading hints; finishCell sees it
              // in the same value as <v>.
              inText = inInline && phonetic == 0;
            }
            break;
          }
          case QXmlStreamReader::Characters:
            if (inValue || inText) value += xml.text();
            break;
          case QXmlStreamReader::EndElement: {
            const auto name = xml.name();
            if (name == QLatin1String("v")) {
              inValue = false;
            } else if (name == QLatin1String("t")) {
              inText = false;
            } else if (name == QLatin1String("rPh")) {
              --phonetic;
            } else if (name == QLatin1String("is")) {
              inInline = false;
            } else if (name == QLatin1String("c")) {
              if (column >= 0) finishCell();
            } else if (name == QLatin1String("row")) {
              // Rows the file skips become empty ones, so that a row's place stays its sheet
              // number less one: rows 1 and 4 give four entries. SetSheetRows counts on row 1
              // coming first.
              if (static_cast<size_t>(rowNumber) > rows.size())
                rows.resize(static_cast<size_t>(rowNumber));
              rows[static_cast<size_t>(rowNumber) - 1] = std::move(row);
              row = {};
            }
            break;
          }
          default:
            break;
        }
      },
      error);
  // A stream failure has already put its reason in *error, so it is tested before the limit.
  if (!ok) return false;
  if (!limitError.isEmpty()) {
    *error = limitError;
    return false;
  }

  SetSheetRows(std::move(rows), sheet);
  return true;
}
