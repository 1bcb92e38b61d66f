#pragma once

#include <QString>

// The PostgreSQL server the "-pg" run of a test program works on
// (KORVAN_TEST_POSTGRES, set from --postgres=FILE by TestMain): every
// TempAppFolder then keeps its company in a schema of its own there.
namespace TestServer {

inline QString Url() { return qEnvironmentVariable("KORVAN_TEST_POSTGRES"); }
inline bool Used() { return !Url().isEmpty(); }

}  // namespace TestServer
