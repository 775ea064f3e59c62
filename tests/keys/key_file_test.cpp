// The key file: what it contributes, what it is refused for, how it is cut.
#include <gtest/gtest.h>

#include <string>

#include "keys/key_file.h"

namespace fc {
namespace {

// n records of ten digits, one per line, with the line end given.
std::string records(int n, const char* eol = "\n") {
  std::string s;
  char buf[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%08X%02X", 0x10000000 + i, i % 32);
    s += buf;
    s += eol;
  }
  return s;
}

struct ParseCase {
  const char* what;
  std::string text;
  std::string hex;
};

TEST(KeyFile, KeepsOnlyTheDigits) {
  const ParseCase cases[] = {
      {"empty file", "", ""},
      {"only comments and blank lines", "; keys of hall 2\n\n   \n;", ""},
      {"comment behind a record", "1234567880 ; front door\n", "1234567880"},
      {"blanks between digits", "12 34 56 78   80\n", "1234567880"},
      {"CR LF and tabs", "\t12345678C5\r\nAABBCCDD01\r\n", "12345678C5AABBCCDD01"},
      {"lower case is sent upper case", "abcdef01c5", "ABCDEF01C5"},
      {"no line end at the end", "1234567880\n00000000E1", "123456788000000000E1"},
      {"a record split over lines", "123456\n7880\n", "1234567880"},
      {"comment in Windows-1251", "1234567880 ;\xcf\xf3\xf1\xea\n", "1234567880"},
      {"comment in UTF-8 with a digit-free semicolon line", ";\xd0\x9a\xd0\xbb\xd1\x8e\xd1\x87 ;x\n1234567880", "1234567880"},
      {"byte-order mark in front", "\xEF\xBB\xBF" "1234567880\r\n", "1234567880"},
      // A comment ends with its line however the line ends: CR alone too.
      {"CR line ends with comments", "; hall 2\r1234567880 ; door\rAABBCCDD01\r", "1234567880AABBCCDD01"},
      {"LF CR is two line ends", ";a\n\r1234567880", "1234567880"},
      // Grouped digits that only look like a listing line are records.
      {"key and rights grouped", "10AB0001 C0\n", "10AB0001C0"},
      {"four groups, the third no group number", "1 2345678A 20 010 ; x\nABCDEF\n", "12345678A20010ABCDEF"},
      {"four groups, the last no flags", "1 2345678A 05 012\nABCDEF\n", "12345678A05012ABCDEF"},
      {"four groups, the first not decimal", "A 2345678A 05 010\nABCDEF\n", "A2345678A05010ABCDEF"},
      {"three groups, the last no flags", "12345678 05 012\nABCDEF0\n", "1234567805012ABCDEF0"},
      {"five groups", "0 10AB0001 00 110 123456\n", "010AB000100110123456"},
  };
  for (const auto& c : cases) {
    auto r = parseKeyFile(c.text);
    ASSERT_TRUE(std::holds_alternative<KeyFile>(r)) << c.what;
    EXPECT_EQ(std::get<KeyFile>(r).hex, c.hex) << c.what;
  }
  auto three = parseKeyFile(records(3, "\r\n"));
  ASSERT_TRUE(std::holds_alternative<KeyFile>(three));
  EXPECT_EQ(std::get<KeyFile>(three).bytes(), 15u);
}

struct RefusalCase {
  const char* what;
  std::string text;
  KeyFileError error;
};

TEST(KeyFile, RefusesWithTheProblemAndItsLine) {
  const RefusalCase cases[] = {
      {"letter outside a comment", "1234567880\n12345G7880\n", {KeyFileError::NotHex, 2}},
      {"Cyrillic letter that looks like a digit", "1234567880\n\xd0\x97" "234567880\n", {KeyFileError::NotHex, 2}},
      {"comma", "12,34567880", {KeyFileError::NotHex, 1}},
      {"half a byte", "1234567880\n123456788\n; end\n", {KeyFileError::OddDigits, 2}},
      {"not whole records", "1234567880\n12345678\n\n", {KeyFileError::NotWholeRecords, 2}},
      {"half a byte-order mark", "\xEF\xBB" "1234567880", {KeyFileError::NotHex, 1}},
      {"UTF-16 text", std::string("1\0" "2\0", 4), {KeyFileError::NotHex, 1}},
      {"lines counted at CR line ends", "1234567880\r;x\r12345G7880\r", {KeyFileError::NotHex, 3}},
      {"CR LF counted once", "1234567880\r\n\r\n12345G7880", {KeyFileError::NotHex, 3}},
      // Lines of the listing: five make 70 digits, seven "records" of no key shown.
      {"saved listing", "0   10AB0001   00   110\n1   11AB0101   01   110\n2   12AB0201   02   110\n"
                       "3   13AB0301   03   110\n4   14AB0401   04   110\n", {KeyFileError::ListingLine, 1}},
      {"listing line past the first", "1234567880\r\n12   0A0B0C0D   1F   001 ; hall\r\n", {KeyFileError::ListingLine, 2}},
      {"listing line at the end without a line end", "1234567880\n3355435   FFFFFFFF   1F   111", {KeyFileError::ListingLine, 2}},
      {"listing line without its ordinal", "; edited\n10AB0001   00   110\n", {KeyFileError::ListingLine, 2}},
  };
  for (const auto& c : cases) {
    auto r = parseKeyFile(c.text);
    ASSERT_TRUE(std::holds_alternative<KeyFileError>(r)) << c.what;
    EXPECT_EQ(std::get<KeyFileError>(r), c.error) << c.what;
  }
  EXPECT_EQ(keyFileErrorText({KeyFileError::OddDigits, 12}), "Ош: нечёт цифр стр 12");
  EXPECT_EQ(keyFileErrorText({KeyFileError::ListingLine, 1}), "Ош: строка списка стр 1");
}

TEST(KeyFile, ParsesTheSameInPiecesOfAnySize) {
  const std::string text = "; header\r\n" + records(7, "\r\n") + "12345678\r\n";
  for (size_t piece : {size_t(1), size_t(3), size_t(64)}) {
    KeyFileParser p;
    for (size_t i = 0; i < text.size(); i += piece) p.feed(std::string_view(text).substr(i, piece));
    auto r = p.finish();
    ASSERT_TRUE(std::holds_alternative<KeyFileError>(r)) << piece;
    EXPECT_EQ(std::get<KeyFileError>(r), (KeyFileError{KeyFileError::NotWholeRecords, 9})) << piece;
  }
  const std::string listing = "1234567880\r\n0   10AB0001   00   110\r\n1   11AB0101   01   110\r\n";
  for (size_t piece : {size_t(1), size_t(5)}) {
    KeyFileParser p;
    for (size_t i = 0; i < listing.size(); i += piece) p.feed(std::string_view(listing).substr(i, piece));
    auto r = p.finish();
    ASSERT_TRUE(std::holds_alternative<KeyFileError>(r)) << piece;
    EXPECT_EQ(std::get<KeyFileError>(r), (KeyFileError{KeyFileError::ListingLine, 2})) << piece;
  }
}

TEST(KeyFile, ChunksNeverCrossAFlashPage) {
  using C = KeyChunk;
  EXPECT_EQ(keyFileChunks(0), (std::vector<C>{{0x20, 0, 0}}));  // the address alone
  EXPECT_EQ(keyFileChunks(15), (std::vector<C>{{0x20, 0, 15}}));
  EXPECT_EQ(keyFileChunks(96), (std::vector<C>{{0x20, 0, 96}}));
  EXPECT_EQ(keyFileChunks(200), (std::vector<C>{{0x20, 0, 96}, {0x80, 96, 104}}));
  EXPECT_EQ(keyFileChunks(400), (std::vector<C>{{0x20, 0, 96}, {0x80, 96, 128}, {0x100, 224, 128}, {0x180, 352, 48}}));
}

TEST(KeyFile, RoomLeavesOneEventSlotBelowTheTop) {
  // Top 0x40: the event table may start at 0x38 at the latest, so 24 bytes fit.
  auto fits = std::get<KeyFile>(parseKeyFile(records(4)));  // 20 bytes, Tabl 0x38
  EXPECT_TRUE(std::holds_alternative<std::monostate>(checkKeyFileRoom(fits, 0x40)));
  auto over = std::get<KeyFile>(parseKeyFile(records(5)));  // 25 bytes: byte 24 on line 5
  EXPECT_EQ(std::get<KeyFileError>(checkKeyFileRoom(over, 0x40)), (KeyFileError{KeyFileError::NoRoom, 5}));
  // No flash chips at all: not even the empty list.
  auto empty = std::get<KeyFile>(parseKeyFile(""));
  EXPECT_EQ(std::get<KeyFileError>(checkKeyFileRoom(empty, 0)), (KeyFileError{KeyFileError::NoRoom, 1}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(checkKeyFileRoom(over, 0x20000)));
}

TEST(KeyFile, RoomEndsWithTheFlashAddressesWhateverTheChipCount) {
  // A blank EEPROM reads 0xFF chips: a "top" far past the 24-bit addresses.
  // A list running past 0xFFFFFF would be written from address 0 again,
  // over its own end pointer.
  const int32_t blankEepromTop = 0xFF * 0x20000;
  KeyFile last;  // ends where the last event slot of the address space starts
  last.hex.assign(2 * size_t(0xFFFFF8 - 0x20), '1');
  EXPECT_TRUE(std::holds_alternative<std::monostate>(checkKeyFileRoom(last, blankEepromTop)));
  KeyFile past = last;
  past.hex.append(2, '1');
  EXPECT_EQ(std::get<KeyFileError>(checkKeyFileRoom(past, blankEepromTop)),
            (KeyFileError{KeyFileError::NoRoom, 1}));
}

}  // namespace
}  // namespace fc
