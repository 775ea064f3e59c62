#pragma once
// The master side of a pty; the console opens the slave as its COM device.
#include <QString>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace fc::test {

struct Pty {
  int master = -1;
  QString slave;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
};

}  // namespace fc::test
