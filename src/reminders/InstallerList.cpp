/*
 * Builds the printable row of one reminder: Row copies the list's fields by name, turns the start
 * date into text and adds the picture after Scaled has brought it to the fixed height.
 */
#include "reminders/InstallerList.h"

#include "datastore/Dates.h"

namespace InstallerList {

QImage Scaled(const QImage& picture) {
  if (picture.isNull() || picture.height() <= 0 || picture.width() <= 0) return {};
  // An 800 x 600 picture becomes 213 x 160. A very narrow one could round to a width of 0, so at
  // least one pixel is kept.
  const int width = qMax(1, qRound(picture.width() * double(kPictureHeight) / picture.height()));
  return picture.scaled(width, kPictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QVariantMap Row(const QVariantMap& listRow, const QImage& picture) {
  const double start = listRow.value(QStringLiteral("PubStart")).toDouble();
  QVariantMap row{
      {QStringLiteral("GGpID"), listRow.value(QStringLiteral("ID"))},
      {QStringLiteral("AreaClass"), listRow.value(QStringLiteral("AreaClass"))},
      {QStringLiteral("GGPCode"), listRow.value(QStringLiteral("GGPCode"))},
      {QStringLiteral("Address"), listRow.value(QStringLiteral("Address"))},
      {QStringLiteral("PubStart"), Dates::IsSet(start)
                                       ? Dates::ToDate(start).toString(QStringLiteral("yyyy-MM-dd"))
                                       : QString()},
      {QStringLiteral("PubContent"), listRow.value(QStringLiteral("PubContent"))},
  };
  const QImage scaled = Scaled(picture);
  // Without a picture the key is absent, rather than holding a null image.
  if (!scaled.isNull()) row.insert(QStringLiteral("WZImage"), scaled);
  return row;
}

}  // namespace InstallerList
