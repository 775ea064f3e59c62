// Key list arithmetic and the requests it sends.
#include <gtest/gtest.h>

#include "common/sim_link.h"
#include "controller/identity.h"
#include "keys/key_list.h"
#include "sim/memory_map.h"

namespace fc {
namespace {

TEST(KeyList, CountIsRoundedTowardZero) {
  struct Case { int32_t end; int32_t count; };
  for (const Case c : {Case{0x20, 0}, Case{0x2F, 3}, Case{0xCF, 35}, Case{0xD1, 35}, Case{0x1F, 0},
                       Case{0x10, -3}, Case{0xFFFFFF, 3355436}})
    EXPECT_EQ(keyCount(c.end), c.count) << std::hex << c.end;
}

TEST(KeyList, ListingReadsAtMost25RecordsAChunk) {
  // 35 keys: 125 bytes at 0x20, then 50 at 0x9D.
  EXPECT_EQ(listChunkBytes(0x20, 0xCF), 125);
  EXPECT_EQ(listChunkBytes(0x9D, 0xCF), 50);
  EXPECT_EQ(keyRecordsRead(0x9D, 50), (Request{6, "329D0000"}));
  EXPECT_TRUE(keyListEndValid(0x20, 0x20000));
  EXPECT_TRUE(keyListEndValid(0x20000, 0x20000));
  EXPECT_FALSE(keyListEndValid(0x20001, 0x20000));
  EXPECT_FALSE(keyListEndValid(0x1F, 0x20000));
  EXPECT_FALSE(keyListEndValid(0xFFFFFF, 0x100000));
  // A chip count of 128 or more (a blank EEPROM reads FF) ends with the
  // address space: the last list end leaves one event slot below it.
  EXPECT_TRUE(keyListEndValid(0xFFFFF8, 0xFF * 0x20000));
  EXPECT_FALSE(keyListEndValid(0xFFFFF9, 0x1000000));
  EXPECT_FALSE(keyListEndValid(0xFFFFFF, 0xFF * 0x20000));
}

TEST(KeyList, LineShowsNumberGroupAndFlags) {
  const uint8_t r[5] = {0x12, 0xAB, 0x00, 0xFF, 0xC5};
  EXPECT_EQ(keyLine(0, r), "0   12AB00FF   05   110");
  const uint8_t s[5] = {0, 0, 0, 1, 0x3F};
  EXPECT_EQ(keyLine(34, s), "34   00000001   1F   001");
}

TEST(KeyList, EventTableGoesBehindTheKeysOnAnEightByteSlot) {
  EXPECT_EQ(tablBehindKeys(0x20), 0x20);
  EXPECT_EQ(tablBehindKeys(0x2F), 0x30);
  EXPECT_EQ(tablBehindKeys(0xE8), 0xE8);
  EXPECT_EQ(tablBehindKeys(0xE9), 0xF0);
}

TEST(KeyList, Requests) {
  EXPECT_EQ(keyListEndRead(), (Request{6, "03040000"}));
  EXPECT_EQ(keyListEndWrite(0xE8), (Request{7, "040000E80000"}));
  EXPECT_EQ(flashChipsRead(), (Request{4, "01FF00"}));
  EXPECT_EQ(eventPointersReset(0x30), (Request{9, "08300000300000300000"}));
  EXPECT_EQ(keyRightsRead("12 34 56 78"), (Request{30, "12345678"}));
}

// The listing against the simulated controller, as the window and fire-cli
// run it; the lines it would add are counted, and a listing that runs away is
// stopped after a few chunks instead of reading the whole address space.
class KeyListing : public test::SimLink {
 protected:
  KeyOutcome list() {
    KeyListingHooks h;
    h.showCount = [](int32_t) {};
    h.clear = [] {};
    h.addLine = [this](const std::string&) { ++lines; };
    h.pump = [](bool) {};
    h.stopRequested = [this] { return lines >= 100; };
    return listKeys(tx, h);
  }
  int lines = 0;
};

TEST_F(KeyListing, FollowsAnEndInsideTheFlash) {
  sim.writeKeyList({{{1, 2, 3, 4}, 0xC5}, {{5, 6, 7, 8}, 0x01}, {{9, 9, 9, 9}, 0x02}});
  state.eventMemoryTop = eventMemoryTopFor(8);
  EXPECT_EQ(list(), KeyOutcome::Done);
  EXPECT_EQ(lines, 3);
}

// A blank controller: its EEPROM's chip count reads FF and its flash's end
// pointer FFFFFF. The chip count, as the identity read or an event read
// leaves it, must not make that end one to follow.
TEST_F(KeyListing, BlankChipCountDoesNotLetABlankEndThrough) {
  sim.write(sim::Memory::Flash, sim::map::flKeyListEnd, {0xFF, 0xFF, 0xFF});
  for (uint8_t chips : {uint8_t(0x81), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(chips));
    lines = 0;
    state.eventMemoryTop = eventMemoryTopFor(chips);
    sim.clearLog();
    EXPECT_EQ(list(), KeyOutcome::BadEnd);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(test::seenCodes(sim), std::vector<uint8_t>{6});  // the end pointer alone
    EXPECT_EQ(link.status, kKeyListEndErrorText);
  }
}

}  // namespace
}  // namespace fc
