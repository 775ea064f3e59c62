#include <gtest/gtest.h>

#include "link/hex.h"

namespace fc {
namespace {

TEST(Hex, ByteToHexIsTwoUpperCaseDigitsHighFirst) {
  const struct { uint8_t in; const char* out; } cases[] = {
      {0x00, "00"}, {0x0A, "0A"}, {0xFF, "FF"}, {0xA5, "A5"}, {0x10, "10"},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteToHex(c.in), c.out) << int(c.in);
  EXPECT_EQ(ByteToHex(static_cast<uint8_t>(0xFF + 1)), "00");
  EXPECT_EQ(ByteToHex(static_cast<uint8_t>(0x00 - 1)), "FF");
}

struct ReadCase {
  const char* text;
  int32_t (*reader)(std::string_view);
  int32_t expected;
};

int32_t hexToByte(std::string_view t) { return HexToByte(t); }

TEST(Hex, ReadersTable) {
  const ReadCase cases[] = {
      // two digits: short texts get leading zeros, extra characters are ignored
      {"", hexToByte, 0x00},
      {"7", hexToByte, 0x07},
      {"ABC", hexToByte, 0xAB},
      {"0a", hexToByte, 0x0F},  // lower case is no digit: low place reads F
      {"G5", hexToByte, 0xF5},  // high place: -16 AND 0xFF
      {"  ", hexToByte, 0xFF},
      {"a", hexToByte, 0x0F},
      {"FF", hexToByte, 0xFF},
      // three, four, six digits, most significant first
      {"3FF", Hex3ToInt, 1023},
      {"000", Hex3ToInt, 0},
      {"1A0", Hex3ToInt, 0x1A0},
      {"0G0", Hex3ToInt, -16},
      {"1A0F", Hex3ToInt, 0x1A0},  // only the first three count
      {"1234", Hex4ToInt, 4660},
      {"FFFF", Hex4ToInt, 0xFFFF},
      {"0FFFFF", Hex6ToInt, 1048575},
      {"FFFFFF", Hex6ToInt, 16777215},
      {"G00000", Hex6ToInt, -1048576},
      // shorter texts are padded on the left, never read past their end
      {"", Hex3ToInt, 0},
      {"F", Hex3ToInt, 0xF},
      {"1A", Hex3ToInt, 0x1A},
      {"", Hex4ToInt, 0},
      {"12", Hex4ToInt, 0x12},
      {"", Hex6ToInt, 0},
      {"ABCD", Hex6ToInt, 0xABCD},
      {"x", Hex6ToInt, -1},
  };
  for (const auto& c : cases) {
    // A copy without terminator so a read past the end shows up under sanitizers.
    const std::string text(c.text);
    EXPECT_EQ(c.reader(std::string_view(text.data(), text.size())), c.expected) << '"' << c.text << '"';
  }
}

TEST(Hex, WritersAreLowByteFirst) {
  EXPECT_EQ(WordToHex(0x1234), "3412");
  EXPECT_EQ(WordToHex(0x1A0), "A001");
  EXPECT_EQ(WordToHex(0x12345), "4523");  // bits above 15 dropped
  EXPECT_EQ(WordToHex(-1), "FFFF");
  EXPECT_EQ(Int24ToHex(0x12345), "452301");
  EXPECT_EQ(Int24ToHex(0xFFFFF), "FFFF0F");
  EXPECT_EQ(Int24ToHex(0x7ABCDEF), "EFCDAB");
}

TEST(Hex, DigitValueAcceptsOnlyUpperCaseDigits) {
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    int want = -1;
    if (ch >= '0' && ch <= '9') want = ch - '0';
    if (ch >= 'A' && ch <= 'F') want = ch - 'A' + 10;
    EXPECT_EQ(hexDigitValue(ch), want) << c;
  }
}

}  // namespace
}  // namespace fc
