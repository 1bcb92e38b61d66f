#pragma once

#include <QByteArray>
#include <QString>

// Downloaded updates run only when they carry the maker's Ed25519 signature.
// A signature travels as a ".sig" file beside the signed file: 128 hex digits.
namespace UpdateSignature {

bool Verify(const QByteArray& data, const QByteArray& signatureHex, const QString& publicKeyHex);

// A file name from a catalogue or a service: no folders, no "..", not empty.
bool IsSafeFileName(const QString& name);

struct KeyPair {
  QString publicKeyHex;
  QByteArray secretKey;  // raw, 64 bytes
};
// For the maker's release tooling and for tests.
KeyPair GenerateKeyPair();
QByteArray Sign(const QByteArray& data, const QByteArray& secretKey);  // hex

}  // namespace UpdateSignature
