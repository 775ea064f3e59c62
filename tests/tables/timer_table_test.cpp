// Timer fields: what the grid shows for a record, what it sends back, and the
// cells the write refuses; reaction cells as they are written.
#include <gtest/gtest.h>

#include "tables/reaction_table.h"
#include "tables/timer_table.h"

namespace fc {
namespace {

struct Shown {
  TimerRecord record;
  TimerCells cells;  // YM, D, H, m
};

TEST(TimerTable, UnpacksTheFieldsAndPacksThemBack) {
  for (const Shown& c : {
           Shown{{0x9E, 0x52, 0x7F}, {"7F", "10", "10", "30"}},  // day 10, 10:30
           Shown{{0xC0, 0x07, 0x00}, {"00", "00", "31", "00"}},  // hour bits split over two bytes
           Shown{{0x05, 0x00, 0x0A}, {"0A", "00", "00", "05"}},
           Shown{{0xFF, 0xFF, 0xFF}, {"FF", "31", "31", "63"}},
           Shown{{0x00, 0x00, 0x00}, {"00", "00", "00", "00"}},
       }) {
    EXPECT_EQ(unpackTimer(c.record), c.cells);
    EXPECT_EQ(packTimer(c.cells), c.record);
  }
}

TEST(TimerTable, EveryRecordSurvivesTheGrid) {
  for (int b0 = 0; b0 < 256; ++b0)
    for (int b1 = 0; b1 < 256; ++b1) {
      const TimerRecord r{uint8_t(b0), uint8_t(b1), uint8_t(b0 ^ b1)};
      ASSERT_EQ(packTimer(unpackTimer(r)), r) << b0 << " " << b1;
    }
}

TEST(TimerTable, ValuesInsideTheFieldsGoAsTyped) {
  // Day 0 with hour 31 and minute 63: no clock uses it, but it fits.
  EXPECT_EQ(packTimer({"41", "0", "31", "63"}), (TimerRecord{0xFF, 0x07, 0x41}));
  EXPECT_EQ(packTimer({"41", " 7 ", "005", "1"}), (TimerRecord{0x41, 0x39, 0x41}));
}

TEST(TimerTable, RefusesCellsThatWouldSpillOrAreNotNumbers) {
  const TimerCells good{"7F", "10", "10", "30"};
  struct Bad {
    int row;
    const char* text;
  };
  for (const Bad& b : {Bad{1, "32"}, Bad{2, "32"}, Bad{3, "64"}, Bad{3, "255"},
                       Bad{1, ""}, Bad{2, "  "}, Bad{3, "1A"}, Bad{1, "-1"}, Bad{2, "+5"},
                       Bad{3, "99999999999999999999"},
                       Bad{0, ""}, Bad{0, "7"}, Bad{0, "7F0"}, Bad{0, "7f"}, Bad{0, "G1"},
                       Bad{0, " 7"}}) {
    TimerCells cells = good;
    cells[size_t(b.row)] = b.text;
    EXPECT_EQ(packTimer(cells), std::nullopt) << "row " << b.row << " \"" << b.text << "\"";
  }
}

TEST(TimerTable, AWriteIsRefusedAtItsFirstBadColumn) {
  const CellCodec codec = timerCodec();
  const TimerCells good{"7F", "10", "10", "30"};
  std::vector<std::string> cells;
  for (int c = 0; c < 32; ++c) cells.insert(cells.end(), good.begin(), good.end());
  const auto all = parseEntries(codec, cells);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 96u);
  EXPECT_EQ(std::vector<uint8_t>(all->end() - 3, all->end()), (std::vector<uint8_t>{0x9E, 0x52, 0x7F}));

  cells[31 * 4 + 3] = "64";
  EXPECT_EQ(parseEntries(codec, cells).refusal(), "Ош: таймер 31");
  cells[7 * 4 + 1] = "";
  EXPECT_EQ(parseEntries(codec, cells).refusal(), "Ош: таймер 7");
  // A whole string, not a literal: GCC 12 at -O3 sees a false overlap in
  // assigning a one-character literal here (-Wrestrict).
  cells[0] = std::string(1, '7');
  EXPECT_EQ(parseEntries(codec, cells).refusal(), "Ош: таймер 0");
}

TEST(ReactionTable, CellsAreReadAsHexBytes) {
  const CellCodec codec = reactionCodec();
  EXPECT_EQ(parseEntries(codec, {"7", "", "ABC", "0F"}), (std::vector<uint8_t>{0x07, 0x00, 0xAB, 0x0F}));
  const uint8_t r[4] = {0x0F, 0x81, 0x40, 0xFF};
  for (DisplayMode mode : {DisplayMode::Hex, DisplayMode::Text})
    EXPECT_EQ(codec.show(r, mode), (std::vector<std::string>{"0F", "81", "40", "FF"}));
}

}  // namespace
}  // namespace fc
