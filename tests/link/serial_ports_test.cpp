// Which serial devices the link box lists, on a made-up /dev.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "link/serial_ports.h"

namespace fc::test {

namespace {

// mkdtemp writes the final name over the XXXXXX, so tmpl has to be a writable array and not a
// pointer to a literal.
struct FakeDev {
  std::string root;
  FakeDev() {
    char tmpl[] = "/tmp/fc-dev-XXXXXX";
    root = ::mkdtemp(tmpl);
  }
  ~FakeDev() { (void)std::system(("rm -rf '" + root + "'").c_str()); }
  // Entries are empty regular files, so a listing that insisted on character devices would find
  // nothing here.
  void file(const std::string& name) { ::close(::open((root + "/" + name).c_str(), O_CREAT | O_WRONLY, 0600)); }
};

}  // namespace

// ttyUSB2 is expected twice, through its by-id link and under its own name. It precedes ttyUSB10
// because numbers are compared, where a text sort would reverse them.
TEST(SerialPorts, ByIdNamesFirstThenAcmAndUsbInNumberOrder) {
  FakeDev dev;
  for (const char* n : {"ttyS0", "ttyS1", "ttyUSB10", "ttyUSB2", "ttyACM0", "tty", "ttyUSB", "null", "ttyAMA0"})
    dev.file(n);
  ::mkdir((dev.root + "/serial").c_str(), 0700);
  ::mkdir((dev.root + "/serial/by-id").c_str(), 0700);
  // The target is relative to the link's own folder, so it resolves inside the made-up root.
  ASSERT_EQ(::symlink("../../ttyUSB2", (dev.root + "/serial/by-id/usb-Maker_RS485-if00-port0").c_str()), 0);
  const std::vector<std::string> want = {dev.root + "/serial/by-id/usb-Maker_RS485-if00-port0",
                                         dev.root + "/ttyACM0", dev.root + "/ttyUSB2", dev.root + "/ttyUSB10"};
  EXPECT_EQ(presentSerialDevices(dev.root), want);
}

TEST(SerialPorts, NoDevicesNoFolderNoEntries) {
  FakeDev dev;
  dev.file("ttyS0");
  EXPECT_TRUE(presentSerialDevices(dev.root).empty());
  EXPECT_TRUE(presentSerialDevices(dev.root + "/missing").empty());
}

}  // namespace fc::test
