// The event ring in the flash and its pointers in the clock chip.
#include <gtest/gtest.h>

#include "sim/controller.h"
#include "sim_wire.h"

using fc::sim::Controller;
using fc::sim::Memory;
using simtest::Bytes;
using simtest::frame;

namespace {

std::array<uint8_t, 8> record(uint8_t n) { return {n, 0, 0, 0, 0, 0, 0, 0x02}; }

// A ring of four slots right below the top of one flash chip.
class SimEventRing : public testing::Test {
 protected:
  void SetUp() override {
    c.write(Memory::Eeprom, 0x00FF, {1});
    c.resetEvents(kTabl);
  }
  static constexpr uint32_t kTabl = 0x20000 - 4 * 8;
  Controller c;
};

TEST_F(SimEventRing, AppendWritesAtEndAndMovesEndLowByteFirst) {
  ASSERT_TRUE(c.appendEvent(record(1)));
  EXPECT_EQ(c.read(Memory::Flash, kTabl, 8), (Bytes{1, 0, 0, 0, 0, 0, 0, 0x02}));
  // End sits at clock 0x0E, low byte first; Tabl and Beg are untouched.
  EXPECT_EQ(c.read(Memory::Clock, 0x08, 9),
            (Bytes{0xE0, 0xFF, 0x01, 0xE0, 0xFF, 0x01, 0xE8, 0xFF, 0x01}));
  EXPECT_EQ(c.status() & 0x01, 0x01);
}

TEST_F(SimEventRing, EndWrapsToTablAtTheTopOfTheFlash) {
  // The console has read two records already.
  c.appendEvent(record(1));
  c.appendEvent(record(2));
  c.handle(frame(0x03, 9, {0x0B, 0xF0, 0xFF, 0x01}));
  c.appendEvent(record(3));
  c.appendEvent(record(4));
  auto p = c.eventPointers();
  EXPECT_EQ(p.end, kTabl);
  EXPECT_FALSE(p.wrapped);
  c.appendEvent(record(5));
  p = c.eventPointers();
  EXPECT_EQ(p.end, kTabl + 8);
  EXPECT_EQ(p.beg, kTabl + 16);
  EXPECT_FALSE(p.wrapped);
  EXPECT_EQ(c.read(Memory::Flash, kTabl, 1)[0], 5);
}

TEST_F(SimEventRing, CatchingUpWithBegSetsTheWrapFlagUntilBegMoves) {
  for (uint8_t i = 1; i <= 4; ++i) c.appendEvent(record(i));
  auto p = c.eventPointers();
  EXPECT_EQ(p.end, p.beg);
  EXPECT_TRUE(p.wrapped);
  EXPECT_EQ(c.read(Memory::Clock, 0x10, 1)[0], 0x21);  // bit 5 of End's top byte
  // Overwriting goes on; the oldest record is always the one at End.
  c.appendEvent(record(5));
  p = c.eventPointers();
  EXPECT_TRUE(p.wrapped);
  EXPECT_EQ(p.end, kTabl + 8);
  // The console marks everything read: Beg := End, three bytes at 0x0B.
  c.handle(frame(0x03, 9, {0x0B, 0xE8, 0xFF, 0x01}));
  p = c.eventPointers();
  EXPECT_FALSE(p.wrapped);
  EXPECT_EQ(p.beg, p.end);
  EXPECT_EQ(c.status() & 0x01, 0x00);
}

TEST_F(SimEventRing, ARingWithoutRoomTakesNothing) {
  c.resetEvents(0x20000 - 4);
  EXPECT_FALSE(c.appendEvent(record(1)));
}

TEST(SimEvents, RecordsAreStampedWithTheClock) {
  Controller c;
  // 23.12.24 Monday 12:34:56
  c.write(Memory::Clock, 0x00, {0x56, 0x34, 0x12, 0x01, 0x23, 0x12, 0x24});
  const auto r = c.eventRecord(0x0F, 0x05, 0xA1, 0x07);
  EXPECT_EQ(Bytes(r.begin(), r.end()), (Bytes{0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F}));
  c.advanceClock(3600 * 12);
  EXPECT_EQ(c.read(Memory::Clock, 0x00, 7), (Bytes{0x56, 0x34, 0x00, 0x02, 0x24, 0x12, 0x24}));
}

// The chip counts its BCD fields and steps its weekday register at midnight;
// it never derives the weekday from the date nor checks the date.
TEST(SimEvents, TheClockCountsOnLikeTheChip) {
  struct Case {
    const char* what;
    Bytes before;  // seconds, minutes, hours, weekday, day, month, year
    int seconds;
    Bytes after;
  };
  const Case cases[] = {
      {"a weekday written by hand stays", {0x50, 0x59, 0x23, 0x01, 0x31, 0x12, 0x26}, 2,
       {0x52, 0x59, 0x23, 0x01, 0x31, 0x12, 0x26}},
      {"midnight steps it, the year rolls", {0x59, 0x59, 0x23, 0x01, 0x31, 0x12, 0x26}, 2,
       {0x01, 0x00, 0x00, 0x02, 0x01, 0x01, 0x27}},
      {"Sunday 7 is followed by Monday 1", {0x59, 0x59, 0x23, 0x07, 0x05, 0x01, 0x25}, 1,
       {0x00, 0x00, 0x00, 0x01, 0x06, 0x01, 0x25}},
      {"a zero date counts on from zero", {0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}, 1,
       {0x01, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}},
      {"29 February in a leap year", {0x59, 0x59, 0x23, 0x03, 0x28, 0x02, 0x24}, 1,
       {0x00, 0x00, 0x00, 0x04, 0x29, 0x02, 0x24}},
      {"1 March in another year", {0x59, 0x59, 0x23, 0x05, 0x28, 0x02, 0x25}, 1,
       {0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x25}},
      {"99 rolls to 00", {0x59, 0x59, 0x23, 0x04, 0x31, 0x12, 0x99}, 1,
       {0x00, 0x00, 0x00, 0x05, 0x01, 0x01, 0x00}},
  };
  for (const Case& k : cases) {
    Controller c;
    c.write(Memory::Clock, 0x00, k.before);
    c.advanceClock(k.seconds);
    EXPECT_EQ(c.read(Memory::Clock, 0x00, 7), k.after) << k.what;
  }
}

}  // namespace
