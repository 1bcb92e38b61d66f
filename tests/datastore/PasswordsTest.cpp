#include <gtest/gtest.h>

#include "datastore/Passwords.h"

TEST(Passwords, StoredHashedAndLegacyClearValuesAccepted) {
  const QString hash = Passwords::Hash("s3cret");
  EXPECT_TRUE(Passwords::IsHashed(hash));
  EXPECT_FALSE(hash.contains("s3cret"));
  EXPECT_TRUE(Passwords::Matches(hash, "s3cret"));
  EXPECT_FALSE(Passwords::Matches(hash, "S3cret"));
  EXPECT_TRUE(Passwords::Matches("legacy", "legacy"));
  EXPECT_FALSE(Passwords::Matches("legacy", "other"));
  EXPECT_EQ(Passwords::Hash(""), "");
}

TEST(Passwords, NoPasswordRule) {
  const struct {
    QString stored;
    bool none;
  } cases[] = {
      {"", true},
      {"731", true},
      {Passwords::Hash("731"), true},
      {"7310", false},
      {Passwords::Hash("abc"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Passwords::IsNoPassword(c.stored, "731"), c.none);
}
