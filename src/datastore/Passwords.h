#pragma once

#include <QString>

// The login password is a secret: it is stored as a salted hash. Rows written by
// earlier versions may still hold the password in the clear; those are accepted
// until the password is next changed.
namespace Passwords {

QString Hash(const QString& plain);  // empty plain text stays empty: no password
bool IsHashed(const QString& stored);
// True when typed is the password that stored represents.
bool Matches(const QString& stored, const QString& typed);
// Empty, or equal to the factory default, means nobody is asked for a password.
bool IsNoPassword(const QString& stored, const QString& factoryDefault);

}  // namespace Passwords
