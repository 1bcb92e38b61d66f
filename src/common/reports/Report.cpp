/*
 * Merges an HTML template with rows, texts and pictures, and paints the result page by page on a
 * printer, a PDF or a preview. Loading checks the template and keeps its text; the setters only
 * collect data. Nothing is merged until output is asked for, so each rendering uses the data held
 * at that moment. Rendering passes through Fill (template to HTML and pictures), BuildDocument
 * (HTML to a text document measured at 96 dpi) and Paginate (page size and scale), and then
 * paints. A layout must be loaded first: while it is empty, the output methods return without
 * drawing.
 */
#include "common/reports/Report.h"

#include <kainjow/mustache.hpp>

#include <QAbstractTextDocumentLayout>
#include <QChildEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <memory>

#include "common/reports/PrintPreview.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace mu = kainjow::mustache;

namespace {

// Layouts are measured in CSS pixels (96 per inch) whatever the screen, so a
// form lays out the same on every machine and scales exactly to the printer.
constexpr double kLayoutDpi = 96.0;
constexpr double kFooterHeight = 22.0;  // layout pixels kept for the page number

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

QString Tr(const char* text) { return QString::fromUtf8(text); }

// Escapes for HTML and keeps line breaks typed into multi-line fields.
std::string EscapeKeepingLines(const std::string& s) {
  // Escaping has to come first; run after the replacement, it would turn the inserted break tags
  // into visible text.
  std::string out = mu::html_escape<std::string>(s);
  std::string::size_type at = 0;
  while ((at = out.find('\n', at)) != std::string::npos) {
    out.replace(at, 1, "<br/>");
    // Continues behind the five characters just written: a newline at 3 becomes positions 3 to 7,
    // and the search resumes at 8.
    at += 5;
  }
  return out;
}

// Fills one rendering: turns values into template data and collects the
// pictures that the document is to show.
class Filler {
 public:
  QMap<QString, QImage> pictures;  // resource name -> picture

  // Stores the image under a generated name and hands that name to the template, which uses it as
  // an image source. Entries are never removed, so size + 1 is unique: "picture:1", "picture:2"
  // and so on. A null image gives false, so a template section that tests it is skipped.
  mu::data Picture(const QImage& image) {
    if (image.isNull()) return mu::data(false);
    const QString name = QStringLiteral("picture:%1").arg(pictures.size() + 1);
    pictures.insert(name, image);
    return mu::data(Utf8(name));
  }

  // Null values become false, so sections can test for a missing value. Zero is not missing: a
  // double 0 prints as "0.00", and 12.5 as "12.50". Integers take the default branch and get no
  // decimals, and a date with time loses its time.
  mu::data Value(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return mu::data(false);
    switch (v.typeId()) {
      case QMetaType::QDate:
        return Text(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
      case QMetaType::QDateTime:
        return Text(v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
      case QMetaType::Double:
      case QMetaType::Float:
        return Text(QString::number(v.toDouble(), 'f', 2));
      case QMetaType::Bool:
        return mu::data(v.toBool());
      case QMetaType::QImage:
        return Picture(v.value<QImage>());
      case QMetaType::QPixmap:
        return Picture(v.value<QPixmap>().toImage());
      case QMetaType::QByteArray:
        // Bytes are taken as an encoded image file, not as text; bytes that cannot be decoded give
        // a null image and so false.
        return Picture(QImage::fromData(v.toByteArray()));
      default:
        return Text(v.toString());
    }
  }

  static mu::data Text(const QString& s) {
    return s.isEmpty() ? mu::data(false) : mu::data(Utf8(s));
  }

  // Builds the object behind one connection name: "Rows" to loop over, "Count", and the first
  // row's fields directly on the connection, so that a form showing a single record needs no loop.
  // Field names are first gathered over all rows, because rows may hold different fields and blank
  // ones hold none.
  mu::data Connection(const ReportDataSet& set) {
    QStringList fields;
    for (const QVariantMap& row : set.rows)
      for (auto it = row.begin(); it != row.end(); ++it)
        if (!fields.contains(it.key())) fields << it.key();

    mu::data connection{mu::data::type::object};
    mu::data rows{mu::data::type::list};
    for (int i = 0; i < set.rows.size(); ++i) {
      const QVariantMap& row = set.rows[i];
      // Every row names every field, so a blank row never shows a value of an
      // enclosing context.
      mu::data item{mu::data::type::object};
      for (const QString& f : fields) {
        // Converted once and used in both places, so a picture in the first row is registered
        // under a single name.
        const mu::data value = Value(row.value(f));
        item.set(Utf8(f), value);
        if (i == 0) connection.set(Utf8(f), value);
      }
      // Blank padding rows are numbered too: three data rows padded to five run from 1 to 5, while
      // Count stays "3".
      item.set("RowNo", mu::data(std::to_string(i + 1)));
      item.set("IsBlank", mu::data(row.isEmpty()));
      rows.push_back(item);
    }
    connection.set("Rows", rows);
    connection.set("Count", mu::data(std::to_string(set.DataRowCount())));
    return connection;
  }
};

// Makes pictures whose <img> gives both width and height fit inside that box,
// keeping their proportions.
void FitPictures(QTextDocument& doc, const QMap<QString, QImage>& pictures) {
  struct Change {
    int position;
    int length;
    QTextImageFormat format;
  };
  // Changes are collected first and applied afterwards, because setting a format while walking the
  // blocks could invalidate the fragment iterator. The stored positions stay right, since a format
  // change moves no characters.
  QList<Change> changes;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.charFormat().isImageFormat()) continue;
      QTextImageFormat img = f.charFormat().toImageFormat();
      const QImage picture = pictures.value(img.name());
      // Only pictures supplied by the filler are found here; images loaded from files beside the
      // layout keep the size their tag gives.
      if (picture.isNull() || img.width() <= 0 || img.height() <= 0) continue;
      // A 400 x 200 picture in a 100 x 100 box becomes 100 x 50. Smaller pictures are enlarged to
      // the box in the same way.
      const QSizeF fitted =
          QSizeF(picture.size()).scaled(QSizeF(img.width(), img.height()), Qt::KeepAspectRatio);
      img.setWidth(fitted.width());
      img.setHeight(fitted.height());
      changes << Change{f.position(), f.length(), img};
    }
  }
  for (const Change& c : changes) {
    QTextCursor cursor(&doc);
    cursor.setPosition(c.position);
    cursor.setPosition(c.position + c.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(c.format);
  }
}

// Latin letters and digits from a Latin font: Qt's PDF text map of the CJK
// font loses them, so a PDF could not be searched for a bill number.
QFont ReportFont(double points) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
  font.setPointSizeF(points);
  return font;
}

// A one-pixel image that exists only to report 96 dpi (96 / 0.0254, rounded to 3780 dots per
// metre). It is static because documents keep the pointer while they are laid out and drawn.
QPaintDevice* LayoutDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return &device;
}

// Sets the page size of doc for device; returns the scale from layout pixels to
// device pixels.
QPointF Paginate(QTextDocument& doc, QPagedPaintDevice* device) {
  // At 300 dpi the scale is 3.125, so a printable area of 2500 x 3125 device pixels gives 800 x
  // 1000 layout pixels, and 978 high after the footer strip. The strip is taken off for single
  // pages too, since the page count is known only once the size is set.
  const QPointF scale(device->logicalDpiX() / kLayoutDpi, device->logicalDpiY() / kLayoutDpi);
  doc.setPageSize(
      QSizeF(device->width() / scale.x(), device->height() / scale.y() - kFooterHeight));
  return scale;
}

}  // namespace

bool Report::Load(const QString& fileName, QWidget* parent) {
  const QString appDir = Db() ? Db()->AppDir() : QString();
  return LoadFile(QDir(appDir).filePath(QStringLiteral("DB/") + fileName), parent);
}

bool Report::LoadFile(const QString& path, QWidget* parent) {
  path_ = path;
  // Cleared before any check, so that after a failed load the report counts as not loaded instead
  // of printing the previous form. Data already set is kept.
  layout_.clear();
  const QString shown = QDir::toNativeSeparators(path);
  if (!QFileInfo(path).isFile()) {
    ShowWarning(parent, Tr("找不到报表格式文件：%1\n请确认程序安装完整。").arg(shown));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowWarning(parent, Tr("无法读取报表格式文件：%1").arg(shown));
    return false;
  }
  const QString text = QString::fromUtf8(file.readAll());
  // Parsed here only to find errors while a message can still be shown; Fill parses the kept text
  // again for each rendering.
  const mu::mustache tmpl(Utf8(text));
  if (!tmpl.is_valid()) {
    ShowWarning(
        parent,
        Tr("报表格式文件有错误：%1\n%2").arg(shown, QString::fromStdString(tmpl.error_message())));
    return false;
  }
  layout_ = text;
  return true;
}

void Report::SetDataSet(const QString& connection, ReportDataSet data) {
  dataSets_.insert(connection, std::move(data));
}

void Report::SetText(const QString& item, const QString& text) { texts_.insert(item, text); }

void Report::SetPicture(const QString& item, const QImage& picture) {
  pictures_.insert(item, picture);
}

// Only notes the name. Fill offers it as true under "Unbound", and the layout has to test it
// there; the data set itself is not changed.
void Report::ClearDataField(const QString& item) { unbound_.insert(item); }

QPageLayout Report::PageLayout() const {
  // Expects name before content, both in double quotes. A missing tag gives an empty string, which
  // leaves the defaults below in force.
  auto meta = [this](const char* name) {
    const QRegularExpression re(
        QStringLiteral(R"re(<meta\s+name\s*=\s*"%1"\s+content\s*=\s*"([^"]*)")re")
            .arg(QLatin1String(name)),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(layout_).captured(1).trimmed();
  };
  QPageSize size(QPageSize::A4);
  const QString sizeName = meta("page-size");
  const QPageSize::PageSizeId ids[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                       QPageSize::Letter};
  // An unknown or missing size name matches nothing and leaves A4.
  for (QPageSize::PageSizeId id : ids)
    if (sizeName.compare(QPageSize::key(id), Qt::CaseInsensitive) == 0) size = QPageSize(id);

  const auto orientation =
      meta("orientation").compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
          ? QPageLayout::Landscape
          : QPageLayout::Portrait;
  // CSS order: one value for all sides, or top right bottom left.
  QMarginsF margins(15, 15, 15, 15);
  const QStringList parts =
      meta("margins").split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // Parts that are not numbers, or are negative, are dropped before counting. Any count other than
  // one or four, such as "10mm 20mm", keeps 15 mm on all sides.
  QList<double> mm;
  for (const QString& p : parts) {
    bool ok = false;
    const double v = QString(p).remove(QLatin1String("mm")).toDouble(&ok);
    if (ok && v >= 0) mm << v;
  }
  if (mm.size() == 1) margins = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
  // QMarginsF takes left, top, right, bottom, so "10 20 30 40" becomes left 40, top 10, right 20,
  // bottom 30.
  if (mm.size() == 4) margins = QMarginsF(mm[3], mm[0], mm[1], mm[2]);
  return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
}

namespace {

struct Filled {
  QString html;
  QMap<QString, QImage> pictures;
};

// Uses a new Filler each time, so picture names restart at "picture:1". The HTML and the pictures
// belong together: the names in one are the keys of the other.
Filled Fill(const QString& layout, const QMap<QString, ReportDataSet>& dataSets,
            const QMap<QString, QString>& texts, const QMap<QString, QImage>& pictures,
            const QSet<QString>& unbound) {
  Filler filler;
  mu::data data{mu::data::type::object};
  data.set("PrintDate", Filler::Text(Dates::CurrentDate().toString(QStringLiteral("yyyy-MM-dd"))));
  mu::data unboundItems{mu::data::type::object};
  for (const QString& item : unbound) unboundItems.set(Utf8(item), mu::data(true));
  data.set("Unbound", unboundItems);
  for (auto it = dataSets.begin(); it != dataSets.end(); ++it)
    data.set(Utf8(it.key()), filler.Connection(it.value()));
  for (auto it = texts.begin(); it != texts.end(); ++it)
    data.set(Utf8(it.key()), Filler::Text(it.value()));
  for (auto it = pictures.begin(); it != pictures.end(); ++it)
    data.set(Utf8(it.key()), filler.Picture(it.value()));

  mu::mustache tmpl(Utf8(layout));
  tmpl.set_custom_escape(EscapeKeepingLines);
  const std::string html = tmpl.render(data);
  return {QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())), filler.pictures};
}

}  // namespace

QString Report::Html() const {
  if (!IsLoaded()) return {};
  return Fill(layout_, dataSets_, texts_, pictures_, unbound_).html;
}

namespace {

// Order matters: paint device, font, base address and pictures are set before the HTML, so that
// its layout finds them. FitPictures comes last, because it works on the parsed image fragments.
// The base address ends in a slash, since otherwise the folder's own name would be dropped when
// resolving a relative path.
std::unique_ptr<QTextDocument> BuildDocument(const Filled& filled, const QString& layoutPath) {
  auto doc = std::make_unique<QTextDocument>();
  doc->documentLayout()->setPaintDevice(LayoutDevice());
  doc->setDocumentMargin(0);
  doc->setDefaultFont(ReportFont(10.5));
  // Relative picture paths in a layout (a company logo) are files beside it.
  doc->setBaseUrl(QUrl::fromLocalFile(QFileInfo(layoutPath).absolutePath() + QLatin1Char('/')));
  for (auto it = filled.pictures.begin(); it != filled.pictures.end(); ++it)
    doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
  doc->setHtml(filled.html);
  FitPictures(*doc, filled.pictures);
  return doc;
}

}  // namespace

// The document is one tall strip, and each page shows a window of it. With pages 978 high, the
// second covers 978 to 1956, moved up by 978 before drawing.
bool Report::Render(QPagedPaintDevice* device) const {
  if (!IsLoaded()) return false;
  auto doc = BuildDocument(Fill(layout_, dataSets_, texts_, pictures_, unbound_), path_);
  const QPointF scale = Paginate(*doc, device);
  const QSizeF page = doc->pageSize();
  const int pages = doc->pageCount();

  QPainter painter;
  if (!painter.begin(device)) return false;
  for (int i = 0; i < pages; ++i) {
    // Beginning to paint already opens the first page, so a new one is needed only from the second
    // on.
    if (i > 0) device->newPage();
    const QRectF view(0, i * page.height(), page.width(), page.height());
    // Saved and restored around the body, because the footer needs unscaled coordinates and lies
    // outside the clip set here.
    painter.save();
    // Scaling comes before the shift, so that the shift is measured in layout pixels.
    painter.scale(scale.x(), scale.y());
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Default text would otherwise take its colour from the application's palette, which can be
    // light on a dark desktop.
    context.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(&painter, context);
    painter.restore();
    if (pages > 1) {
      // Drawn in device pixels: a point size then means the same on every device.
      painter.setFont(ReportFont(8));
      painter.setPen(Qt::black);
      painter.drawText(
          QRectF(0, page.height() * scale.y(), device->width(), kFooterHeight * scale.y()),
          Qt::AlignCenter, Tr("第 %1 页，共 %2 页").arg(i + 1).arg(pages));
    }
  }
  return painter.end();
}

bool Report::SavePdf(const QString& path) const {
  if (!IsLoaded()) return false;
  QPdfWriter writer(path);
  // Resolution and page layout must be set before Render, which derives its scale and page size
  // from the writer.
  writer.setResolution(300);
  writer.setPageLayout(PageLayout());
  writer.setTitle(QFileInfo(path_).completeBaseName());
  writer.setCreator(QStringLiteral("Korvan"));
  return Render(&writer);
}

void Report::Run(QWidget* parent) {
  if (!IsLoaded()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(PageLayout());
  printer.setDocName(QFileInfo(path_).completeBaseName());
  // The preview calls Render anew whenever it needs pages, for example after a change of paper.
  // The call blocks until the dialog closes, so the local printer outlives its use.
  ShowPrintPreview(
      &printer, parent, [this](QPrinter* p) { Render(p); },
      [this](QPrintPreviewDialog* dialog) {
        if (auto* bar = dialog->findChild<QToolBar*>()) {
          bar->addSeparator();
          bar->addAction(Tr("输出PDF"), dialog, [this, dialog] {
            const QString proposed = QFileInfo(path_).completeBaseName() + QStringLiteral(".pdf");
            const QString file =
                Prompt().SaveFile(dialog, Tr("输出PDF文件"), proposed, Tr("PDF文件(*.pdf)|*.pdf"),
                                  QStringLiteral("pdf"));
            // The PDF uses the paper and margins named in the layout, not those changed in the
            // preview. An empty file name writes nothing and shows no message.
            if (!file.isEmpty() && !SavePdf(file))
              ShowError(dialog, Tr("无法写入文件：%1").arg(QDir::toNativeSeparators(file)));
          });
        }
      });
}

bool Report::Print(QWidget* parent) {
  if (!IsLoaded()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(PageLayout());
  printer.setDocName(QFileInfo(path_).completeBaseName());
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(Tr(kPrintTitle));
  if (dialog.exec() != QDialog::Accepted) return false;
  // Pages are broken only now, as the dialog may have changed the paper. A painting failure also
  // gives false, just like cancelling.
  return Render(&printer);
}
