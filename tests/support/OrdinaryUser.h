#pragma once

#include <QString>

// While one lives, the test process runs as a user whom file permissions bind:
// run as root, whom they do not bind, it becomes "nobody" (the real ID too, so
// that access() agrees; the saved ID lets it return). Otherwise it changes
// nothing.
class OrdinaryUser {
 public:
  OrdinaryUser();
  ~OrdinaryUser();
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;
  bool Ok() const { return ok_; }

  // Lets any user read and write everything under dir (dir included), so that
  // a test can then take the rights away from one file or folder.
  static void OpenToEveryone(const QString& dir);

 private:
  bool switched_ = false;
  bool ok_ = true;
};
