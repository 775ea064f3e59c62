// The demo controller's own events, and the event-per-poll load knob.
#include <gtest/gtest.h>

#include "sim/controller.h"
#include "sim/demo.h"
#include "sim/memory_map.h"
#include "sim_wire.h"

namespace {

using fc::sim::Controller;
using fc::sim::Memory;

class DemoActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fc::sim::seedDemo(c, 0);
    markAllRead();
  }
  // Beg := End and every pending area read, as a poll would leave it.
  void markAllRead() {
    c.write(Memory::Clock, fc::sim::map::clkBeg, c.read(Memory::Clock, fc::sim::map::clkEnd, 3));
    status();  // the pending bits fall when their tables are read over the bus
    for (auto [addr, n] : {std::pair{fc::sim::map::ramExternal, 2}, {fc::sim::map::ramStsAd, 64},
                           {fc::sim::map::ramStsGr, 32}})
      c.handle(simtest::frame(c.busAddress(), 2, {uint8_t(n), uint8_t(addr), uint8_t(addr >> 8)}));
  }
  uint8_t status() { return (*c.handle(simtest::frame(c.busAddress(), 1)))[0]; }
  std::vector<uint8_t> newestRecord() {
    const uint32_t end = c.eventPointers().end;
    return c.read(Memory::Flash, end - 8, 8);
  }

  Controller c;
};

TEST_F(DemoActivityTest, EachHappeningRecordsAnEventAndRaisesItsStatusBits) {
  ASSERT_EQ(status() & 0x0F, 0x00);
  fc::sim::DemoActivity a(3);
  // The source byte is what the code's letter says: the alarm names its group
  // (1), the key its reader (device 1), the fault device 6, the return to
  // normal the detector that triggered (device 0).
  struct Step { uint8_t code; uint8_t source; uint8_t bits; };
  // Alarm (devices, groups), key (devices), fault (devices, external),
  // back to normal (everything).
  const Step steps[] = {{0x0F, 1, 0x0D}, {0x02, 1, 0x05}, {0x30, 6, 0x07}, {0x12, 0, 0x0F}, {0x0F, 1, 0x0D}};
  for (const auto& s : steps) {
    a.second(c);
    a.second(c);
    EXPECT_EQ(status() & 0x0F, 0x00) << "nothing before its time";
    a.second(c);
    const std::vector<uint8_t> r = newestRecord();
    EXPECT_EQ(r[7], s.code);  // the code is the last byte
    EXPECT_EQ(r[2], s.source) << int(s.code);
    EXPECT_EQ(status() & 0x0F, s.bits) << int(s.code);
    markAllRead();
  }
  EXPECT_EQ(a.happenings(), 5);
}

TEST_F(DemoActivityTest, TheKeyWaitsAtTheReaderAndAlarmShowsInTheGroup) {
  fc::sim::DemoActivity a(1);
  a.second(c);
  EXPECT_EQ(c.groupState(1) & 0x0F, 0x01);
  a.second(c);
  EXPECT_EQ(c.device(1).status & 0x09, 0x09);
  EXPECT_EQ(c.read(Memory::Ram, fc::sim::map::ramLastKey, 4), (std::vector<uint8_t>{0, 0, 0, 2}));
  a.second(c);
  a.second(c);
  EXPECT_EQ(c.groupState(1), 0x80);
}

TEST_F(DemoActivityTest, EventOnStatusReadGivesEveryPollSomethingNew) {
  c.setEventOnStatusRead(true);
  const uint32_t before = c.eventPointers().end;
  EXPECT_EQ(status() & 0x01, 0x01);
  EXPECT_EQ(status() & 0x01, 0x01);
  EXPECT_EQ(c.eventPointers().end, before + 16);
  c.setEventOnStatusRead(false);
  status();
  EXPECT_EQ(c.eventPointers().end, before + 16);
}

}  // namespace
