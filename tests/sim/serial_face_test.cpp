// The serial face on a pseudo terminal: framing by count, echo, resync.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "sim/controller.h"
#include "sim/serial_face.h"
#include "sim_wire.h"

using fc::sim::Controller;
using fc::sim::SerialFace;
using simtest::Bytes;
using simtest::frame;

namespace {

class Port {
 public:
  explicit Port(const std::string& path) {
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (m_fd >= 0 && ::tcgetattr(m_fd, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(m_fd, TCSANOW, &t);
    }
  }
  ~Port() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool ok() const { return m_fd >= 0; }
  void send(const Bytes& b) const { ASSERT_EQ(::write(m_fd, b.data(), b.size()), ssize_t(b.size())); }
  Bytes read(size_t want, int idleMs = 500) const { return simtest::readFor(m_fd, want, idleMs); }

 private:
  int m_fd = -1;
};

class SimSerialFace : public testing::Test {
 protected:
  Controller c;
  SerialFace face{c};
};

TEST_F(SimSerialFace, WithoutEchoOnlyTheReplyComesBack) {
  ASSERT_TRUE(face.start(false));
  Port p(face.slavePath());
  ASSERT_TRUE(p.ok());
  const Bytes req = frame(0x03, 4, {0x05, 0xFB, 0x00});
  p.send(req);
  EXPECT_EQ(p.read(6), (Bytes{0x12, 0x34, 0x03, 0x21, 0x08, 0x12 ^ 0x34 ^ 0x03 ^ 0x21 ^ 0x08}));
  // Another controller's frame is skipped whole, and the next one is answered.
  p.send(frame(0x07, 4, {0x05, 0xFB, 0x00}));
  p.send(frame(0x03, 1));
  EXPECT_EQ(p.read(2), (Bytes{0x00, 0x00}));
}

TEST_F(SimSerialFace, WithEchoTheAddressComesBackAtOnceThenTheRestThenTheReply) {
  ASSERT_TRUE(face.start(true));
  Port p(face.slavePath());
  const Bytes req = frame(0x03, 1);
  // The console probes for the echoed address before it sends the rest.
  p.send({req[0]});
  EXPECT_EQ(p.read(1), Bytes{0x03});
  p.send(Bytes(req.begin() + 1, req.end()));
  EXPECT_EQ(p.read(3 + 2), (Bytes{req[1], req[2], req[3], 0x00, 0x00}));
}

TEST_F(SimSerialFace, SilenceDropsAPartialFrame) {
  face.setResyncMs(50);
  ASSERT_TRUE(face.start(false));
  Port p(face.slavePath());
  p.send({0x03, 0x05, 0x04});  // half a read request
  // Nothing can come of it; the face gives up after its silence.
  EXPECT_TRUE(p.read(1, 200).empty());
  p.send(frame(0x03, 1));
  EXPECT_EQ(p.read(2), (Bytes{0x00, 0x00}));
}

}  // namespace

namespace {

// The line's settings as a sender leaves them for the next bytes.
void setParity(const std::string& path, bool mark) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  t.c_cflag |= PARENB | CMSPAR;
  if (mark) {
    t.c_cflag |= PARODD;
  } else {
    t.c_cflag &= ~tcflag_t(PARODD);
  }
  ::tcsetattr(fd, TCSANOW, &t);  // a pty refuses a change that changes nothing
  ::close(fd);
}

}  // namespace

TEST_F(SimSerialFace, NineBitAnswersOnlyAFrameWhoseAddressCameWithMark) {
  ASSERT_TRUE(face.start(true, true));
  Port p(face.slavePath());
  ASSERT_TRUE(p.ok());
  const Bytes req = frame(0x03, 1);
  struct Case { bool addressMark, restMark, answered; };
  for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
    setParity(face.slavePath(), c.addressMark);
    p.send({req[0]});
    ASSERT_EQ(p.read(1), Bytes{req[0]}) << "the echo shows the face has taken the byte";
    setParity(face.slavePath(), c.restMark);
    p.send(Bytes(req.begin() + 1, req.end()));
    const Bytes back = p.read(req.size() - 1 + 2, 300);
    EXPECT_EQ(back.size(), c.answered ? req.size() + 1 : req.size() - 1)
        << c.addressMark << c.restMark;
  }
}
