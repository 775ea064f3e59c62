// Timer fields: what the grid shows for a record, what it sends back, and the
// cells the write refuses.
#include <gtest/gtest.h>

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

TEST(TimerTable, AWholeTableIsRefusedAtItsFirstBadColumn) {
  const TimerCells good{"7F", "10", "10", "30"};
  std::vector<TimerCells> columns(32, good);
  const auto all = packTimers(columns);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 32u);
  EXPECT_EQ((*all)[31], (std::vector<uint8_t>{0x9E, 0x52, 0x7F}));

  columns[31][3] = "64";
  EXPECT_EQ(packTimers(columns).refusal(), "Ош: таймер 31");
  columns[7][1] = "";
  EXPECT_EQ(packTimers(columns).refusal(), "Ош: таймер 7");
  columns[0][0] = "7";
  EXPECT_EQ(packTimers(columns).refusal(), "Ош: таймер 0");
  EXPECT_TRUE(packTimers({}));
}

}  // namespace
}  // namespace fc
