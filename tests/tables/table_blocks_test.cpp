// Which blocks a stored count moves: never more than 32 records at a time,
// never past the end of the table, whatever the stored count says.
#include <gtest/gtest.h>

#include "tables/reaction_table.h"
#include "tables/timer_table.h"

namespace fc {
namespace {

struct BlockCase {
  const StoredTable* table;
  int stored;
  std::vector<RecordBlock> blocks;
};

TEST(TableBlocks, SplitsTheStoredCountWithinTheTable) {
  const StoredTable* re = &reactionTable();
  const StoredTable* tt = &timerTable();
  for (const BlockCase& c : {
           BlockCase{re, 0, {}},
           BlockCase{re, 1, {{0, 1}}},
           BlockCase{re, 40, {{0, 32}, {32, 8}}},
           BlockCase{re, 96, {{0, 32}, {32, 32}, {64, 32}}},
           BlockCase{re, 97, {{0, 32}, {32, 32}, {64, 32}}},
           BlockCase{re, 255, {{0, 32}, {32, 32}, {64, 32}}},
           BlockCase{tt, 0, {}},
           BlockCase{tt, 5, {{0, 5}}},
           BlockCase{tt, 32, {{0, 32}}},
           BlockCase{tt, 33, {{0, 32}}},
           BlockCase{tt, 255, {{0, 32}}},
       }) {
    EXPECT_EQ(tableBlocks(*c.table, c.stored), c.blocks) << c.table->address << " " << c.stored;
  }
}

TEST(TableBlocks, NothingReachesTheNextTable) {
  struct Bound {
    const StoredTable* table;
    uint32_t start, end;  // the table's bytes in EEPROM
  };
  for (const Bound& b : {Bound{&reactionTable(), 0x0100, 0x0280}, Bound{&timerTable(), 0x0280, 0x02E0}})
    for (int stored = 0; stored < 256; ++stored)
      for (const RecordBlock& k : tableBlocks(*b.table, stored)) {
        const uint32_t first = b.table->address + uint32_t(k.first * b.table->recordSize);
        const uint32_t bytes = uint32_t(k.count * b.table->recordSize);
        EXPECT_GE(first, b.start);
        EXPECT_LE(first + bytes, b.end) << stored;
        EXPECT_LE(bytes, 255u);  // the count byte of one read
      }
}

TEST(ReactionTable, CellsAreReadAsHexBytes) {
  EXPECT_EQ(reactionRecord({"7", "", "ABC", "0F"}), (ReactionRecord{0x07, 0x00, 0xAB, 0x0F}));
  EXPECT_EQ(reactionCells({0x0F, 0x81, 0x40, 0xFF}), (ReactionCells{"0F", "81", "40", "FF"}));
}

}  // namespace
}  // namespace fc
