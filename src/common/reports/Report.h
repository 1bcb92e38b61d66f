#pragma once

#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QSet>
#include <QString>

#include "common/reports/ReportData.h"

class QPagedPaintDevice;
class QWidget;

// A printed form: a layout file from DB/ of the application folder (an HTML
// template with mustache tags, see docs/reports.md) filled with the window's
// data sets and named items, then previewed, printed or written as PDF.
//
//   Report rpt;
//   if (!rpt.Load(QStringLiteral("Cust_DJ.rav"), this)) return;
//   rpt.SetDataSet(QStringLiteral("RvDataSetConnection1"),
//                  ReportDataSet::FromQuery(q, {QStringLiteral("OcrTime")}));
//   rpt.SetText(QStringLiteral("TextDX"), capitals + QStringLiteral("元"));
//   rpt.Run(this);
class Report {
 public:
  // Texts of the report's own dialogs.
  static constexpr const char* kPreviewTitle = "打印预览";
  static constexpr const char* kPrintTitle = "打印设置";

  // Loads Db()->AppDir() + "/DB/" + fileName. A missing file or a layout with
  // a template error is reported through Prompt() and gives false; the report
  // then stays empty and prints nothing.
  bool Load(const QString& fileName, QWidget* parent = nullptr);
  bool LoadFile(const QString& path, QWidget* parent = nullptr);
  bool IsLoaded() const { return !layout_.isEmpty(); }

  // The rows a connection name of the layout refers to (replaces earlier ones).
  void SetDataSet(const QString& connection, ReportDataSet data);
  // Named items. An item the layout does not use is skipped.
  void SetText(const QString& item, const QString& text);
  void SetPicture(const QString& item, const QImage& picture);
  // A data text that prints nothing although its field has a value.
  void ClearDataField(const QString& item);

  // Paper, orientation and margins named in the layout (A4 portrait, 15 mm).
  QPageLayout PageLayout() const;
  // The layout filled with the data: the HTML that is printed.
  QString Html() const;
  // Draws every page on device (a printer or PDF writer already set up);
  // false when the device cannot be painted on.
  bool Render(QPagedPaintDevice* device) const;

  bool SavePdf(const QString& path) const;
  // Print preview; its print button leads to the print dialog.
  void Run(QWidget* parent);
  // Print dialog, then the printer; false when cancelled.
  bool Print(QWidget* parent);

 private:
  QString path_;
  QString layout_;
  QMap<QString, ReportDataSet> dataSets_;
  QMap<QString, QString> texts_;
  QMap<QString, QImage> pictures_;
  QSet<QString> unbound_;
};
