/*
 * Signs and verifies bytes with libsodium's detached Ed25519 signatures. Signatures and public
 * keys travel as hex, the secret key as raw bytes. Each function that calls the library's signing
 * code goes through Ready first and answers a failure with false or an empty result.
 */
#include "updater/UpdateSignature.h"

#include <sodium.h>

namespace UpdateSignature {
namespace {

// sodium_init returns 0 the first time, 1 when already done and -1 on failure; the static runs it
// once.
bool Ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

bool Verify(const QByteArray& data, const QByteArray& signatureHex, const QString& publicKeyHex) {
  if (!Ready()) return false;
  const QByteArray sig = QByteArray::fromHex(signatureHex.trimmed());
  const QByteArray key = QByteArray::fromHex(publicKeyHex.trimmed().toLatin1());
  // libsodium reads fixed lengths (64 and 32 bytes) without knowing the buffers' sizes, and
  // fromHex skips invalid characters, so the decoded sizes must be checked.
  if (sig.size() != crypto_sign_BYTES || key.size() != crypto_sign_PUBLICKEYBYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                     reinterpret_cast<const unsigned char*>(data.constData()),
                                     static_cast<unsigned long long>(data.size()),
                                     reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

// The test for ".." is a plain search, so "a..b" is refused too.
bool IsSafeFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return false;
  return true;
}

KeyPair GenerateKeyPair() {
  KeyPair kp;
  if (!Ready()) return kp;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  kp.publicKeyHex = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(pk), sizeof pk).toHex());
  kp.secretKey = QByteArray(reinterpret_cast<char*>(sk), sizeof sk);
  // Wipes the stack copy only; the caller's copy in kp stays.
  sodium_memzero(sk, sizeof sk);
  return kp;
}

QByteArray Sign(const QByteArray& data, const QByteArray& secretKey) {
  if (!Ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<unsigned long long>(data.size()),
                       reinterpret_cast<const unsigned char*>(secretKey.constData()));
  return QByteArray(reinterpret_cast<char*>(sig), sizeof sig).toHex();
}

}  // namespace UpdateSignature
