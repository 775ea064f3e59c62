// The table kit: one suite run over every table descriptor against the
// simulated controller, and the cutting of blocks into exchanges.
//
// To run the suite over a table, add one line to tableCases() below:
//   {"Name", [] { return myBlock(); }, [] { return myCodec(); }},
// and, when its codec does not take every byte as it stands (packed fields),
// a fourth member that gives bytes the codec shows and reads back unchanged.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/sim_link.h"
#include "link/hex.h"
#include "link/memory_map.h"
#include "tables/device_table.h"
#include "tables/group_table.h"
#include "tables/reaction_table.h"
#include "tables/table_block.h"
#include "tables/table_grid_view.h"
#include "tables/timer_table.h"

namespace fc::test {
namespace {

// Holds each table descriptor, a block plus a codec, to the same behaviour against the simulated
// controller. One suite takes single blocks and moves them between controller memory and a grid; a
// second takes tables made of several block rows that share one codec. In both, a test puts known
// bytes in memory or grid, runs the transfer, and compares cells, memory and the number of
// requests, also with replies broken part way. The closing tests need no controller: they check
// how blocks are cut into requests and how hex cells are parsed.
sim::Memory simMemory(Memory m) {
  switch (m) {
    case Memory::Ram: return sim::Memory::Ram;
    case Memory::Eeprom: return sim::Memory::Eeprom;
    case Memory::Flash: return sim::Memory::Flash;
    case Memory::Clock: return sim::Memory::Clock;
  }
  // Reached only by a value outside the four cases above; the function must still return
  // something.
  return sim::Memory::Ram;
}

std::vector<uint8_t> countingBytes(int n, int seed) {
  std::vector<uint8_t> out;
  // The step 37 is odd, so 256 bytes in a row all differ. Two seeds less than 256 apart differ at
  // every position: seeds 9 and 77 start 9, 46 and 77, 114, which lets a test tell old cells from
  // new ones.
  for (int i = 0; i < n; ++i) out.push_back(uint8_t(i * 37 + seed));
  return out;
}

// Shapes the kit must carry before the tables bring their own: two banks in
// one read, several exchanges per read, and entries of several bytes.
TableBlock twoBankBlock() {
  // The fields are filled by position, so their order matters. Reads come from RAM and may take
  // all the devices at once, while writes go to EEPROM and are cut at the bank size given before
  // that limit.
  return {"TipAd", Memory::Ram, map::ramTipAd, Memory::Eeprom, map::eeTipAd, true, map::kDevices, 1,
          map::kBankDevices, map::kDevices, true};
}
TableBlock multiExchangeBlock() {
  // 96 entries with at most 32 per exchange give three exchanges, which the test of a failing
  // later exchange needs; a table read in one exchange skips it.
  return {"React", Memory::Eeprom, map::eeReact, Memory::Eeprom, map::eeReact, true, map::kReactions,
          map::kReactionBytes, map::kReactions, 32, false};
}
TableBlock threeByteBlock() {
  return {"TimeT", Memory::Eeprom, map::eeTimeT, Memory::Eeprom, map::eeTimeT, true, map::kTimers,
          map::kTimerBytes, map::kTimers, 32, false};
}

struct TableCase {
  const char* name;
  TableBlock (*block)();
  CellCodec (*codec)();
  // Good for codecs that take any byte. A packed codec needs its own function, or bytes it cannot
  // reproduce would fail the round trip.
  std::vector<uint8_t> (*sample)(int bytes, int seed) = countingBytes;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores. The Kit prefix keeps the sample shapes apart from the real tables.
std::vector<TableCase> tableCases() {
  return {
      {"KitTwoBanks", twoBankBlock, [] { return hexCodec(1); }},
      {"KitMultiExchange", multiExchangeBlock, [] { return hexCodec(map::kReactionBytes); }},
      {"KitThreeBytes", threeByteBlock, [] { return hexCodec(map::kTimerBytes); }},
      {"React", [] { return reactionBlock(); }, reactionCodec},
      {"TimeT", [] { return timerBlock(); }, timerCodec},
      {"TipAd", deviceTypeBlock, [] { return hexCodec(1); }},
      {"StsAd", deviceStateBlock, [] { return hexCodec(1); }},
      {"NgrAd", deviceGroupBlock, [] { return hexCodec(1); }},
      {"TipGr", groupTypeBlock, [] { return hexCodec(1); }},
      {"StsGr", groupStateBlock, [] { return hexCodec(1); }},
      {"TdeGr", groupDelayBlock, [] { return hexCodec(1); }},
  };
}

// SimLink already brings the test base class, so only the parameter interface is added here.
class EveryTable : public SimLink, public ::testing::WithParamInterface<TableCase> {
 protected:
  void SetUp() override {
    // The override hides the base version, so it has to be called, and first, to have the
    // simulator and the link ready.
    SimLink::SetUp();
    table = GetParam().block();
    codec = GetParam().codec();
    // Entries run along the columns and the cells of one entry down the rows. The place holds a
    // bare pointer to this grid, so it is set after the grid exists.
    grid = std::make_unique<StringGrid>(table.entries, codec.cellsPerEntry, 0);
    place = {grid.get(), 0, 0};
  }
  std::vector<uint8_t> sample(int seed) const { return GetParam().sample(table.bytes(), seed); }
  std::vector<std::string> shown(const std::vector<uint8_t>& bytes, DisplayMode mode) const {
    std::vector<std::string> cells;
    for (int e = 0; e < table.entries; ++e) {
      // The step is in bytes, not cells, because a packed codec may show a different number of
      // cells than the entry has bytes.
      const auto c = codec.show(bytes.data() + e * table.entryBytes, mode);
      cells.insert(cells.end(), c.begin(), c.end());
    }
    return cells;
  }
  std::vector<std::string> gridCells() const { return entryCells(grid.get(), codec, 0, 0, table.entries); }
  void fill(const std::vector<uint8_t>& bytes, DisplayMode mode) {
    showEntries(grid.get(), codec, mode, 0, 0, bytes.data(), table.entries);
  }

  TableBlock table{};
  CellCodec codec;
  std::unique_ptr<StringGrid> grid;
  GridPlace place{nullptr};
};

// The expected cells come straight from the codec, without the grid, so a misplaced entry shows
// up. The rounding up gives (96 + 31) / 32 = 3 exchanges for 96 entries, doubled because both
// modes read the table.
TEST_P(EveryTable, ReadFillsTheGrid) {
  const auto bytes = sample(5);
  sim.write(simMemory(table.readMemory), table.readAddress, bytes);
  for (DisplayMode mode : {DisplayMode::Hex, DisplayMode::Text}) {
    ASSERT_TRUE(readIntoGrid(tx, table, codec, mode, place, 0, table.entries)) << link.status;
    EXPECT_EQ(gridCells(), shown(bytes, mode));
  }
  // One exchange per block of at most maxEntriesPerExchange entries.
  const size_t exchanges = size_t((table.entries + table.maxEntriesPerExchange - 1) / table.maxEntriesPerExchange);
  EXPECT_EQ(seenRequests(sim).size(), 2 * exchanges);
}

TEST_P(EveryTable, FailedReadLeavesTheGridAsItWas) {
  const auto before = sample(9);
  fill(before, DisplayMode::Hex);
  sim.write(simMemory(table.readMemory), table.readAddress, sample(77));
  // Every reply from the first on is broken, so no part of the new bytes may reach the grid.
  failReplies(sim, 1, kEveryReply);
  EXPECT_EQ(readIntoGrid(tx, table, codec, DisplayMode::Hex, place, 0, table.entries).code(),
            ResultCode::BadChecksum);
  EXPECT_EQ(gridCells(), shown(before, DisplayMode::Hex));
}

TEST_P(EveryTable, FailedLaterExchangeKeepsTheEarlierChunksAndNothingAfter) {
  if (table.maxEntriesPerExchange >= table.entries) GTEST_SKIP() << "read in one exchange";
  const auto before = sample(9);
  const auto bytes = sample(77);
  fill(before, DisplayMode::Hex);
  sim.write(simMemory(table.readMemory), table.readAddress, bytes);
  // Breaking starts with the second reply, so the first exchange succeeds.
  failReplies(sim, 2, kEveryReply);
  EXPECT_FALSE(readIntoGrid(tx, table, codec, DisplayMode::Hex, place, 0, table.entries));
  const auto now = shown(bytes, DisplayMode::Hex);
  const auto old = shown(before, DisplayMode::Hex);
  const auto cells = gridCells();
  // The first exchange covers this many cells: 32 entries of 4 cells make 128. Cells before the
  // split must be new, those from it on still the old ones.
  const size_t split = size_t(table.maxEntriesPerExchange * codec.cellsPerEntry);
  EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + long(split)),
            std::vector<std::string>(now.begin(), now.begin() + long(split)));
  EXPECT_EQ(std::vector<std::string>(cells.begin() + long(split), cells.end()),
            std::vector<std::string>(old.begin() + long(split), old.end()));
}

TEST_P(EveryTable, WriteLandsInTheControllerMemory) {
  if (!table.writable) GTEST_SKIP() << "read only";
  const auto bytes = sample(3);
  fill(bytes, DisplayMode::Hex);
  // The bytes right behind the table belong to the next one.
  const uint32_t end = table.writeAddress + uint32_t(table.bytes());
  // Taken before the write and compared afterwards, so a write running past the end is caught
  // whatever those bytes hold.
  const auto behind = sim.read(simMemory(table.writeMemory), end, 4);
  ASSERT_TRUE(writeFromGrid(tx, table, codec, DisplayMode::Hex, place, 0, table.entries, OnFailure::Stop))
      << link.status;
  EXPECT_EQ(sim.read(simMemory(table.writeMemory), table.writeAddress, size_t(table.bytes())), bytes);
  EXPECT_EQ(sim.read(simMemory(table.writeMemory), end, 4), behind);
}

TEST_P(EveryTable, WriteInTextModeIsRefusedWhereTheTableSaysSo) {
  if (!table.writable) GTEST_SKIP() << "read only";
  // The cells are valid hex, so a refusal below can come only from the text mode passed to the
  // write, not from their content.
  fill(sample(3), DisplayMode::Hex);
  link.setStatus("x");
  // The log must hold nothing but this write's requests for the empty check to mean anything.
  sim.clearLog();
  const Result r =
      writeFromGrid(tx, table, codec, DisplayMode::Text, place, 0, table.entries, OnFailure::Stop);
  if (table.writeNeedsHex) {
    EXPECT_EQ(r.code(), ResultCode::Refused);
    EXPECT_TRUE(seenRequests(sim).empty());
    EXPECT_EQ(link.status, "x") << "a refused write leaves the status alone";
  } else {
    EXPECT_TRUE(r) << link.status;
    EXPECT_FALSE(seenRequests(sim).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryTable, ::testing::ValuesIn(tableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- tables of several block rows ----

struct RowTableCase {
  const char* name;
  RowTable (*table)();
};

void PrintTo(const RowTableCase& c, std::ostream* os) { *os << c.name; }

// Drives a table whose entries are spread over several blocks, one grid row per block. The rows
// are read one after another and drawn as they arrive.
class EveryRowTable : public SimLink, public ::testing::WithParamInterface<RowTableCase> {
 protected:
  void SetUp() override {
    SimLink::SetUp();
    table = GetParam().table();
    const int rowCount = int(table.rows.size());
    grid = std::make_unique<StringGrid>(table.entries(), rowCount, 0);
    // The rows stand in the grid in reverse, so that the place's row map counts.
    std::vector<int> gridRows;
    // Three rows give 2, 1, 0, so the first block is drawn on the bottom grid row. With the
    // natural order, code that ignored the map would still pass.
    for (int r = rowCount - 1; r >= 0; --r) gridRows.push_back(r);
    places = {{grid.get(), 0, gridRows}};
  }
  // Each row's own bytes in the controller; what they are, row by row.
  RowBytes putRows(int seed) {
    RowBytes rows;
    for (const TableBlock& b : table.rows) {
      // The seed moves by 11 per row: seed 5 starts the rows at 5, 16 and 27, so bytes from the
      // wrong row are noticed.
      rows.push_back(countingBytes(b.bytes(), seed + int(rows.size()) * 11));
      sim.write(simMemory(b.readMemory), b.readAddress, rows.back());
    }
    return rows;
  }
  Result read(DisplayMode mode, std::vector<size_t>* seen = nullptr) {
    // The callback gets the rows read so far, the newest included, and draws that one before the
    // next is requested.
    return readRows(tx, table, [&](int row, const RowBytes& rows) {
      if (seen) seen->push_back(rows.size());
      showRow(places, table, mode, row, rows);
    });
  }
  void fillGrid(const QString& text) {
    for (int c = 0; c < grid->colCount(); ++c)
      for (int r = 0; r < grid->rowCount(); ++r) grid->setCell(c, r, text);
  }

  RowTable table;
  std::unique_ptr<StringGrid> grid;
  std::vector<RowGridPlace> places;
};

TEST_P(EveryRowTable, EachRowShowsWhatTheCodecMakesOfTheWholeEntry) {
  const RowBytes rows = putRows(5);
  for (DisplayMode mode : {DisplayMode::Hex, DisplayMode::Text}) {
    std::vector<size_t> seen;
    ASSERT_TRUE(read(mode, &seen)) << link.status;
    // This fixes the number of rows at three; a table with another number of rows needs a
    // different expectation here.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3})) << "each row handed on once read, with the ones before";
    for (int e = 0; e < table.entries(); ++e) {
      // The grid was filled while later rows were still unread, yet must equal the codec's view of
      // the complete entry. A cell may therefore depend on its own row and those above it, not on
      // those below.
      const auto cells = table.codec.show(entryAcross(table, rows, e).data(), mode);
      for (size_t r = 0; r < table.rows.size(); ++r)
        EXPECT_EQ(grid->cell(e, places[0].gridRows[r]).toStdString(), cells[r]) << "entry " << e << " row " << r;
    }
  }
  EXPECT_EQ(seenRequests(sim).size(), 2 * table.rows.size());
}

TEST_P(EveryRowTable, AFailedRowKeepsTheRowsBeforeItAndAsksForNoneAfter) {
  const RowBytes rows = putRows(9);
  // The failure moves down one row per round. With failing at 2, two requests go out, row 0 shows
  // its bytes and rows 1 and 2 keep the "x" put in beforehand.
  for (int failing = 1; failing <= int(table.rows.size()); ++failing) {
    fillGrid("x");
    sim.clearLog();
    failReplies(sim, failing, kEveryReply);
    EXPECT_EQ(read(DisplayMode::Hex).code(), ResultCode::BadChecksum);
    // Lifted before the next round, which sets its own starting reply.
    sim.clearFaults();
    EXPECT_EQ(seenRequests(sim).size(), size_t(failing)) << "row " << failing;
    for (int r = 0; r < int(table.rows.size()); ++r) {
      const std::string first = grid->cell(0, places[0].gridRows[size_t(r)]).toStdString();
      if (r < failing - 1) EXPECT_EQ(first, ByteToHex(rows[size_t(r)][0])) << "failing " << failing << " row " << r;
      else EXPECT_EQ(first, "x") << "failing " << failing << " row " << r;
    }
  }
}

TEST_P(EveryRowTable, WritableRowsWriteBackTheBytesTheyShowInHex) {
  const RowBytes rows = putRows(3);
  // Hex mode is needed here, since the texts of text mode do not parse back into bytes.
  ASSERT_TRUE(read(DisplayMode::Hex));
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const TableBlock& b = table.rows[r];
    const auto parsed = rowBytes({rowCells(places[0], int(r))});
    ASSERT_TRUE(parsed) << parsed.refusal();
    EXPECT_EQ((*parsed)[0], rows[r]) << b.name;
    if (!b.writable) {
      // A read-only row must produce no request even when asked for directly, not just be refused
      // by the mode check.
      EXPECT_TRUE(blockWriteRequests(b, 0, rows[r]).empty()) << b.name;
      continue;
    }
    EXPECT_FALSE(writeAllowed(b, DisplayMode::Text)) << b.name;
    std::vector<uint8_t> changed = rows[r];
    // The mask is not zero, so each byte differs from what was read: 0x00 becomes 0x5A. Data left
    // over from before cannot pass for a successful write.
    for (auto& byte : changed) byte ^= 0x5A;
    const uint32_t end = b.writeAddress + uint32_t(b.bytes());
    const auto behind = sim.read(simMemory(b.writeMemory), end, 4);
    ASSERT_TRUE(writeBlock(tx, b, 0, changed, OnFailure::Stop)) << b.name << ": " << link.status;
    EXPECT_EQ(sim.read(simMemory(b.writeMemory), b.writeAddress, size_t(b.bytes())), changed) << b.name;
    EXPECT_EQ(sim.read(simMemory(b.writeMemory), end, 4), behind) << b.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryRowTable,
                         ::testing::Values(RowTableCase{"Devices", deviceTable}, RowTableCase{"Groups", groupTable}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- cutting blocks into exchanges ----

TEST(TableBlockCut, ReadsInExchangesOfTheLargestBlock) {
  struct Case {
    TableBlock t;
    int first, count;
    std::vector<Request> want;
  };
  // A request carries the byte count, then the address low byte first: 808001 is 0x80 bytes, or 32
  // reactions, from 0x0180. Blocks read from EEPROM use code 4, those from RAM code 2.
  const Case cases[] = {
      // 40 reactions: 32 and 8.
      {multiExchangeBlock(), 0, 40, {{4, "800001"}, {4, "208001"}}},
      {multiExchangeBlock(), 0, 96, {{4, "800001"}, {4, "808001"}, {4, "800002"}}},
      // More than the table holds (a blank count of 255) reads only the table.
      {multiExchangeBlock(), 0, 255, {{4, "800001"}, {4, "808001"}, {4, "800002"}}},
      {multiExchangeBlock(), 0, 0, {}},
      {threeByteBlock(), 0, 32, {{4, "608002"}}},
      {twoBankBlock(), 0, 64, {{2, "406001"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(blockReadRequests(c.t, c.first, c.count), c.want) << c.t.name;
}

TEST(TableBlockCut, WritesNeverCrossABankOrTheEndOfTheTable) {
  const std::vector<uint8_t> bank(32, 0x21);
  // The second bank of device types goes to 0x0050.
  auto w = blockWriteRequests(twoBankBlock(), 32, bank);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].code, 5);
  EXPECT_EQ(w[0].payload.substr(0, 4), "5000");
  EXPECT_EQ(w[0].payload.size(), 4u + 64u);
  // Both banks at once: two writes.
  w = blockWriteRequests(twoBankBlock(), 0, std::vector<uint8_t>(64, 1));
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1].payload.substr(0, 4), "5000");
  // Reactions from a grid of 100 entries: only 96, in three blocks; the
  // timers behind them are never touched.
  w = blockWriteRequests(multiExchangeBlock(), 0, std::vector<uint8_t>(100 * 4, 7));
  ASSERT_EQ(w.size(), 3u);
  // The third block starts at entry 64, which is 0x0100 + 64 * 4 = 0x0200, and carries 128 bytes
  // as 256 hex digits after the four of the address.
  EXPECT_EQ(w[2].payload.substr(0, 4), "0002");
  EXPECT_EQ(w[2].payload.size(), 4u + 2u * 128u);
  // A half entry at the end is not written.
  w = blockWriteRequests(threeByteBlock(), 0, std::vector<uint8_t>(5, 1));
  ASSERT_EQ(w.size(), 1u);
  // Five bytes hold one whole entry of three; the two left over are dropped, leaving address
  // 0x0280 and three bytes.
  EXPECT_EQ(w[0].payload, "8002010101");
}

TEST(TableBlockCodec, HexCellsMustBeTwoHexDigits) {
  const CellCodec c = hexCodec(2);
  const uint8_t e[2] = {0x0A, 0xFF};
  EXPECT_EQ(c.show(e, DisplayMode::Text), (std::vector<std::string>{"0A", "FF"}));
  EXPECT_EQ(parseEntries(c, {"0A", "FF", "10", "01"}), (std::vector<uint8_t>{0x0A, 0xFF, 0x10, 0x01}));
  for (const char* bad : {"", "1", "1 ", "123", "G1"}) {
    const auto r = parseEntries(c, {"0A", "FF", "10", bad});
    // Cells are counted from 0 across all entries, so the second cell of the second entry is 3.
    // One bad cell refuses the whole list, though the three before it are fine.
    EXPECT_EQ(r.refusal(), "Ош: ячейка 3") << '"' << bad << '"';
  }
}

}  // namespace
}  // namespace fc::test
