// Payloads, the flash page split, refusals, spinners and limits of the four rows.
#include <gtest/gtest.h>

#include "memory/memory_rows.h"

namespace fc {
namespace {

// Checks the memory-row functions without a form or a link: typed hex texts go in, and the exact
// payloads, refusal texts and spinner results are compared. A case picks its row by table index,
// takes sixteen cell texts from cellsFrom and passes them to readRequest or writeRequest. The
// outcome is either a list of requests, unpacked by payloadsOf, or a refusal text with no list.
// Range, count and cell faults are tried one at a time on otherwise valid input, so each expected
// text has a single cause. The row indexes hold only while memoryRows() keeps its order, which the
// first test pins.
const MemoryRowInfo& row(int i) { return memoryRows().at(size_t(i)); }
// Positions in memoryRows(), not memory codes. If the table is reordered these must follow, or the
// cases run against the wrong memory.
constexpr int kFlash = 0, kClock = 1, kEeprom = 2, kRam = 3;

// Sixteen two-digit uppercase texts counting up from first: 0xA0 gives A0 to AF. As the values
// differ, a payload shows which cell each byte came from.
std::vector<std::string> cellsFrom(int first) {
  std::vector<std::string> c;
  static const char* const kHex = "0123456789ABCDEF";
  for (int k = 0; k < 16; ++k) {
    // The mask keeps both digit lookups inside kHex and makes FF be followed by 00.
    const int v = (first + k) & 0xFF;
    c.push_back({kHex[v >> 4], kHex[v & 15]});
  }
  return c;
}

// The payloads of the requests, each checked to carry the row's code.
std::vector<std::string> payloadsOf(const MemoryRequest& r, uint8_t code) {
  std::vector<std::string> out;
  EXPECT_TRUE(r) << r.refusal();
  // EXPECT_TRUE lets the function run on, and a refused request has no list to walk. The empty
  // result then fails the caller's comparison as well.
  if (!r) return out;
  for (const Request& q : *r) {
    EXPECT_EQ(q.code, code);
    out.push_back(q.payload);
  }
  return out;
}

// Half-open range, so adjoining pieces share a bound: join(c, 0, 6) and join(c, 6, 16) cover
// sixteen cells with none repeated.
std::string join(const std::vector<std::string>& c, int from, int to) {
  std::string s;
  for (int k = from; k < to; ++k) s += c[size_t(k)];
  return s;
}

TEST(MemoryRows, TableHoldsTheFourRowsTopToBottom) {
  // Stops here on a wrong size, since row(i) goes through at() and would throw on a shorter table.
  ASSERT_EQ(memoryRows().size(), 4u);
  struct Expect {
    const char* grid;
    uint8_t read, write;
    int y;
  };
  // Read code, write code and y for each grid. The write code is the read code plus one, and the
  // rows lie 48 apart.
  const Expect e[4] = {{"sgData24a", 6, 7, 344}, {"sgDataDs", 8, 9, 392},
                       {"sgDataEe", 4, 5, 440}, {"sgDataRg", 2, 3, 488}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(row(i).gridName, e[i].grid);
    EXPECT_EQ(readCode(row(i).memory), e[i].read);
    EXPECT_EQ(writeCode(row(i).memory), e[i].write);
    EXPECT_EQ(row(i).y, e[i].y);
  }
}

// Count and address are hex texts as typed, so "10" means sixteen bytes.
struct ReadCase {
  int row;
  const char* count;
  const char* address;
  const char* payload;
};

TEST(MemoryRows, ReadPayloadIsCountThenAddressLowByteFirst) {
  // The address takes three bytes for flash, two for EEPROM and RAM and one for the clock. "1A0"
  // has three digits but goes out as A0 01. "08" at 3F8 ends on 3FF exactly and is still accepted.
  for (const ReadCase& c : {ReadCase{kFlash, "10", "012345", "10452301"},
                            ReadCase{kFlash, "01", "FFFFFF", "01FFFFFF"},
                            ReadCase{kClock, "09", "08", "0908"},
                            ReadCase{kEeprom, "10", "000", "100000"},
                            ReadCase{kEeprom, "05", "1A0", "05A001"},
                            ReadCase{kRam, "10", "078", "107800"},
                            ReadCase{kRam, "01", "FFF", "01FF0F"},
                            ReadCase{kEeprom, "08", "3F8", "08F803"},
                            ReadCase{kFlash, "10", "FFFFF0", "10F0FFFF"}}) {
    const MemoryRequest r = readRequest(row(c.row), c.count, c.address);
    ASSERT_TRUE(r) << r.refusal();
    // Must stop the test on failure, as the next line takes element 0.
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ(payloadsOf(r, readCode(row(c.row).memory))[0], c.payload) << c.row << " " << c.count << " " << c.address;
  }
}

// Nothing past the end of a memory goes out: the address field would wrap it
// onto the start (a flash write at FFFFF8 reached 000000, the key list end).
TEST(MemoryRows, RangePastTheEndIsRefusedForReadAndWrite) {
  struct Case {
    int row;
    const char* count;
    const char* address;
    const char* refusal;
  };
  // The end is address + count - 1: 3F8 with "10" gives 407, past 3FF. The refusal names the last
  // address of the row, and an unreadable address gets the same text as a range that is too long.
  for (const Case& c : {Case{kFlash, "10", "FFFFF8", "Ош: конец FFFFFF"},
                        Case{kFlash, "02", "FFFFFF", "Ош: конец FFFFFF"},
                        Case{kClock, "09", "3F", "Ош: конец 3F"},
                        Case{kClock, "02", "3F", "Ош: конец 3F"},
                        Case{kEeprom, "10", "3F8", "Ош: конец 3FF"},
                        Case{kEeprom, "01", "7FF", "Ош: конец 3FF"},  // typed above the range
                        Case{kRam, "10", "FF8", "Ош: конец FFF"},
                        // A non-digit reads negative: no address at all.
                        Case{kFlash, "01", "0000G0", "Ош: конец FFFFFF"},
                        // A place left blank is no digit either, though the
                        // value it reads as is not negative: "1  " read 0EF.
                        Case{kEeprom, "10", "1  ", "Ош: конец 3FF"},
                        Case{kRam, "01", " 78", "Ош: конец FFF"},
                        Case{kFlash, "10", "1FFF  ", "Ош: конец FFFFFF"},
                        // Nor in the clock row, where "1" half-typed read 1F.
                        Case{kClock, "01", "1 ", "Ош: конец 3F"},
                        Case{kClock, "01", "0 ", "Ош: конец 3F"},
                        Case{kClock, "01", " 5", "Ош: конец 3F"},
                        Case{kClock, "01", "", "Ош: конец 3F"}}) {
    const MemoryRequest rd = readRequest(row(c.row), c.count, c.address);
    EXPECT_EQ(rd.refusal(), c.refusal) << c.row << " " << c.count << " " << c.address;
    EXPECT_FALSE(rd);
    // The cells are all well formed, so the refusal can only come from the address or its range.
    const MemoryRequest wr = writeRequest(row(c.row), c.count, c.address, cellsFrom(0));
    EXPECT_EQ(wr.refusal(), c.refusal) << c.row << " " << c.count << " " << c.address;
    EXPECT_FALSE(wr);
  }
  // The last bytes of each memory are still reachable.
  for (int i = 0; i < 4; ++i) {
    // addressMax is itself a valid address. For the clock, sixteen bytes from 30 end on 3F and
    // fit; from 31 they would end on 40.
    EXPECT_TRUE(rangeFits(row(i), row(i).addressMax, 1));
    EXPECT_TRUE(rangeFits(row(i), row(i).addressMax - 15, 16));
    EXPECT_FALSE(rangeFits(row(i), row(i).addressMax - 14, 16));
  }
}

// The piece of a split write that failed, and what landed before it.
TEST(MemoryRows, SplitWriteNoteNamesTheFailedPiece) {
  const auto c = cellsFrom(0);
  // 7A is offset 122 in its page, so 128 - 122 = 6 bytes go in the first piece and 10 in the
  // second.
  const MemoryRequest r = writeRequest(row(kFlash), "10", "00007A", c);
  ASSERT_TRUE(r);
  // Counts data bytes only: the three address bytes of the payload are left out, and a read
  // request, which carries no data, gives 0.
  EXPECT_EQ(writeDataBytes((*r)[0]), 6u);
  EXPECT_EQ(writeDataBytes((*r)[1]), 10u);
  EXPECT_EQ(writeDataBytes(flashRead(0, 16)), 0u);
  // The second field is a zero-based piece index, so 1 is shown as piece 2. The last two fields
  // are the bytes written and the bytes wanted.
  EXPECT_EQ(splitWriteNote({false, 1, 6, 16}, 2), ": часть 2 из 2, зап 6 из 16 байт");
  EXPECT_EQ(splitWriteNote({false, 0, 0, 16}, 2), "");  // nothing landed
  // A write that succeeded, or one sent as a single request, gets no note.
  EXPECT_EQ(splitWriteNote({true, 0, 16, 16}, 2), "");
  EXPECT_EQ(splitWriteNote({false, 0, 0, 16}, 1), "");
}

// "00" is well-formed hex, so it has a refusal text of its own, apart from the one for a count
// that is not hex.
TEST(MemoryRows, CountZeroIsRefusedForReadAndWrite) {
  for (int i = 0; i < 4; ++i) {
    const MemoryRequest rd = readRequest(row(i), "00", row(i).addressStart);
    EXPECT_EQ(rd.refusal(), "Ош: n=0");
    EXPECT_FALSE(rd);
    const MemoryRequest wr = writeRequest(row(i), "00", row(i).addressStart, cellsFrom(0));
    EXPECT_EQ(wr.refusal(), "Ош: n=0");
    EXPECT_FALSE(wr);
  }
}

// A count with a place left blank or a letter in it is no count: "0"
// half-typed read as 0F, and a read or write of 15 bytes went out.
TEST(MemoryRows, CountNotTypedInFullIsRefusedForReadAndWrite) {
  for (int i = 0; i < 4; ++i) {
    // "0" and the empty text show that a short count is refused rather than padded to two digits.
    for (const char* count : {"0 ", " 5", "  ", "0G", "G0", "0", ""}) {
      const MemoryRequest rd = readRequest(row(i), count, row(i).addressStart);
      EXPECT_EQ(rd.refusal(), "Ош: n не hex") << i << " '" << count << "'";
      EXPECT_FALSE(rd);
      const MemoryRequest wr = writeRequest(row(i), count, row(i).addressStart, cellsFrom(0));
      EXPECT_EQ(wr.refusal(), "Ош: n не hex") << i << " '" << count << "'";
      EXPECT_FALSE(wr);
    }
  }
}

// Unlike a read, a write carries no count byte: "03" at clock address 08 gives 08 and then A0 A1
// A2, and the length alone tells how many bytes there are.
TEST(MemoryRows, WritePayloadIsAddressThenTheCountedCells) {
  const auto c = cellsFrom(0xA0);
  EXPECT_EQ(payloadsOf(writeRequest(row(kClock), "03", "08", c), 9),
            std::vector<std::string>{"08A0A1A2"});
  EXPECT_EQ(payloadsOf(writeRequest(row(kEeprom), "02", "3E0", c), 5),
            std::vector<std::string>{"E003A0A1"});
  EXPECT_EQ(payloadsOf(writeRequest(row(kRam), "10", "300", c), 3),
            std::vector<std::string>{"0003" + join(c, 0, 16)});
  EXPECT_EQ(payloadsOf(writeRequest(row(kFlash), "04", "012345", c), 7),
            std::vector<std::string>{"452301A0A1A2A3"});
}

// One payload per expected request, in order, so the list pins the number of pieces as well as
// their contents.
struct SplitCase {
  const char* address;
  const char* count;
  std::vector<std::string> payloads;
};

TEST(MemoryRows, FlashWriteNeverCrossesA128BytePage) {
  const auto c = cellsFrom(0);
  // A split is due when page offset + count - 1 exceeds 127. 0100F8 has offset 120: eight cells go
  // there, and the other eight go to 010100, sent as 00 01 01. 000070 has offset 112 and ends on
  // 127, so it stays whole.
  const std::vector<SplitCase> cases = {
      // o = 122: six bytes up to the boundary, ten behind it.
      {"00007A", "10", {"7A0000" + join(c, 0, 6), "800000" + join(c, 6, 16)}},
      // 122 + 6 - 1 = 127: still one page.
      {"00007A", "06", {"7A0000" + join(c, 0, 6)}},
      {"00007A", "07", {"7A0000" + join(c, 0, 6), "800000" + join(c, 6, 7)}},
      {"000080", "10", {"800000" + join(c, 0, 16)}},
      {"00007F", "02", {"7F0000" + join(c, 0, 1), "800000" + join(c, 1, 2)}},
      {"0100F8", "10", {"F80001" + join(c, 0, 8), "000101" + join(c, 8, 16)}},
      {"FFFF78", "10", {"78FFFF" + join(c, 0, 8), "80FFFF" + join(c, 8, 16)}},
      {"000070", "10", {"700000" + join(c, 0, 16)}},
  };
  for (const SplitCase& s : cases) {
    const MemoryRequest r = writeRequest(row(kFlash), s.count, s.address, c);
    ASSERT_TRUE(r) << r.refusal();
    EXPECT_EQ(payloadsOf(r, 7), s.payloads) << s.address << " n=" << s.count;
  }
}

// 07A with sixteen bytes would cross a 128-byte boundary in flash, so a single request here shows
// that the split depends on the row.
TEST(MemoryRows, OtherRowsAreNotSplit) {
  const auto c = cellsFrom(0);
  EXPECT_EQ(writeRequest(row(kEeprom), "10", "07A", c)->size(), 1u);
  EXPECT_EQ(writeRequest(row(kRam), "10", "07A", c)->size(), 1u);
}

TEST(MemoryRows, HalfTypedCellOrBlankBeforeAFilledOneIsRefused) {
  struct Case {
    int col;
    const char* text;
  };
  for (int i = 0; i < 4; ++i) {
    // The refusal gives the zero-based column in decimal. "1 " in column 15 is refused although
    // nothing follows it: a half-typed cell is not a blank one.
    for (const Case& k : {Case{0, "  "}, Case{3, "1 "}, Case{14, ""}, Case{7, "G1"}, Case{10, "123"},
                          Case{5, " 1"}, Case{15, "1 "}}) {
      // A fresh set for each case leaves just one bad cell, so the column in the refusal is
      // certain.
      auto c = cellsFrom(0);
      c[size_t(k.col)] = k.text;
      const MemoryRequest r = writeRequest(row(i), "10", row(i).addressStart, c);
      EXPECT_EQ(r.refusal(), "Ош: ячейка " + std::to_string(k.col)) << i << " '" << k.text << "'";
      EXPECT_FALSE(r);
    }
  }
}

TEST(MemoryRows, TrailingBlankCellsAddNoByte) {
  struct Case {
    int row;
    const char* count;
    const char* address;
    int blankFrom;  // cells from here to 15 are blank
    std::vector<std::string> payloads;
  };
  // In the flash cases offset 124 leaves four cells before the boundary. With six filled, 0 to 3
  // go in the first piece and 4 and 5 in the second. With three filled, the second piece is still
  // made but holds only its address.
  const Case cases[] = {
      {kClock, "0A", "08", 9, {"08000102030405060708"}},
      {kEeprom, "10", "000", 14, {"0000000102030405060708090A0B0C0D"}},
      {kEeprom, "03", "000", 0, {"0000"}},  // all blank: the address alone, as the cells stand
      // Across a flash page: each part carries the filled cells on its side.
      {kFlash, "10", "00007C", 6, {"7C000000010203", "8000000405"}},
      {kFlash, "10", "00007C", 3, {"7C0000000102", "800000"}},
  };
  for (const auto& c : cases) {
    auto cells = cellsFrom(0);
    // Odd columns get two spaces and even ones an empty text, so both forms of a blank cell are
    // tried.
    for (int k = c.blankFrom; k < 16; ++k) cells[size_t(k)] = k % 2 ? "  " : "";
    const MemoryRequest r = writeRequest(row(c.row), c.count, c.address, cells);
    EXPECT_TRUE(r) << r.refusal();
    EXPECT_EQ(payloadsOf(r, writeCode(row(c.row).memory)), c.payloads)
        << c.row << " " << c.count << " " << c.blankFrom;
  }
}

// Count "04" takes cells 0 to 3; the blanks from 4 on cause no refusal and add no byte.
TEST(MemoryRows, CellsBeyondTheCountAreNotLookedAt) {
  auto c = cellsFrom(0);
  for (int k = 4; k < 16; ++k) c[size_t(k)] = "  ";
  const MemoryRequest r = writeRequest(row(kEeprom), "04", "000", c);
  EXPECT_TRUE(r);
  EXPECT_EQ(payloadsOf(r, 5), std::vector<std::string>{"000000010203"});
}

TEST(MemoryRows, ReadFillsCountedCellsAndBlanksTheRest) {
  // The 0x99 at index 9 lies just past the nine bytes asked for, so a fill that ran one too far
  // would show it. The 0x7E does the same duty for the last cell of a full read.
  const uint8_t reply[16] = {0x00, 0x0A, 0xFF, 0x12, 0, 0, 0, 0, 0, 0x99, 0, 0, 0, 0, 0, 0x7E};
  const auto nine = readCells(reply, 9);
  ASSERT_EQ(nine.size(), 16u);
  EXPECT_EQ(nine[0], "00");
  EXPECT_EQ(nine[1], "0A");
  EXPECT_EQ(nine[2], "FF");
  EXPECT_EQ(nine[8], "00");
  for (int k = 9; k < 16; ++k) EXPECT_EQ(nine[size_t(k)], "  ");
  EXPECT_EQ(readCells(reply, 16)[15], "7E");
}

// nullopt means there is no new text, so the count stays as it is. Steps are in hex: 09 goes to
// 0A, and 0F to 10, which is sixteen. From 00 the only way is up.
TEST(MemoryRows, CountSpinnerStopsAt1And16) {
  EXPECT_EQ(stepCount("0F", +1), std::optional<std::string>("10"));
  EXPECT_EQ(stepCount("10", +1), std::nullopt);
  EXPECT_EQ(stepCount("02", -1), std::optional<std::string>("01"));
  EXPECT_EQ(stepCount("01", -1), std::nullopt);
  EXPECT_EQ(stepCount("09", +1), std::optional<std::string>("0A"));
  EXPECT_EQ(stepCount("00", +1), std::optional<std::string>("01"));
  EXPECT_EQ(stepCount("00", -1), std::nullopt);
}

// Each case expects a text, since an address wraps at its limits where a count stops.
struct StepCase {
  int row;
  const char* from;
  int delta;
  const char* to;
};

TEST(MemoryRows, AddressSpinnersWrapAtTheirRowsRange) {
  // The result keeps the row's width, so 010000 less one is 00FFFF. 7FF steps down to 7FE, still
  // above 3FF: the spinner does not pull the address into range, and a request from there is
  // refused.
  for (const StepCase& s : {StepCase{kFlash, "FFFFFE", +1, "FFFFFF"}, StepCase{kFlash, "FFFFFF", +1, "000000"},
                            StepCase{kFlash, "000000", -1, "FFFFFF"}, StepCase{kFlash, "00007F", +1, "000080"},
                            StepCase{kFlash, "010000", -1, "00FFFF"}, StepCase{kClock, "3F", +1, "00"},
                            StepCase{kClock, "00", -1, "3F"}, StepCase{kClock, "0F", +1, "10"},
                            StepCase{kClock, "10", -1, "0F"}, StepCase{kEeprom, "3FF", +1, "000"},
                            StepCase{kEeprom, "000", -1, "3FF"}, StepCase{kEeprom, "0FF", +1, "100"},
                            // Typed above the range: up wraps, down steps.
                            StepCase{kEeprom, "7FF", +1, "000"}, StepCase{kEeprom, "7FF", -1, "7FE"},
                            StepCase{kRam, "FFF", +1, "000"}, StepCase{kRam, "000", -1, "FFF"},
                            StepCase{kRam, "078", +1, "079"},
                            // A non-digit reads negative: counts as 0 or less.
                            StepCase{kEeprom, "0G0", -1, "3FF"}, StepCase{kEeprom, "0G0", +1, "000"}}) {
    EXPECT_EQ(stepAddress(row(s.row), s.from, s.delta), s.to) << s.row << " " << s.from << " " << s.delta;
  }
}

// A text comes back only when the value must be lowered: "20" is 32 and becomes "10". "00" passes
// here, and it is the request functions that refuse it.
TEST(MemoryRows, LimitsOfTheCountAndTheClockAddress) {
  EXPECT_EQ(limitCount("20"), std::optional<std::string>("10"));
  EXPECT_EQ(limitCount("11"), std::optional<std::string>("10"));
  EXPECT_EQ(limitCount("10"), std::nullopt);
  EXPECT_EQ(limitCount("00"), std::nullopt);
  EXPECT_EQ(limitClockAddress("50"), std::optional<std::string>("3F"));
  EXPECT_EQ(limitClockAddress("40"), std::optional<std::string>("3F"));
  EXPECT_EQ(limitClockAddress("3F"), std::nullopt);
}

}  // namespace
}  // namespace fc
