// The controller's answer to single frames: reply lengths, memories, silence.
#include <gtest/gtest.h>
#include <string>

#include "sim/controller.h"
#include "sim/memory_map.h"
#include "sim_wire.h"

using fc::sim::Controller;
using fc::sim::Memory;
using simtest::Bytes;
using simtest::frame;

namespace {

// Sends request frames to a simulated controller in process and compares its replies with its
// memories, status and request log. Frames go through handle, or through respond where the timing
// of the reply matters. One controller carries its memory, address, log and fault counters from
// frame to frame, so the order of calls within a test matters. A reply is one of four kinds: the
// request's checksum repeated, one data byte, two data bytes, or as many as the payload's first
// byte asks for, the last three followed by a checksum.
enum class Cls { Ack, One, Two, Counted };

struct CodeCase {
  uint8_t code;
  Cls cls;
  // For a Counted case the first byte must be the count, since the test takes the expected length
  // from it: {7, 0x78, 0x00} means 7 data bytes and a checksum, 8 in all.
  Bytes payload;
};

// Every code of the command set with a payload of its usual shape.
const std::vector<CodeCase>& codeCases() {
  static const std::vector<CodeCase> cases = [] {
    // The cases run in this order on one controller, so 163 ends the boot mode that 162 entered.
    // The EEPROM write goes to 0x0300, clear of the bus address at 0x00FD; changing that would
    // silence the frames that follow.
    std::vector<CodeCase> v = {
        {1, Cls::One, {}},
        {2, Cls::Counted, {7, 0x78, 0x00}},
        {3, Cls::Ack, {0x00, 0x03, 0x11, 0x22}},
        {4, Cls::Counted, {5, 0xFB, 0x00}},
        {5, Cls::Ack, {0x00, 0x03, 0x33}},
        {6, Cls::Counted, {16, 0x20, 0x00, 0x00}},
        {7, Cls::Ack, {0x00, 0x10, 0x00, 0x44}},
        {8, Cls::Counted, {9, 0x08}},
        {9, Cls::Ack, {0x30, 0x55}},
        {24, Cls::Ack, {1}},
        {25, Cls::Ack, {1}},
        {26, Cls::Ack, {0x0B}},
        {27, Cls::Ack, {3}},
        {28, Cls::Ack, {3}},
        {29, Cls::Ack, {3}},
        {30, Cls::One, {0x00, 0x00, 0x00, 0x01}},
        {31, Cls::Ack, {3}},
        {162, Cls::Ack, {0xAA, 0x55}},
        {163, Cls::Ack, {}},
    };
    // Position 0 and a value byte: a parameter write such as 36 stays silent without its value.
    for (int c = 32; c <= 65; ++c) {
      const bool two = c == 37 || c == 39 || c == 41 || c == 43 || c == 45 || c == 47 || c == 59;
      v.push_back({uint8_t(c), two ? Cls::Two : Cls::One, {0x00, 0x05}});
    }
    return v;
  }();
  return cases;
}

TEST(SimController, EveryCodeRepliesWithTheLengthOfItsClass) {
  for (bool present : {true, false}) {
    Controller c;
    fc::sim::Device d;
    d.present = present;
    c.setDevice(0, d);
    for (const auto& k : codeCases()) {
      SCOPED_TRACE(testing::Message() << "code " << int(k.code) << " present " << present);
      const Bytes req = frame(0x03, k.code, k.payload);
      const auto r = c.handle(req);
      ASSERT_TRUE(r.has_value());
      switch (k.cls) {
        case Cls::Ack:
          ASSERT_EQ(r->size(), 1u);
          EXPECT_EQ((*r)[0], req.back());
          break;
        case Cls::One: EXPECT_EQ(r->size(), 2u); break;
        case Cls::Two: EXPECT_EQ(r->size(), 3u); break;
        case Cls::Counted: EXPECT_EQ(r->size(), size_t(k.payload[0]) + 1); break;
      }
      // An acknowledgement has no checksum of its own, so only data replies must XOR to zero.
      if (k.cls != Cls::Ack) {
        EXPECT_EQ(simtest::xorAll(*r), 0);
      }
    }
  }
}

TEST(SimController, SilentForOtherCodesAddressesAndBrokenFrames) {
  Controller c;
  for (int code : {0, 10, 11, 23, 66, 161, 164, 255}) {
    EXPECT_FALSE(c.handle(frame(0x03, uint8_t(code))).has_value()) << code;
  }
  EXPECT_FALSE(c.handle(frame(0x04, 1)).has_value());
  Bytes bad = frame(0x03, 1);
  bad.back() ^= 0x01;
  EXPECT_FALSE(c.handle(bad).has_value());
  Bytes longer = frame(0x03, 4, {1, 0, 0});
  // Zero, and placed before the checksum, so an XOR over the frame stays the same and only the
  // length is wrong.
  longer.insert(longer.end() - 1, 0x00);  // L no longer matches
  EXPECT_FALSE(c.handle(longer).has_value());
  EXPECT_FALSE(c.handle({0x03, 0x02}).has_value());
  // A memory read without its whole address is not understood.
  EXPECT_FALSE(c.handle(frame(0x03, 6, {4, 0x00, 0x00})).has_value());
  EXPECT_TRUE(c.handle(frame(0x03, 1)).has_value());
  // Eight codes, the wrong address, the bad checksum, the wrong length, the two-byte frame, the
  // short read and the good request make 14.
  EXPECT_EQ(c.requests().size(), 14u);  // every frame is logged, answered or not
  c.clearLog();
  EXPECT_TRUE(c.requests().empty());
}

TEST(Controller, RequestLogKeepsTheLatestFramesOnly) {
  Controller c;
  for (uint8_t i = 0; i < 10; ++i) c.handle(frame(0x03, 2, {1, i, 0}));
  EXPECT_EQ(c.requests().size(), 10u);
  // Lowering the limit trims the log at once: of reads 0 to 9, those numbered 7, 8 and 9 stay.
  c.setRequestLogLimit(3);
  ASSERT_EQ(c.requests().size(), 3u);
  EXPECT_EQ(c.requests().front(), frame(0x03, 2, {1, 7, 0})) << "the oldest go first";
  c.handle(frame(0x03, 1));
  ASSERT_EQ(c.requests().size(), 3u);
  EXPECT_EQ(c.requests().front(), frame(0x03, 2, {1, 8, 0}));
  EXPECT_EQ(c.requests().back(), frame(0x03, 1));

  // Left running, the default limit holds.
  Controller d;
  for (size_t i = 0; i < fc::sim::kRequestLogLimit + 100; ++i) d.handle(frame(0x03, 1));
  EXPECT_EQ(d.requests().size(), fc::sim::kRequestLogLimit);
}

struct MemCase {
  Memory mem;
  uint8_t readCode, writeCode;
  int width;
  uint32_t addr;
};

TEST(SimController, MemoryWriteThenReadRoundTripsOnEachMemory) {
  const MemCase cases[] = {
      {Memory::Ram, 2, 3, 2, 0x0ABC},
      {Memory::Eeprom, 4, 5, 2, 0x0300},
      {Memory::Flash, 6, 7, 3, 0x0F1234},
      {Memory::Clock, 8, 9, 1, 0x30},
  };
  const Bytes data = {0x00, 0xFF, 0x5A, 0xA5, 0x01, 0x80};
  for (const auto& m : cases) {
    SCOPED_TRACE(int(m.readCode));
    Controller c;
    Bytes addr;
    // Low byte first: 0x0F1234 goes out as 34 12 0F.
    for (int i = 0; i < m.width; ++i) addr.push_back(uint8_t(m.addr >> (8 * i)));
    Bytes w = addr;
    w.insert(w.end(), data.begin(), data.end());
    ASSERT_TRUE(c.handle(frame(0x03, m.writeCode, w)).has_value());
    // Braces make a vector of one byte holding the count 6; parentheses would make six zero bytes.
    Bytes r{uint8_t(data.size())};
    r.insert(r.end(), addr.begin(), addr.end());
    auto reply = c.handle(frame(0x03, m.readCode, r));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(Bytes(reply->begin(), reply->end() - 1), data);
    // A direct read shows that the bytes landed in the intended memory; the round trip alone would
    // also pass if both codes used the same wrong one.
    EXPECT_EQ(c.read(m.mem, m.addr, data.size()), data);
  }
}

TEST(SimController, ReadsOfZeroBytesAndPastTheFlash) {
  Controller c;
  // Without data only the checksum is left, and the XOR of nothing is 0.
  EXPECT_EQ(c.handle(frame(0x03, 4, {0, 0, 0})), Bytes{0x00});
  // One chip: the flash ends at 0x20000 and reads blank beyond it.
  c.write(Memory::Eeprom, fc::sim::map::eeFlashChips, {1});
  EXPECT_EQ(c.flashChips(), 1);
  // Index 0 is the last byte of the chip, at 0x1FFFF; index 1 is 0x20000, the first one past it.
  EXPECT_EQ(c.read(Memory::Flash, 0x1FFFF, 2)[1], 0xFF);
  // The clock chip has 64 bytes and its address wraps.
  c.write(Memory::Clock, 0x41, {0x77});
  // 0x41 is 65, and 65 modulo 64 is 1.
  EXPECT_EQ(c.read(Memory::Clock, 0x01, 1)[0], 0x77);
}

TEST(SimController, IdentityAddressWriteMovesTheController) {
  Controller c;
  EXPECT_EQ(c.read(Memory::Eeprom, 0xFB, 5), (Bytes{0x12, 0x34, 0x03, 0x21, 0x08}));
  const Bytes req = frame(0x03, 5, {0xFD, 0x00, 0x05});
  EXPECT_EQ(c.handle(req), Bytes{req.back()});  // the old address still gets the answer
  EXPECT_EQ(c.busAddress(), 0x05);
  EXPECT_FALSE(c.handle(frame(0x03, 1)).has_value());
  EXPECT_TRUE(c.handle(frame(0x05, 1)).has_value());
  c.setBusAddress(0x10);
  // Setting the address directly also updates its EEPROM byte, so the two stay in step.
  EXPECT_EQ(c.read(Memory::Eeprom, 0xFD, 1)[0], 0x10);
}

TEST(SimController, EepromTablesReachTheirWorkingCopies) {
  Controller c;
  c.handle(frame(0x03, 5, {0x50, 0x00, 0x21}));  // type of device 100 (entry 32)
  c.handle(frame(0x03, 5, {0xD5, 0x00, 0x1E}));  // delay of group 5
  EXPECT_EQ(c.read(Memory::Ram, 0x0180, 1)[0], 0x21);
  EXPECT_EQ(c.read(Memory::Ram, 0x0465, 1)[0], 0x1E);
}

TEST(SimController, StatusCanBeForcedAndFollowsPendingState) {
  Controller c;
  EXPECT_EQ(c.handle(frame(0x03, 1)), (Bytes{0x00, 0x00}));
  c.setStatus(0x4D);
  EXPECT_EQ(c.handle(frame(0x03, 1)), (Bytes{0x4D, 0x4D}));
  c.releaseStatus();
  c.setExternalInputs(0xA6);
  c.setGroupState(2, 0x02);  // fire in group 2
  EXPECT_EQ(c.status(), 0xCA);
  c.handle(frame(0x03, 2, {2, 0x79, 0x00}));   // the console reads the external state
  c.handle(frame(0x03, 2, {32, 0x40, 0x01}));  // and the group states
  // Each read clears the pending bit of its own area, 0x02 for the external state and 0x08 for the
  // groups: 0xCA less 0x0A is 0xC0.
  EXPECT_EQ(c.status(), 0xC0);
}

TEST(SimController, FaultsShapeTheReplyForTheirCount) {
  Controller c;
  const Bytes req = frame(0x03, 4, {4, 0xFB, 0x00});
  const Bytes good = *c.handle(req);

  fc::sim::Faults f;
  f.noReply = true;
  f.count = 1;
  c.setFaults(f);
  EXPECT_FALSE(c.handle(req).has_value());
  EXPECT_EQ(c.handle(req), good);  // the count ran out

  f = {};
  f.badChecksum = true;
  c.setFaults(f);
  // The reset above also dropped the count of 1, so the fault now lasts until clearFaults.
  for (int i = 0; i < 3; ++i) EXPECT_NE(simtest::xorAll(*c.handle(req)), 0);
  c.clearFaults();
  EXPECT_EQ(c.handle(req), good);

  f = {};
  f.shortReply = 2;
  f.count = 1;
  c.setFaults(f);
  EXPECT_EQ(*c.handle(req), Bytes(good.begin(), good.end() - 2));

  f = {};
  f.garbage = true;
  // Two, so that both the data read and the acknowledgement below are hit.
  f.count = 2;
  c.setFaults(f);
  const Bytes ack = frame(0x03, 9, {0x30, 0x01});
  auto junk = c.handle(req);
  EXPECT_EQ(junk->size(), good.size());
  EXPECT_NE(simtest::xorAll(*junk), 0);
  // An acknowledgement can only be checked against the request's checksum, so garbage has to
  // differ from it.
  EXPECT_NE((*c.handle(ack))[0], ack.back());

  f = {};
  f.slowByteMs = 30;
  f.disconnectMidReply = true;
  f.count = 1;
  c.setFaults(f);
  // respond also tells how to send the reply; the delay and the disconnect leave the bytes
  // themselves whole.
  const auto plan = c.respond(req);
  EXPECT_EQ(plan.bytes, good);
  EXPECT_EQ(plan.slowByteMs, 30);
  EXPECT_TRUE(plan.disconnectMidReply);
  EXPECT_FALSE(c.respond(req).disconnectMidReply);
}

TEST(SimController, FaultsHitTheRepliesTheirSelectorsName) {
  Controller c;
  const Bytes req = frame(0x03, 4, {4, 0xFB, 0x00});
  struct Case {
    int first, everyNth, count;
    const char* hits;  // x: that reply fails its check
  };
  // everyNth counts from first and hits the last of each group: first 2 with every 2 gives replies
  // 3 and 5. A first of 0 acts like 1, and a count of -1 sets no end.
  const Case cases[] = {
      {1, 1, -1, "xxxxxx"}, {3, 1, -1, "..xxxx"}, {2, 1, 2, ".xx..."},
      {2, 2, -1, "..x.x."}, {4, 1, 1, "...x.."}, {0, 1, -1, "xxxxxx"},
  };
  for (const Case& k : cases) {
    fc::sim::Faults f;
    f.badChecksum = true;
    f.first = k.first;
    f.everyNth = k.everyNth;
    f.count = k.count;
    // Setting faults restarts the reply count, which lets one controller serve all the cases.
    c.setFaults(f);
    std::string seen;
    for (int i = 0; i < 6; ++i) seen += simtest::xorAll(*c.handle(req)) == 0 ? '.' : 'x';
    EXPECT_EQ(seen, k.hits) << "first " << k.first << " every " << k.everyNth << " count " << k.count;
  }
}

TEST(SimController, BootLoaderNeedsTheGuardValue) {
  Controller c;
  c.handle(frame(0x03, 162, {0x55, 0xAA}));  // wrong byte order
  EXPECT_FALSE(c.bootMode());
  c.handle(frame(0x03, 162, {0xAA, 0x55}));
  EXPECT_TRUE(c.bootMode());
  c.handle(frame(0x03, 163));
  EXPECT_FALSE(c.bootMode());
}

}  // namespace
