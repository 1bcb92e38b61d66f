/*
 * Turns the signed catalogue text into entries and picks the ones an installation still needs.
 * Load verifies the signature over the raw bytes before it reads a single line, and leaves
 * entries_ empty whenever it fails. Select works on what Load stored and changes nothing.
 */
#include "updater/UpdateCatalogue.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "updater/UpdateSignature.h"
#include "updater/Version.h"

QString CatalogueEntry::Key() const {
  return kind + u'|' + localName + u'|' + serverName + u'|' + QString::fromLatin1(sha256);
}

QByteArray Sha256Hex(const QByteArray& data) {
  return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

namespace {

// A path below the server folder: segments of plain names.
bool IsSafeServerPath(const QString& path) {
  // split keeps empty segments, so "a//b" and "a/" fail on the empty name just as "a/../b" fails
  // on its dots.
  if (path.isEmpty() || path.startsWith(u'/')) return false;
  for (const QString& segment : path.split(u'/'))
    if (!UpdateSignature::IsSafeFileName(segment)) return false;
  return true;
}

}  // namespace

bool UpdateCatalogue::Load(const QByteArray& text, const QByteArray& signatureHex,
                           const QString& publicKeyHex, QString* error) {
  entries_.clear();
  if (publicKeyHex.trimmed().isEmpty()) {
    *error = QStringLiteral("没有设置升级签名公钥（Update/PublicKey），不能验证更新文件");
    return false;
  }
  if (!UpdateSignature::Verify(text, signatureHex, publicKeyHex)) {
    *error = QStringLiteral("更新目录文件的签名无效");
    return false;
  }
  // "2016.03.01[sql]a.sql", TAB, "db/a.sql", TAB and 64 hex digits give version 2016.03.01, kind
  // SQL, local name a.sql and server name db/a.sql.
  static const QRegularExpression line(
      QStringLiteral(R"(^([^\[]+)\[([A-Za-z]+)\]([^\t]+)\t([^\t]+)\t([0-9A-Fa-f]{64})\s*$)"));
  QString content = QString::fromUtf8(text);
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
  for (QString raw : content.split(u'\n')) {
    if (raw.endsWith(u'\r')) raw.chop(1);
    if (raw.trimmed().isEmpty()) continue;
    const auto m = line.match(raw);
    if (!m.hasMatch()) {
      *error = QStringLiteral("更新目录中有无法识别的行：") + raw.left(80);
      entries_.clear();
      return false;
    }
    CatalogueEntry e{m.captured(1).trimmed(), m.captured(2).toUpper(), m.captured(3).trimmed(),
                     m.captured(4).trimmed(), m.captured(5).toLower().toLatin1()};
    if (!UpdateSignature::IsSafeFileName(e.localName) || !IsSafeServerPath(e.serverName)) {
      *error = QStringLiteral("更新目录中含有不安全的文件名：") + raw.left(80);
      entries_.clear();
      return false;
    }
    entries_ << e;
  }
  return true;
}

UpdateCatalogue::Selection UpdateCatalogue::Select(const QString& installed) const {
  Selection s;
  s.newVersion = installed;
  QStringList keys;
  // Bottom to top, so the first copy met of a repeated file is its lowest line. With 1.0
  // installed, the lines A 1.1, B 1.1, A 1.2 are collected as A 1.2, B 1.1 and reversed below to
  // B, A.
  for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i) {
    const CatalogueEntry& e = entries_[i];
    if (IsNewerVersion(e.version, installed) && !keys.contains(e.Key())) {
      keys << e.Key();
      s.entries << e;
    }
    // Tested for repeated files too: a line skipped as a duplicate can still raise the version.
    if (IsNewerVersion(e.version, s.newVersion)) s.newVersion = e.version;
  }
  std::reverse(s.entries.begin(), s.entries.end());
  return s;
}
