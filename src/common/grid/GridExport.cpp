/*
 * Writes a grid to an .xlsx workbook and hands the file over for opening. Both writers go through
 * the Xlsx wrapper: WriteGridXlsx takes stored values from the model in shown order, and
 * WriteStringGridXlsx takes the item texts of a plain table widget. WriteAndOpen wraps either one,
 * choosing the path, creating the folder, and telling the user how it went. Rows have to be
 * written from top to bottom, because the workbook keeps only the current row in memory.
 */
#include "common/grid/GridExport.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>

#include "common/grid/DataGrid.h"
#include "common/ui/Desktop.h"
#include "common/ui/Prompter.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

// When set, it takes the place of ShellOpenFile; returning false means that nothing could open the
// file.
std::function<bool(const QString&)> g_handOff;

constexpr int kMaxCellText = 32767;  // the spreadsheet's limit per cell

// One workbook with one sheet; Close() reports whether the file was written.
class Xlsx {
 public:
  // If the workbook cannot be created, sheet_ stays null and Ok() is false; no other method may be
  // called then. The encoded paths are members so that the pointers given to the library stay
  // valid while the workbook is open.
  explicit Xlsx(const QString& path)
      : path_(QFile::encodeName(path)), tmp_(QFile::encodeName(QDir::tempPath())) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to disk in order: big lists stay small
    options.tmpdir = tmp_.data();
    book_ = workbook_new_opt(path_.constData(), &options);
    if (!book_) return;
    sheet_ = workbook_add_worksheet(book_, nullptr);
    title_ = workbook_add_format(book_);
    format_set_bold(title_);
    format_set_font_size(title_, 14);
    caption_ = workbook_add_format(book_);
    format_set_bold(caption_);
    format_set_bg_color(caption_, 0xE8EDF3);
    format_set_border(caption_, LXW_BORDER_THIN);
    format_set_align(caption_, LXW_ALIGN_CENTER);
  }
  ~Xlsx() {
    // Covers the ways out that never reach Close(), which sets book_ to null so that the workbook
    // is not closed twice.
    if (book_) workbook_close(book_);
  }
  bool Ok() const { return sheet_ != nullptr; }

  void Title(const QString& text) { String(0, 0, text, title_); }
  void Caption(int col, const QString& text) { String(1, col, text, caption_); }
  void ColumnWidth(int col, int pixels) {
    // The library expects widths in characters, here taken as 7 pixels each: 140 pixels give 20,
    // and 14 pixels give the minimum of 4 instead of 2.
    worksheet_set_column(sheet_, col, col, qMax(4.0, pixels / 7.0), nullptr);
  }
  void String(int row, int col, const QString& text, lxw_format* f = nullptr) {
    if (text.isEmpty()) return;
    // Cut to the limit because the library refuses a longer string, which would leave the cell
    // empty.
    const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
    worksheet_write_string(sheet_, row, col, utf8.constData(), f);
  }
  void Number(int row, int col, double v, lxw_format* f = nullptr) {
    worksheet_write_number(sheet_, row, col, v, f);
  }
  // A cell format for a column's number or date format; null for none.
  lxw_format* NumberFormat(const QString& excelFormat) {
    if (excelFormat.isEmpty()) return nullptr;
    // One format object per distinct pattern, shared by all columns that use it. The workbook owns
    // it and frees it when closed.
    auto it = formats_.find(excelFormat);
    if (it == formats_.end()) {
      lxw_format* f = workbook_add_format(book_);
      format_set_num_format(f, excelFormat.toUtf8().constData());
      it = formats_.insert(excelFormat, f);
    }
    return *it;
  }
  void FreezeTitles() { worksheet_freeze_panes(sheet_, 2, 0); }

  // The file is completed here, so this result decides whether the export worked. Closing also
  // frees the sheet and the formats, even on failure, so nothing may be written afterwards.
  bool Close(QString* error) {
    const lxw_error e = workbook_close(book_);
    book_ = nullptr;
    if (e != LXW_NO_ERROR && error) *error = QString::fromUtf8(lxw_strerror(e));
    return e == LXW_NO_ERROR;
  }

 private:
  QByteArray path_;
  QByteArray tmp_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* title_ = nullptr;
  lxw_format* caption_ = nullptr;
  QHash<QString, lxw_format*> formats_;
};

// The spreadsheet's own format for a column: dates with its letters, plain
// number patterns as they are, anything with text in it none.
QString ExcelFormat(const GridColumn& column) {
  // A date pattern yyyy-MM-dd becomes yyyy-mm-dd. Among the others, #,##0.00 passes unchanged,
  // while 0.00kg gives no format and the number is written plain.
  if (column.IsDateFormat()) {
    QString f = column.format;
    f.replace(QLatin1String("MM"), QLatin1String("mm"));
    return f;
  }
  static const QRegularExpression plain(QStringLiteral("^[0#.,]+$"));
  return plain.match(column.format).hasMatch() ? column.format : QString();
}

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

bool OpenWritten(const QString& path) { return g_handOff ? g_handOff(path) : ShellOpenFile(path); }

// A typed text that reads as a plain decimal number; leading zeros ("0012")
// and long digit strings stay text.
bool PlainNumber(const QString& text, double* value) {
  // Allows up to 15 digits before the point, few enough for a double to hold a whole number
  // exactly. "-12.50" and "0" are numbers; "+5", "1,234" and "1e3" stay text.
  static const QRegularExpression number(QStringLiteral("^-?(0|[1-9]\\d{0,14})(\\.\\d+)?$"));
  if (!number.match(text).hasMatch()) return false;
  bool ok = false;
  *value = text.toDouble(&ok);
  return ok;
}

}  // namespace

// An empty function restores opening through the shell.
void SetGridExportHandOff(std::function<bool(const QString&)> handOff) {
  g_handOff = std::move(handOff);
}

void SetGridExportOpener(std::function<void(const QString&)> opener) {
  if (!opener) return SetGridExportHandOff({});
  // The opener returns nothing, so its hand-off always counts as a success.
  SetGridExportHandOff([opener = std::move(opener)](const QString& path) {
    opener(path);
    return true;
  });
}

QString NewExportPath() {
  const QDir db(AppFolder::DbDir(Db() ? Db()->AppDir() : QString()));
  const QString stem =
      QStringLiteral("tmp") + Dates::CurrentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
  // The stamp is only exact to the second, so a further export within the same second gets the
  // suffix _1, then _2. The file is not created here.
  QString path = db.filePath(stem + QStringLiteral(".xlsx"));
  for (int i = 1; QFileInfo::exists(path); ++i)
    path = db.filePath(QStringLiteral("%1_%2.xlsx").arg(stem).arg(i));
  return path;
}

// Writes stored values instead of screen texts, so numbers and dates remain usable in formulas and
// values blanked as repeats on screen appear in full. Only lookup columns are written as their
// displayed text. The title takes row 0, the captions row 1 and the data start at row 2.
bool WriteGridXlsx(const QString& path, const QString& title, const DataGrid* grid,
                   QString* error) {
  Xlsx x(path);
  if (!x.Ok()) return Fail(error, QStringLiteral("cannot create the workbook"));
  x.Title(title);
  const QList<int> columns = grid->VisibleColumns();
  const DataGridModel* m = grid->Model();
  const GridDataset& data = m->Dataset();
  QList<lxw_format*> formats;
  for (int i = 0; i < columns.size(); ++i) {
    const GridColumn& col = grid->Column(columns[i]);
    x.Caption(i, col.caption);
    x.ColumnWidth(i, grid->ColumnWidth(columns[i]));
    // One entry per visible column, in step with the index i used for the cells below.
    formats << (col.IsLookup() ? nullptr : x.NumberFormat(ExcelFormat(col)));
  }
  x.FreezeTitles();
  for (int row = 0; row < grid->RowCount(); ++row) {
    const int xr = row + 2;
    // Shown rows are sorted and filtered, so the dataset has to be read through the source row.
    const int source = m->SourceRow(row);
    for (int i = 0; i < columns.size(); ++i) {
      const int c = columns[i];
      const GridColumn& col = grid->Column(c);
      if (col.rowNumber) {
        x.Number(xr, i, row + 1);
        continue;
      }
      const int f = m->FieldOf(c);
      if (f < 0) continue;
      const QVariant& v = data.At(source, f);
      if (col.IsLookup()) {
        x.String(xr, i, ColumnText(col, v));
      } else if (col.field.compare(QLatin1String("WorkSn"), Qt::CaseInsensitive) == 0) {
        x.String(xr, i, ValueText(v));  // a number-like text that must stay text
      } else if (v.isNull()) {
        continue;
      } else if (col.IsDateFormat()) {
        bool ok = false;
        const double day = v.toDouble(&ok);
        if (!ok)
          x.String(xr, i, ValueText(v));
        else if (Dates::IsSet(day))
          x.Number(xr, i, day, formats[i]);  // day numbers are the spreadsheet's dates
      } else if (IsNumberValue(v)) {
        x.Number(xr, i, v.toDouble(), formats[i]);
      } else {
        x.String(xr, i, ValueText(v));
      }
    }
  }
  if (!x.Close(error)) {
    // A failed close can leave a partial file behind, which must not pass for an export.
    QFile::remove(path);
    return false;
  }
  return true;
}

bool WriteStringGridXlsx(const QString& path, const QString& title, const QTableWidget* grid,
                         QString* error) {
  Xlsx x(path);
  if (!x.Ok()) return Fail(error, QStringLiteral("cannot create the workbook"));
  x.Title(title);
  // Captions take row 1 only when the header is shown; otherwise the data start there, directly
  // under the title.
  int xr = 1;
  if (!grid->horizontalHeader()->isHidden()) {
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QTableWidgetItem* h = grid->horizontalHeaderItem(c);
      x.Caption(c, h ? h->text() : QString());
      x.ColumnWidth(c, grid->columnWidth(c));
    }
    ++xr;
  }
  for (int r = 0; r < grid->rowCount(); ++r, ++xr)
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QTableWidgetItem* item = grid->item(r, c);
      if (!item) continue;
      const QVariant v = item->data(Qt::DisplayRole);
      double number = 0;
      // Items often hold numbers as typed text. Those that PlainNumber accepts become real
      // numbers, so "12.5" can be summed while "0012" keeps its zeros.
      if (IsNumberValue(v))
        x.Number(xr, c, v.toDouble());
      else if (PlainNumber(v.toString(), &number))
        x.Number(xr, c, number);
      else
        x.String(xr, c, v.toString());
    }
  if (!x.Close(error)) {
    QFile::remove(path);
    return false;
  }
  return true;
}

namespace {

// Returns the path whenever the file was written, even if no program could open it; an empty
// result means that there is no file. The writer runs only if the folder exists or could be
// created, so a folder failure is reported with the path alone.
QString WriteAndOpen(QWidget* parent, const std::function<bool(const QString&, QString*)>& write) {
  const QString path = NewExportPath();
  QString error;
  if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !write(path, &error)) {
    ShowError(
        parent,
        QStringLiteral("不能写入Excel文件：%1\n%2").arg(QDir::toNativeSeparators(path), error));
    return {};
  }
  // Said every time: without a program for .xlsx nothing else would show it.
  const QString where = QDir::toNativeSeparators(path);
  if (OpenWritten(path))
    ShowInfo(parent, QStringLiteral("已导出Excel文件：\n%1").arg(where));
  else
    ShowError(
        parent,
        QStringLiteral("已导出Excel文件：\n%1\n但没有能打开它的程序，请在该文件夹中打开或复制它。")
            .arg(where));
  return path;
}

}  // namespace

QString ExportGridToExcel(const QString& title, const DataGrid* grid) {
  QWidget* parent = grid ? grid->window() : nullptr;
  // A closed grid has no query result, so the user is told and no file is created.
  if (!grid || !grid->IsOpen()) {
    ShowInfo(parent, QStringLiteral("查询过程没有执行，没有数据库可以发送！"));
    return {};
  }
  // Capturing by reference works because WriteAndOpen calls the writer before it returns and does
  // not keep it.
  return WriteAndOpen(parent, [&](const QString& path, QString* error) {
    return WriteGridXlsx(path, title, grid, error);
  });
}

QString ExportStringGridToExcel(const QString& title, const QTableWidget* grid) {
  return WriteAndOpen(grid ? grid->window() : nullptr, [&](const QString& path, QString* error) {
    return WriteStringGridXlsx(path, title, grid, error);
  });
}
