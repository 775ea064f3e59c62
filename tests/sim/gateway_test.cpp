// The TCP gateway face: stream parsing, the n + 10 prefix, doubling, faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "sim/controller.h"
#include "sim/gateway.h"
#include "sim/gateway_stream.h"
#include "sim_wire.h"

using fc::sim::Controller;
using fc::sim::Faults;
using fc::sim::Gateway;
using fc::sim::GatewayEvent;
using fc::sim::GatewayStream;
using fc::sim::Memory;
using simtest::Bytes;
using simtest::frame;
using simtest::gatewayFrame;

namespace {

const Bytes kOkOk = {'O', 'K', '\r', 'O', 'K', '\r'};

TEST(SimGatewayStream, UndoublesPayloadAndTakesAddressLengthCommandAsTheyCome) {
  GatewayStream s;
  // Address 0xFF and a payload 0xFF: only the payload is doubled.
  const Bytes logical = frame(0xFF, 7, {0xFF, 0x00, 0x00, 0x10});
  auto ev = s.feed(gatewayFrame(logical));
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, GatewayEvent::ParityAck);
  EXPECT_EQ(ev[1].kind, GatewayEvent::ParityAck);
  EXPECT_EQ(ev[2].kind, GatewayEvent::Frame);
  EXPECT_EQ(ev[2].frame, logical);
}

TEST(SimGatewayStream, FrameSplitAcrossReadsAndAPartialFrameDroppedByTheNextEscape) {
  GatewayStream s;
  Bytes ff = frame(0x03, 4, {0x01, 0xFF, 0x00});
  const Bytes g = gatewayFrame(ff);
  size_t frames = 0;
  for (uint8_t b : g) {
    for (const auto& e : s.feed(&b, 1)) frames += e.kind == GatewayEvent::Frame;
  }
  EXPECT_EQ(frames, 1u);
  // Half a frame, then a whole one: only the whole one comes out.
  Bytes stream(g.begin(), g.begin() + 18);
  const Bytes second = frame(0x03, 1);
  const Bytes g2 = gatewayFrame(second);
  stream.insert(stream.end(), g2.begin(), g2.end());
  std::vector<Bytes> got;
  for (const auto& e : s.feed(stream)) {
    if (e.kind == GatewayEvent::Frame) got.push_back(e.frame);
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], second);
}

class SimGateway : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gw.start(0)); }
  // Sends one request and reads what comes back; the wait ends at `want`
  // stream bytes or at half a second of silence.
  Bytes exchange(simtest::TcpClient& cl, const Bytes& logical, size_t want) {
    EXPECT_TRUE(cl.send(gatewayFrame(logical)));
    return simtest::readFor(cl.fd(), want, 500);
  }
  Controller c;
  Gateway gw{c};
};

TEST_F(SimGateway, EepromReadWithFfBytesIsDoubledBehindThePrefix) {
  c.write(Memory::Eeprom, 0x0000, {0xFF, 0x01, 0xFF, 0xFF, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                   0x08, 0x09, 0x0A, 0x0B, 0x0C, 0xFF});
  simtest::TcpClient cl(gw.port());
  ASSERT_TRUE(cl.ok());
  const Bytes req = frame(0x03, 4, {0x10, 0x00, 0x00});
  // n = 3: prefix of 13, then 16 data bytes and the checksum.
  const Bytes raw = exchange(cl, req, 30 + 4);  // four data bytes are 0xFF
  const Bytes got = simtest::undouble(raw);
  ASSERT_EQ(got.size(), 3u + 10 + 17);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 6), kOkOk);
  EXPECT_EQ(Bytes(got.begin() + 6, got.begin() + 13), req);  // the line echo
  EXPECT_EQ(Bytes(got.begin() + 13, got.end() - 1), c.read(Memory::Eeprom, 0, 16));
  EXPECT_EQ(simtest::xorAll(Bytes(got.begin() + 13, got.end())), 0);
  // Every 0xFF the gateway sent was doubled.
  EXPECT_EQ(raw.size(), got.size() + size_t(std::count(got.begin(), got.end(), 0xFF)));
}

TEST_F(SimGateway, SilentControllerGivesThePrefixOnly) {
  simtest::TcpClient cl(gw.port());
  const Bytes req = frame(0x07, 1);  // another address
  const Bytes got = simtest::undouble(exchange(cl, req, 10));
  EXPECT_TRUE(simtest::readFor(cl.fd(), 1, 50).empty());
  Bytes want = kOkOk;
  want.insert(want.end(), req.begin(), req.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(c.requests().back(), req);
}

struct FaultCase {
  const char* name;
  Faults faults;
  size_t replyBytes;  // what arrives behind the prefix
  bool replyIntact;
  bool closes;
};

TEST_F(SimGateway, EachFaultShowsOnTheWire) {
  const Bytes req = frame(0x03, 4, {0x08, 0x00, 0x00});  // 8 data bytes + checksum
  const Bytes good = *c.handle(req);
  auto f = [](auto set) {
    Faults x;
    x.count = 1;
    set(x);
    return x;
  };
  const FaultCase cases[] = {
      {"noReply", f([](Faults& x) { x.noReply = true; }), 0, false, false},
      {"short", f([](Faults& x) { x.shortReply = 3; }), 6, false, false},
      {"garbage", f([](Faults& x) { x.garbage = true; }), 9, false, false},
      {"badChecksum", f([](Faults& x) { x.badChecksum = true; }), 9, false, false},
      {"slow", f([](Faults& x) { x.slowByteMs = 5; }), 9, true, false},
      {"disconnect", f([](Faults& x) { x.disconnectMidReply = true; }), 4, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    simtest::TcpClient cl(gw.port());
    c.setFaults(k.faults);
    const Bytes got = simtest::undouble(exchange(cl, req, 13 + k.replyBytes));
    ASSERT_EQ(got.size(), 13 + k.replyBytes);
    EXPECT_TRUE(simtest::readFor(cl.fd(), 1, 50).empty());
    const Bytes reply(got.begin() + 13, got.end());
    EXPECT_EQ(reply == good, k.replyIntact);
    if (k.replyBytes == good.size() && !k.replyIntact) {
      EXPECT_NE(simtest::xorAll(reply), 0);
    }
    EXPECT_EQ(simtest::peerClosed(cl.fd(), k.closes ? 1000 : 50), k.closes);
  }
}

TEST_F(SimGateway, SlowBytesStretchTheReplyButAllArrive) {
  Faults x;
  x.slowByteMs = 20;
  c.setFaults(x);
  simtest::TcpClient cl(gw.port());
  const auto t0 = std::chrono::steady_clock::now();
  const Bytes got = simtest::undouble(exchange(cl, frame(0x03, 1), 6 + 4 + 2));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(got.size(), 12u);
  EXPECT_GE(ms, 6 * 20);  // echo and reply came one paced byte at a time
}

TEST_F(SimGateway, ANewClientReplacesTheOld) {
  simtest::TcpClient first(gw.port());
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(exchange(first, frame(0x03, 1), 12).size(), 12u);
  simtest::TcpClient second(gw.port());
  EXPECT_TRUE(simtest::peerClosed(first.fd(), 1000));
  EXPECT_EQ(exchange(second, frame(0x03, 1), 12).size(), 12u);
}

}  // namespace

namespace {

// Sends requests for large reads and never reads a byte back, until its own
// sending stalls because the gateway no longer takes requests from it.
void floodWithoutReading(int fd) {
  const Bytes g = gatewayFrame(frame(0x03, 4, {0x80, 0x00, 0x00}));
  Bytes burst;
  for (int i = 0; i < 64; ++i) burst.insert(burst.end(), g.begin(), g.end());
  size_t sent = 0;
  while (sent < (size_t(64) << 20)) {
    const ssize_t n = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += size_t(n);
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 300) <= 0) return;
  }
}

// Reads whatever is still coming; true when the peer closed within waitMs.
bool closedAfterDraining(int fd, int waitMs) {
  uint8_t buf[256];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return n == 0;
  }
}

}  // namespace

// A client that hogs the gateway must not keep the next one waiting.
TEST_F(SimGateway, AClientThatStallsDoesNotHoldUpTheNext) {
  struct Case {
    const char* name;
    bool flood;      // sends requests and never reads
    int slowByteMs;  // its one reply paced this slowly
  };
  const Case cases[] = {{"never reads", true, 0}, {"slow reply", false, 400}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Faults x;
    x.count = 1;
    x.slowByteMs = k.slowByteMs;
    if (k.slowByteMs) c.setFaults(x);
    simtest::TcpClient hog(gw.port());
    ASSERT_TRUE(hog.ok());
    if (k.flood) {
      int small = 4096;
      ::setsockopt(hog.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      floodWithoutReading(hog.fd());
    } else {
      ASSERT_TRUE(hog.send(gatewayFrame(frame(0x03, 1))));
      ASSERT_FALSE(simtest::readFor(hog.fd(), 1, 1000).empty());  // the paced reply has begun
    }
    simtest::TcpClient next(gw.port());
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(simtest::undouble(exchange(next, frame(0x03, 1), 12)).size(), 12u);
    if (!k.flood) {
      EXPECT_TRUE(closedAfterDraining(hog.fd(), 1000));  // the newest client won
    }
    c.clearFaults();
  }
}
