// The raw memory commands: codes, count then address for a read, address
// then data for a write, addresses low byte first and cut to their width.
#include <gtest/gtest.h>

#include "link/request.h"

namespace fc {
namespace {

TEST(Request, MemoryReadsAndWritesAsTheControllerTakesThem) {
  struct Case {
    Request got;
    Request want;
  };
  const Case cases[] = {
      {ramRead(0x0078, 16), {2, "107800"}},
      {eepromRead(0x0000, 16), {4, "100000"}},
      {flashRead(0x012345, 1), {6, "01452301"}},
      {clockRead(0x08, 9), {8, "0908"}},
      {ramWrite(0x0300, "A0A1"), {3, "0003A0A1"}},
      {eepromWrite(0x00FF, std::vector<uint8_t>{0x08}), {5, "FF0008"}},
      {flashWrite(0x000080, std::vector<uint8_t>{0x00, 0xFF}), {7, "80000000FF"}},
      {clockWrite(0x0B, std::vector<uint8_t>{0x20, 0x00, 0x00}), {9, "0B200000"}},
      // Beyond the width only the low bytes go: 2, 3 and 1 address bytes.
      {eepromRead(0x12345, 1), {4, "014523"}},
      {flashRead(0x1234567, 1), {6, "01674523"}},
      {clockRead(0x140, 1), {8, "0140"}},
      // A count of 0x80 (sixteen event records) is one byte.
      {flashRead(0x20, 128), {6, "80200000"}},
      // Typed write data go out as they stand; the transaction drops blanks.
      {eepromWrite(0x0006, "3c"), {5, "06003c"}},
      {ramWrite(0x0010, ""), {3, "1000"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << int(c.want.code) << " " << c.want.payload;
}

TEST(Request, EveryMemoryWritesWithTheCodeAfterItsRead) {
  for (Memory m : {Memory::Ram, Memory::Eeprom, Memory::Flash, Memory::Clock}) {
    EXPECT_EQ(writeCode(m), readCode(m) + 1);
    EXPECT_EQ(memoryRead(m, 0, 1).code, readCode(m));
    EXPECT_EQ(memoryWrite(m, 0, "00").code, writeCode(m));
    EXPECT_EQ(addressHex(m, 0xFFFFFFFF).size(), size_t(2 * addressBytes(m)));
  }
}

}  // namespace
}  // namespace fc
