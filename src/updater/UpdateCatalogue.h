#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The signed list of what a release consists of. The updater's catalogue
// ("UpdateCnt.txt") and the start-up check's manifest share it: one entry per
// line,
//
//   <version>[<KIND>]<local name><TAB><server name><TAB><SHA-256 in hex>
//
// the version being everything before "[" (fixed-width versions such as
// "2016.03.01" read as before). Kinds: "SQL" (a script), "CLIENT" (a program
// file), "SETUP" (an installer), compared without regard to case. The file
// "<name>.sig" beside it holds the maker's Ed25519 signature of its exact
// bytes; a file is accepted only when its SHA-256 is the one its entry names,
// so each file is tied to its version by the signature.
struct CatalogueEntry {
  QString version;
  QString kind;        // upper case
  QString localName;   // a bare file name
  QString serverName;  // path below the kind's folder on the server
  QByteArray sha256;   // 64 hex digits, lower case

  // The entry without its version: the same file listed under several
  // versions is fetched and applied once.
  QString Key() const;
};

class UpdateCatalogue {
 public:
  // Verifies the signature, then reads the lines. False with the reason: a
  // bad signature, a line that is not an entry, a local name with a folder in
  // it, a server name leaving its folder, a missing checksum.
  bool Load(const QByteArray& text, const QByteArray& signatureHex, const QString& publicKeyHex,
            QString* error);

  const QList<CatalogueEntry>& Entries() const { return entries_; }

  // The entries newer than installed, each file once (its lowest line
  // counts), in the order they are applied: top to bottom. And the highest
  // version of the whole catalogue.
  struct Selection {
    QList<CatalogueEntry> entries;
    QString newVersion;
  };
  Selection Select(const QString& installed) const;

 private:
  QList<CatalogueEntry> entries_;
};

// SHA-256 of data, 64 lower-case hex digits.
QByteArray Sha256Hex(const QByteArray& data);
