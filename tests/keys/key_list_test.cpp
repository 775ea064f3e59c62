// Key list arithmetic and the requests it sends.
#include <gtest/gtest.h>

#include "keys/key_list.h"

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

}  // namespace
}  // namespace fc
