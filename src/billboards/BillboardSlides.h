#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;

// One page of the dynamic display, as texts and picture files.
struct SlidePage {
  enum class Kind { Before, Board, After };
  Kind kind = Kind::Before;
  int billboardId = 0;
  QString title;  // the address, "已到开头" or "已到末尾"
  QString code;
  QList<QPair<QString, QString>> lines;  // "媒体位置：" and its value, ...
  QString leftHint, rightHint;           // shown where a picture is missing
  QStringList pictures;  // the real-scene photo, the location map, then every picture
  QString footer;        // how many further pictures there are
  bool readFailed = false;
};

// The widget-free half of the dynamic display: the pages of a list of
// billboards (page 1 is the first board; 0 and below come before, above the
// count after), and the names of captured pictures.
class BillboardSlides {
 public:
  BillboardSlides(Database& db, QList<int> ids) : db_(db), ids_(std::move(ids)) {}

  int Count() const { return static_cast<int>(ids_.size()); }
  SlidePage Page(int number) const;

  // "天", "月", "年" by the stored unit; blank for any other value.
  static QString UnitText(int unit);
  // "yyyyMMddhhmmss.jpg" in folder, with "_2", "_3", ... before the extension
  // when that name is taken, so that pages captured within one second never
  // overwrite each other.
  static QString CaptureFileName(const QString& folder, const QDateTime& at);

 private:
  Database& db_;
  QList<int> ids_;
};
