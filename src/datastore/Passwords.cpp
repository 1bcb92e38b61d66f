/*
 * Turns a login password into an Argon2 hash string with libsodium, and checks typed text against
 * such a string or a clear value, told apart by the "$argon2" prefix.
 */
#include "datastore/Passwords.h"

#include <sodium.h>

namespace Passwords {
namespace {

bool SodiumReady() {
  // The static runs sodium_init once; it returns 1 when the library was already initialised, hence
  // the test for 0 or more.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

QString Hash(const QString& plain) {
  if (plain.isEmpty() || !SodiumReady()) return {};
  const QByteArray utf8 = plain.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(out);
}

bool IsHashed(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool Matches(const QString& stored, const QString& typed) {
  if (!IsHashed(stored)) return stored == typed;
  if (!SodiumReady()) return false;
  const QByteArray hash = stored.toLatin1();
  const QByteArray utf8 = typed.toUtf8();
  // The hash string carries its own salt and cost settings, so hashes made with other limits still
  // verify.
  return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                  static_cast<unsigned long long>(utf8.size())) == 0;
}

bool IsNoPassword(const QString& stored, const QString& factoryDefault) {
  return stored.isEmpty() || Matches(stored, factoryDefault);
}

}  // namespace Passwords
