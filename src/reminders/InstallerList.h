#pragma once

#include <QImage>
#include <QVariantMap>

// The printed list the installers take out ("打印" of the up-picture
// reminders, layout ML.RAV): one row per board with its picture. Everything
// stays in memory; nothing is written to the database or the disk.
namespace InstallerList {

constexpr int kPictureHeight = 160;

// The picture scaled to kPictureHeight pixels high, its proportions kept. A
// picture that could not be read, or has no height or width, gives a null
// image (the row prints without one).
QImage Scaled(const QImage& picture);

// The layout's row for a row of the reminder list: GGpID, AreaClass,
// GGPCode, Address, PubStart (yyyy-MM-dd text), PubContent and WZImage.
QVariantMap Row(const QVariantMap& listRow, const QImage& picture);

}  // namespace InstallerList
