#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "link/serial_line.h"
#include "link/serial_transport.h"
#include "link/transaction.h"

namespace fc {
namespace {

// A pty pair: the line under test opens the slave, the test plays the far end on the master.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    slavePath = ::ptsname(master);
    // Raw on the master side too, so bytes cross unchanged.
    termios tio{};
    ASSERT_EQ(::tcgetattr(master, &tio), 0);
    ::cfmakeraw(&tio);
    ASSERT_EQ(::tcsetattr(master, TCSANOW, &tio), 0);
  }
  void TearDown() override {
    if (master >= 0) ::close(master);
  }

  std::optional<uint8_t> masterRead(int timeoutMs) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    uint8_t b = 0;
    if (::read(master, &b, 1) != 1) return std::nullopt;
    return b;
  }

  // A status read of device 05 at controller 10 against a controller without
  // echo on the master side, which answers 42 once the request is whole.
  bool statusExchange(ConsoleState& state, LinkState& link) {
    std::thread far([this] {
      std::vector<uint8_t> req;
      while (req.size() < 5) {
        const auto b = masterRead(5000);
        if (!b) return;
        req.push_back(*b);
      }
      const uint8_t reply[] = {0x42, 0x42};
      (void)!::write(master, reply, 2);
    });
    link.name = "1";
    link.open = true;
    link.address = 0x10;
    serial.setSpeed("19200");
    link.transport = &serial;
    Transaction tx(state, link);
    state.currentCommand = 33;
    state.payload = "05";
    const bool ok = tx.run();
    far.join();
    return ok;
  }

  // Bytes the master wrote reach the slave a moment later; wait until they all have.
  void waitUntilAllArrived() {
    pollfd p{line.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  static double threadCpuMs() {
    rusage ru{};
    ::getrusage(RUSAGE_THREAD, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
  }

  int master = -1;
  std::string slavePath;
  PosixSerialLine line;
  SerialTransport serial{line};
};

TEST_F(Pty, BytesCrossBothWays) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(19200, Parity::Mark));
  for (uint8_t b : {0x00, 0x0A, 0x0D, 0x11, 0x13, 0x7F, 0xFF}) {  // bytes a cooked tty would eat
    ASSERT_TRUE(line.writeByte(b));
    EXPECT_EQ(masterRead(1000), b);
    ASSERT_EQ(::write(master, &b, 1), 1);
    EXPECT_EQ(line.readByte(1000), b);
  }
  EXPECT_TRUE(line.drain());
}

TEST_F(Pty, ParitySettingsApplied) {
  ASSERT_TRUE(line.open(slavePath));
  termios tio{};
  for (int speed : {9600, 19200, 38400, 57600, 115200}) {
    ASSERT_TRUE(line.configure(speed, Parity::Mark)) << speed;
    ASSERT_EQ(::tcgetattr(line.fd(), &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_lflag & ICANON, 0u);
    EXPECT_EQ(tio.c_lflag & ECHO, 0u);
  }
  ASSERT_TRUE(line.setParity(Parity::Space));
  ASSERT_EQ(::tcgetattr(line.fd(), &tio), 0);
  EXPECT_EQ(tio.c_cflag & PARODD, 0u);
  ASSERT_TRUE(line.setParity(Parity::Mark));
  ASSERT_EQ(::tcgetattr(line.fd(), &tio), 0);
  EXPECT_NE(tio.c_cflag & PARODD, 0u);
  // A pty keeps the parity kind but drops PARENB itself: it has no parity bit.
  EXPECT_NE(tio.c_cflag & CMSPAR, 0u);
  EXPECT_EQ(cfgetospeed(&tio), B115200);
}

// A pty keeps CMSPAR and PARODD but never PARENB, so asking again for the
// parity it already shows changes nothing it keeps; that must still succeed.
TEST_F(Pty, SettingsAlreadyThereAreNoFailure) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  EXPECT_TRUE(line.configure(9600, Parity::Mark));
  EXPECT_TRUE(line.setParity(Parity::Mark));
  ASSERT_TRUE(line.setParity(Parity::Space));
  EXPECT_TRUE(line.setParity(Parity::Space));
  EXPECT_TRUE(line.configure(9600, Parity::Space));
  ASSERT_TRUE(line.configure(19200, Parity::Mark));
  // A line opened afresh on a pty left in the wanted state.
  line.close();
  ASSERT_TRUE(line.open(slavePath));
  EXPECT_TRUE(line.configure(19200, Parity::Mark));
  termios tio{};
  ASSERT_EQ(::tcgetattr(line.fd(), &tio), 0);
  EXPECT_NE(tio.c_cflag & PARODD, 0u);
  EXPECT_EQ(cfgetospeed(&tio), B19200);
  // A real change after the skipped ones still gets through.
  ASSERT_TRUE(line.setParity(Parity::Space));
  ASSERT_EQ(::tcgetattr(line.fd(), &tio), 0);
  EXPECT_EQ(tio.c_cflag & PARODD, 0u);
}

// An exchange that stopped before the switch to SPACE leaves the line in
// MARK; the next one must not report a bad speed.
TEST_F(Pty, ExchangeAfterOneLeftInMarkPasses) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(19200, Parity::Mark));
  ConsoleState state;
  LinkState link;
  EXPECT_TRUE(statusExchange(state, link));
  EXPECT_EQ(link.status, "O.Key");
}

TEST_F(Pty, QueuedBytesSurviveParityChange) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  ASSERT_TRUE(line.writeByte(0x10));
  ASSERT_TRUE(line.setParity(Parity::Space));
  ASSERT_TRUE(line.writeByte(0x05));
  EXPECT_EQ(masterRead(1000), 0x10);
  EXPECT_EQ(masterRead(1000), 0x05);
}

TEST_F(Pty, UnknownSpeedIsRefused) {
  ASSERT_TRUE(line.open(slavePath));
  EXPECT_FALSE(line.configure(12345, Parity::Mark));
  EXPECT_FALSE(line.configure(0, Parity::Mark));
  EXPECT_TRUE(line.configure(9600, Parity::Mark));
}

TEST_F(Pty, ReadTimesOutWithoutByte) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  EXPECT_EQ(line.readByte(30), std::nullopt);
  EXPECT_EQ(line.readByte(0), std::nullopt);
}

// A missing byte is missing only once its whole timeout has passed, also
// after earlier waits that ran out or were cut short by a byte.
TEST_F(Pty, ReadNeverGivesUpBeforeItsTimeout) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  auto waited = [this](int timeoutMs) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto b = line.readByte(timeoutMs);
    EXPECT_EQ(b, std::nullopt);
    return std::chrono::steady_clock::now() - t0;
  };
  using std::chrono::milliseconds;
  EXPECT_GE(waited(20), milliseconds(20));
  EXPECT_GE(waited(40), milliseconds(40)) << "after a wait that ran out";
  std::thread far([this] {
    std::this_thread::sleep_for(milliseconds(10));
    const uint8_t b = 1;
    (void)!::write(master, &b, 1);
  });
  EXPECT_EQ(line.readByte(1000), 1);
  far.join();
  EXPECT_GE(waited(40), milliseconds(40)) << "after a wait that a byte ended";
}

TEST_F(Pty, ReadWaitsForALateByte) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  // The far end answers only after it has seen our byte, so the read has to wait for it.
  std::thread far([this] {
    if (const auto b = masterRead(5000)) {
      const uint8_t reply = static_cast<uint8_t>(*b + 1);
      (void)!::write(master, &reply, 1);
    }
  });
  ASSERT_TRUE(line.writeByte(0x41));
  EXPECT_EQ(line.readByte(5000), 0x42);
  far.join();
}

TEST_F(Pty, TransactionOverPty) {
  ASSERT_TRUE(line.open(slavePath));
  ConsoleState state;
  LinkState link;
  EXPECT_TRUE(statusExchange(state, link));
  EXPECT_EQ(link.status, "O.Key");
  EXPECT_EQ(state.replyBuffer[0], 0x42);
}

TEST_F(Pty, PurgeDropsWaitingInput) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  const uint8_t junk[] = {1, 2, 3};
  ASSERT_EQ(::write(master, junk, 3), 3);
  waitUntilAllArrived();
  ASSERT_EQ(line.readByte(1000), 1);  // 2 and 3 came with it and wait in the line
  line.purge();
  EXPECT_EQ(line.readByte(20), std::nullopt);
  // Only what comes after the purge.
  const uint8_t next = 4;
  ASSERT_EQ(::write(master, &next, 1), 1);
  EXPECT_EQ(line.readByte(1000), 4);
}

TEST_F(Pty, BytesThatCameTogetherAreHandedOutOneByOne) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  const uint8_t reply[] = {7, 8, 9};
  ASSERT_EQ(::write(master, reply, 3), 3);
  waitUntilAllArrived();
  EXPECT_EQ(line.readByte(1000), 7);
  EXPECT_EQ(line.readByte(0), 8);  // already there: no wait needed
  EXPECT_EQ(line.readByte(0), 9);
  EXPECT_EQ(line.readByte(20), std::nullopt);  // the next byte is missing, not a repeat
  const uint8_t late = 10;
  ASSERT_EQ(::write(master, &late, 1), 1);
  EXPECT_EQ(line.readByte(1000), 10);
}

// More than the pty takes at once: the first write is partial and the rest
// follows as the far end reads.
TEST_F(Pty, LongWriteContinuesAfterAPartialOne) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  std::vector<uint8_t> out(64 * 1024);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 7 + i / 251);
  std::vector<uint8_t> in;
  std::thread far([&] {
    uint8_t buf[4096];
    while (in.size() < out.size()) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return;
      in.insert(in.end(), buf, buf + n);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a slow reader
    }
  });
  EXPECT_EQ(line.writeBytes(out.data(), out.size()), out.size());
  far.join();
  EXPECT_EQ(in, out);
}

TEST_F(Pty, StalledWriteStopsAndTellsHowFarItGot) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  std::vector<uint8_t> out(64 * 1024, 0x55);
  const size_t written = line.writeBytes(out.data(), out.size());  // nobody reads
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, out.size());
  EXPECT_FALSE(line.lost());
  size_t arrived = 0;
  uint8_t buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) break;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    arrived += static_cast<size_t>(n);
  }
  EXPECT_EQ(arrived, written);
}

TEST_F(Pty, FarEndClosedReadsAsNoByteWithoutSpinning) {
  ASSERT_TRUE(line.open(slavePath));
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  ::close(master);
  master = -1;
  // A spinning read would burn about the whole second of CPU.
  const double before = threadCpuMs();
  EXPECT_EQ(line.readByte(1000), std::nullopt);
  EXPECT_EQ(line.readByte(1000), std::nullopt);
  EXPECT_LT(threadCpuMs() - before, 200.0);
}

TEST_F(Pty, RefusedSpeedIsNoHangUp) {
  ASSERT_TRUE(line.open(slavePath));
  EXPECT_FALSE(line.configure(12345, Parity::Mark));
  EXPECT_FALSE(line.lost());
}

TEST_F(Pty, FarEndClosedMarksTheLineLostWhateverComesNext) {
  const std::pair<const char*, std::function<void(PosixSerialLine&)>> ops[] = {
      {"read", [](PosixSerialLine& l) { (void)l.readByte(1000); }},
      {"write", [](PosixSerialLine& l) { (void)l.writeByte(0x10); }},
      {"configure", [](PosixSerialLine& l) { (void)l.configure(9600, Parity::Mark); }},
  };
  for (const auto& [name, op] : ops) {
    TearDown();
    SetUp();
    ASSERT_TRUE(line.open(slavePath)) << name;
    ::close(master);
    master = -1;
    op(line);
    EXPECT_TRUE(line.lost()) << name;
    line.close();
    EXPECT_FALSE(line.lost()) << "closing forgets the hang-up";
  }
}

TEST_F(Pty, TransactionOnAVanishedDeviceReportsThePortClosed) {
  ASSERT_TRUE(line.open(slavePath));
  ConsoleState state;
  LinkState link;
  link.name = "1";
  link.open = true;
  link.address = 0x10;
  serial.setSpeed("9600");
  link.transport = &serial;
  int lostCalls = 0;
  link.onSerialLost = [&] { ++lostCalls; };
  Transaction tx(state, link);
  ::close(master);
  master = -1;
  for (int i = 0; i < 2; ++i) {
    state.currentCommand = 4;
    state.payload = "100000";
    EXPECT_FALSE(tx.run());
    EXPECT_EQ(link.status, "Порт закрыт") << "exchange " << i;
    EXPECT_FALSE(link.open);
    EXPECT_EQ(serial.line(), nullptr);
  }
  EXPECT_EQ(lostCalls, 1);
}

TEST_F(Pty, OpenIsExclusive) {
  ASSERT_TRUE(line.open(slavePath));
  PosixSerialLine second;
  EXPECT_FALSE(second.open(slavePath));
  line.close();
  EXPECT_FALSE(line.isOpen());
  EXPECT_TRUE(second.open(slavePath));
}

TEST(PosixSerialLine, MissingOrNonTerminalPathFails) {
  PosixSerialLine line;
  EXPECT_FALSE(line.open("/dev/does-not-exist-fc"));
  EXPECT_FALSE(line.open("/dev/null"));
  EXPECT_FALSE(line.isOpen());
  EXPECT_FALSE(line.configure(9600, Parity::Mark));
  EXPECT_FALSE(line.writeByte(1));
  EXPECT_EQ(line.readByte(10), std::nullopt);
}

TEST(OpenFailureHint, SaysTheSystemsReasonAndForPermissionTheOwningGroup) {
  struct Case {
    int err;
    const char* group;
    bool namesGroup;
  };
  const Case cases[] = {{ENOENT, "", false},       {EBUSY, "dialout", false},
                        {EACCES, "dialout", true}, {EACCES, "", false},
                        {ENOTTY, "", false}};
  for (const auto& c : cases) {
    const std::string hint = openFailureHint("/dev/ttyUSB0", c.err, c.group);
    const std::string reason = std::string("/dev/ttyUSB0: ") + std::strerror(c.err);
    EXPECT_EQ(hint.substr(0, reason.size()), reason) << hint;
    EXPECT_EQ(hint.find("группу") != std::string::npos, c.namesGroup) << hint;
    if (c.namesGroup) {
      EXPECT_NE(hint.find("\"dialout\""), std::string::npos) << hint;
    }
  }
}

TEST(OpenFailureHint, RealOpensKeepTheirReason) {
  PosixSerialLine line;
  EXPECT_FALSE(line.open("/dev/no-such-serial-device"));
  EXPECT_EQ(line.openError(),
            std::string("/dev/no-such-serial-device: ") + std::strerror(ENOENT));
  char plain[] = "/tmp/serial-hint-XXXXXX";
  const int fd = ::mkstemp(plain);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_FALSE(line.open(plain)) << "a plain file is no serial line";
  EXPECT_EQ(line.openError(), std::string(plain) + ": " + std::strerror(ENOTTY));

  // A device the user may not open: root is let through everywhere, so the
  // open is made by a child that gave root up.
  ASSERT_EQ(::chmod(plain, 0), 0);
  struct stat st{};
  ASSERT_EQ(::stat(plain, &st), 0);
  const group* g = ::getgrgid(st.st_gid);
  const std::string groupName = g ? g->gr_name : std::to_string(st.st_gid);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    PosixSerialLine l;
    const bool opened = l.open(plain);
    const std::string& e = l.openError();
    (void)!::write(fds[1], e.data(), e.size());
    ::_exit(opened ? 1 : 0);
  }
  ::close(fds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
  ::close(fds[0]);
  int wst = 0;
  ::waitpid(child, &wst, 0);
  ::unlink(plain);
  ASSERT_TRUE(WIFEXITED(wst) && WEXITSTATUS(wst) == 0) << got;
  EXPECT_EQ(got, openFailureHint(plain, EACCES, groupName));
  EXPECT_NE(got.find("\"" + groupName + "\""), std::string::npos) << got;
}

}  // namespace
}  // namespace fc
