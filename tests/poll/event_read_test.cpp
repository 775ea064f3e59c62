// The event read against the simulator's ring: what is fetched, in which
// chunks, in which order, and what is acknowledged.
#include "event_sim_link.h"

#include "link/hex.h"

namespace fc::test {
namespace {

// Checks the event read at two levels. The first tests take the pure steps alone: decoding nine
// pointer bytes, planning count and start from them, cutting the plan into chunks and building
// each request payload. The later ones run the whole read against the simulated controller and
// compare the commands sent, the lines shown, the timer switching and the pointers left behind.
// The rule they share is that records run in a ring from Tabl up to the flash top, and that Beg
// moves to End only after every chunk has arrived.
constexpr uint32_t kTabl = 0x20;
constexpr int32_t kOneChip = 0x20000;
constexpr int32_t kTwoChips = 0x40000;

// ---- the arithmetic alone ----

struct PlanCase {
  const char* what;
  EventPointers p;
  int32_t top;
  // False means the three pointers cannot describe a table in this flash. It has to stay distinct
  // from a true result with count 0, which just means nothing is unread.
  bool consistent;
  int64_t count;
  int32_t start;
};

class EventPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(EventPlanTable, CountAndStart) {
  const PlanCase& c = GetParam();
  const EventReadPlan plan = planEventRead(c.p, c.top);
  EXPECT_EQ(plan.consistent, c.consistent) << c.what;
  EXPECT_EQ(plan.count, c.count) << c.what;
  // The start is compared only when there is something to fetch; with no records or refused
  // pointers it carries no meaning, so those rows hold 0 merely as a filler.
  if (c.consistent && c.count > 0) {
    EXPECT_EQ(plan.start, c.start) << c.what;
  }
}

// Counts are bytes divided by 8. The wrapping row has 0x40000 - 0x3FF60 = 160 bytes below the top
// plus 0x48 - 0x20 = 40 from Tabl, so 200 / 8 = 25. The row wrapping to an End below Tabl would
// still give a positive sum, 0x20000 + 0x48 - 0x1000, so a sign test on the count alone does not
// catch it.
INSTANTIATE_TEST_SUITE_P(
    Pointers, EventPlanTable,
    ::testing::Values(
        PlanCase{"empty", {0x20, 0x100, 0x100, false}, kTwoChips, true, 0, 0},
        PlanCase{"forward", {0x20, 0x100, 0x240, false}, kTwoChips, true, 40, 0x100},
        PlanCase{"partial record truncates", {0x20, 0x100, 0x10C, false}, kTwoChips, true, 1, 0x100},
        PlanCase{"unread part wraps the top", {0x20, 0x3FF60, 0x48, false}, kTwoChips, true, 25, 0x3FF60},
        PlanCase{"wrap flag: whole table from End", {0x20, 0x500, 0x500, true}, kTwoChips, true,
                 (kTwoChips - 0x20) / 8, 0x500},
        PlanCase{"eight chips after a wrap", {0x20, 0x20, 0x20, true}, 0x100000, true, 131068, 0x20},
        PlanCase{"negative count", {0x1000, 0x3FFF0, 0x100, false}, kTwoChips, false, 0, 0},
        // The writer goes on at Tabl after the top: an End below Tabl that the
        // unread part has to reach round the top, or that a wrap starts from,
        // is no place the table holds.
        PlanCase{"unread part wraps to an End below Tabl", {0x1000, 0x20000, 0x48, false}, kTwoChips, false, 0, 0},
        PlanCase{"wrap flag with End below Tabl", {0x1000, 0x48, 0x48, true}, kTwoChips, false, 0, 0},
        PlanCase{"Beg and End below a moved Tabl", {0x1A40, 0x30, 0x40, false}, kTwoChips, true, 2, 0x30},
        PlanCase{"no whole record at the start", {0x20, 0x3FFFC, 0x40, false}, kTwoChips, false, 0, 0},
        PlanCase{"start above the flash", {0x20, 0x30000, 0x30100, false}, kOneChip, false, 0, 0},
        PlanCase{"End above the flash, no wrap", {0x20, 0x100, 0x30000, false}, kOneChip, false, 0, 0},
        PlanCase{"End one byte above the top", {0x20, 0x100, kOneChip + 1, false}, kOneChip, false, 0, 0},
        PlanCase{"End at the top", {0x20, kOneChip - 0x10, kOneChip, false}, kOneChip, true, 2,
                 kOneChip - 0x10},
        PlanCase{"Tabl at the top", {0x20000, 0x20000, 0x20000, true}, kOneChip, false, 0, 0},
        PlanCase{"Tabl above the top", {0x30000, 0x100, 0x100, false}, kOneChip, false, 0, 0},
        PlanCase{"Tabl leaves no whole record", {0x1FFFC, 0x100, 0x100, false}, kOneChip, false, 0, 0},
        PlanCase{"no chips", {0x20, 0x20, 0x20, false}, 0, false, 0, 0},
        PlanCase{"flash beyond 24-bit addresses", {0x20, 0x20, 0x40, false}, 0xFF << 17, false, 0, 0}));

TEST(EventChunks, AtMostSixteenAndNeverAcrossTheTop) {
  EXPECT_EQ(chunkRecords(0x100, 40, kTwoChips), 16);
  EXPECT_EQ(chunkRecords(0x100, 8, kTwoChips), 8);
  // 0x20 bytes are left below the top, room for 4 records, although 40 are wanted.
  EXPECT_EQ(chunkRecords(kTwoChips - 0x20, 40, kTwoChips), 4);
  EXPECT_EQ(chunkRecords(kTwoChips - 0xC, 40, kTwoChips), 1);
  // Four bytes hold no record, so the answer is 0. A read loop standing here would never advance,
  // which is why the next position must already have gone back to Tabl.
  EXPECT_EQ(chunkRecords(kTwoChips - 0x4, 40, kTwoChips), 0);
  EXPECT_EQ(nextChunkPosition(0x100, 16, 0x20, kTwoChips), 0x180);
  EXPECT_EQ(nextChunkPosition(kTwoChips - 0x20, 4, 0x20, kTwoChips), 0x20);
  // A tail shorter than a record is skipped: the ring goes on at Tabl.
  EXPECT_EQ(nextChunkPosition(kTwoChips - 0xC, 1, 0x24, kTwoChips), 0x24);
}

TEST(EventPayloads, AsTheControllerReadsThem) {
  EXPECT_EQ(memorySizeRead(), (Request{4, "01FF00"}));
  EXPECT_EQ(eventPointersRead(), (Request{8, "0908"}));
  // The first byte is the length in bytes, 16 * 8 = 0x80, and the address follows low byte first.
  // Sixteen records are thus 128 bytes in one request.
  EXPECT_EQ(eventChunkRead(16, 0x03FF80), (Request{6, "8080FF03"}));
  EXPECT_EQ(eventChunkRead(1, 0x20), (Request{6, "08200000"}));
  EXPECT_EQ(markRead(0x3FFF8), (Request{9, "0BF8FF03"}));
  EXPECT_EQ(eventCountRead(), (Request{8, "060B"}));
  EXPECT_EQ(tablRead(), (Request{8, "0308"}));
  const uint8_t t[3] = {0x20, 0x00, 0x00};
  // Tabl's three bytes go out twice from 0x0B, where Beg and then End lie, so both pointers equal
  // Tabl and the table counts as empty.
  EXPECT_EQ(eraseWrite(t), (Request{9, "0B200000200000"}));
  EXPECT_EQ(tableStartRead(), (Request{8, "030800"}));
  EXPECT_EQ(tableStartWrite(0x001A40), (Request{9, "08401A00"}));
  EXPECT_EQ(tableStartWrite(std::string_view("001A40")), (Request{9, "08401A00"}));
  EXPECT_EQ(tableStartWrite(std::string_view("FFFFFF")), (Request{9, "08FFFFFF"}));
  // Text is accepted only as exactly six hex digits. Blanks, a short or long number and a foreign
  // letter give no request at all, rather than one with a wrongly parsed address.
  for (const char* bad : {"0 1A40", "      ", "1A40", "001A400", "00G000"})
    EXPECT_EQ(tableStartWrite(std::string_view(bad)), std::nullopt) << bad;
}

TEST(EventPointerDecode, MaskedTo18BitsWithTheWrapFlagApart) {
  // With two chips only the low two bits of each high byte belong to the address: 0xFC becomes
  // 0x00, 0x07 becomes 0x03, and 0x23 splits into 0x03 and the wrap flag 0x20.
  const uint8_t b[9] = {0x20, 0x00, 0xFC, 0x08, 0x01, 0x07, 0x10, 0x02, 0x23};
  const EventPointers p = decodeEventPointers(b, 2 * int32_t(map::kFlashChipBytes));
  EXPECT_EQ(p.tabl, 0x000020);
  EXPECT_EQ(p.beg, 0x030108);
  EXPECT_EQ(p.end, 0x030210);
  EXPECT_TRUE(p.wrapped);
}

// Eighteen bits reach only 256 KiB: a larger flash keeps the address bits it
// needs, or records above that would be read from the wrong place.
TEST(EventPointerDecode, LargerFlashKeepsTheAddressBitsItNeeds) {
  struct Case { int chips; int32_t mask; };
  // The mask never drops below 18 bits and otherwise grows to cover the flash: three chips end at
  // 0x60000 and need 19 bits. It stops at 21 bits, since the next bit up is the wrap flag.
  const Case cases[] = {{1, 0x3FFFF}, {2, 0x3FFFF}, {3, 0x7FFFF}, {4, 0x7FFFF},
                        {8, 0xFFFFF}, {16, 0x1FFFFF}, {128, 0x1FFFFF}};
  for (const auto& c : cases)
    EXPECT_EQ(eventPointerMask(c.chips * int32_t(map::kFlashChipBytes)), c.mask) << c.chips << " chips";
  const uint8_t b[9] = {0x00, 0x00, 0x0C, 0x08, 0x01, 0x07, 0x10, 0x02, 0x2F};
  const EventPointers p = decodeEventPointers(b, 8 * int32_t(map::kFlashChipBytes));
  EXPECT_EQ(p.tabl, 0x0C0000);
  EXPECT_EQ(p.beg, 0x070108);
  EXPECT_EQ(p.end, 0x0F0210);
  EXPECT_TRUE(p.wrapped);
  // The acknowledgement carries End's address without the flag: the high byte read as 0x2F goes
  // back as 0x0F.
  EXPECT_EQ(markRead(p.end).payload, "0B10020F");
}

// ---- the whole read against the simulator ----

using EventReadSim = EventSimLink;

TEST_F(EventReadSim, NothingUnreadStopsAfterThePointers) {
  sim.resetEvents(kTabl);
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::NothingNew);
  EXPECT_EQ(commands(), (std::vector<uint8_t>{4, 8}));
  EXPECT_TRUE(lines.empty());
  // The poll timer is left alone when there is nothing to fetch; it is switched off and on again
  // only around an actual chunk read.
  EXPECT_TRUE(timer.empty());
  EXPECT_EQ(state.eventMemoryTop, 8 * 0x20000);
}

TEST_F(EventReadSim, FortyRecordsAsSixteenSixteenEight) {
  sim.resetEvents(kTabl);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(sim.appendEvent(numbered(i)));
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::Done);
  EXPECT_TRUE(r.marked);
  EXPECT_EQ(r.shown, 40);
  EXPECT_EQ(chunks(), (std::vector<int>{16, 16, 8}));
  ASSERT_EQ(lines.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(numberOf(lines[i]), i);
    EXPECT_EQ(addressOf(lines[i]), kTabl + 8u * i);
  }
  // The pump runs once for each chunk, which lets the window handle messages during a long read.
  EXPECT_EQ(pumps, 3);
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
  // Marked read last: Beg := End.
  const auto s = sent();
  ASSERT_EQ(s.back().code, 9);
  // End is 0x20 + 40 * 8 = 0x160, sent low byte first after the address 0x0B of Beg.
  EXPECT_EQ(s.back().payload, (std::vector<uint8_t>{0x0B, 0x60, 0x01, 0x00}));
  const auto p = sim.eventPointers();
  EXPECT_EQ(p.beg, p.end);
  EXPECT_EQ(p.end, kTabl + 40 * 8);
  // Nothing new at the next read.
  lines.clear();
  EXPECT_EQ(run().outcome, EventReadOutcome::NothingNew);
  EXPECT_TRUE(lines.empty());
}

TEST_F(EventReadSim, RecordsAboveTheFirst256KiBOfAnEightChipFlash) {
  // This address needs bits 18 and 19. Cut to 18 bits it would become 0, and the read would fetch
  // from the bottom of the flash.
  const uint32_t tabl = 0x0C0000;
  sim.resetEvents(tabl);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(sim.appendEvent(numbered(i)));
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::Done);
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(numberOf(lines[i]), i);
    EXPECT_EQ(addressOf(lines[i]), tabl + 8u * i);
  }
  const auto p = sim.eventPointers();
  EXPECT_EQ(p.beg, tabl + 20 * 8) << "marked read where the records end";
}

TEST_F(EventReadSim, UnreadPartWrappingTheTopComesInOrder) {
  setChips(2);
  // Twenty records fit from 0x3FF60 to the top and five more follow from Tabl to 0x48, the same
  // pointers as the wrapping row of the plan table.
  const uint32_t beg = kTwoChips - 20 * 8;
  const uint32_t end = kTabl + 5 * 8;
  for (int i = 0; i < 20; ++i) putRecord(beg + 8 * i, i);
  for (int i = 0; i < 5; ++i) putRecord(kTabl + 8 * i, 20 + i);
  setPointers(kTabl, beg, end);
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::Done);
  // The chunk below the top is shortened, then the read goes on at Tabl.
  EXPECT_EQ(chunks(), (std::vector<int>{16, 4, 5}));
  ASSERT_EQ(lines.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(numberOf(lines[i]), i);
  EXPECT_EQ(addressOf(lines[19]), uint32_t(kTwoChips - 8));
  EXPECT_EQ(addressOf(lines[20]), kTabl);
  EXPECT_EQ(sim.eventPointers().beg, end);
}

TEST_F(EventReadSim, WrapFlagReadsTheWholeTableFromEnd) {
  // One chip with a short table near its top: 64 slots, overrun by 12 records.
  const uint32_t tabl = kOneChip - 64 * 8;
  setChips(1);
  sim.resetEvents(tabl);
  for (int i = 0; i < 76; ++i) ASSERT_TRUE(sim.appendEvent(numbered(i)));
  auto before = sim.eventPointers();
  ASSERT_TRUE(before.wrapped);
  ASSERT_EQ(before.end, tabl + 12 * 8);
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::Done);
  EXPECT_EQ(r.count, 64);
  // End stands at slot 12, so 52 slots remain up to the top, read as 16 + 16 + 16 + 4. The 12
  // slots from Tabl to End complete the 64.
  EXPECT_EQ(chunks(), (std::vector<int>{16, 16, 16, 4, 12}));
  ASSERT_EQ(lines.size(), 64u);
  // Oldest first: the survivors 12 to 75.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(numberOf(lines[i]), 12 + i);
  const auto after = sim.eventPointers();
  EXPECT_EQ(after.beg, before.end);
  // The flag has to be gone after the acknowledgement. Beg equal to End with the flag still set
  // means a full table, and the next read would show all 64 records again.
  EXPECT_FALSE(after.wrapped);
}

TEST_F(EventReadSim, TableWithAShortTailWrapsInsteadOfStandingStill) {
  // Tabl four bytes off the record grid: the last four bytes below the top are no slot.
  setChips(1);
  const uint32_t tabl = kOneChip - 63 * 8 - 4;
  // Beg is 28 bytes below the top: three records and four spare bytes. With the 16 bytes from Tabl
  // to End that makes 44 / 8 = 5 records, the spare bytes lost in the division.
  const uint32_t beg = tabl + 60 * 8;
  for (int i = 0; i < 3; ++i) putRecord(beg + 8 * i, i);
  for (int i = 0; i < 2; ++i) putRecord(tabl + 8 * i, 3 + i);
  setPointers(tabl, beg, tabl + 2 * 8);
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::Done);
  EXPECT_EQ(chunks(), (std::vector<int>{3, 2}));
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(numberOf(lines[i]), i);
}

TEST_F(EventReadSim, FailedChunkKeepsBegAndTheSameRecordsComeAgain) {
  sim.resetEvents(kTabl);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(sim.appendEvent(numbered(i)));
  const auto before = sim.eventPointers();
  // The second chunk's reply is spoilt.
  spoilTheReplyAfterTheFirstChunk();
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::ChunkFailed);
  EXPECT_EQ(lines.size(), 16u);
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
  // The failed chunk is neither repeated nor followed by command 9. Acknowledging here would drop
  // the 24 records that were never shown.
  EXPECT_EQ(commands(), (std::vector<uint8_t>{4, 8, 6, 6}));
  EXPECT_EQ(sim.eventPointers().beg, before.beg);

  sim.clearFaults();
  lines.clear();
  EXPECT_EQ(run().outcome, EventReadOutcome::Done);
  // All 40 come again, including the 16 already shown: a record may appear twice after a failure,
  // but none is lost.
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(numberOf(lines[0]), 0);
}

TEST_F(EventReadSim, FailedMarkReadShowsEverythingAndSaysItWasNotAcknowledged) {
  sim.resetEvents(kTabl);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sim.appendEvent(numbered(i)));
  // After the one chunk, the mark-read's reply is spoilt.
  spoilTheReplyAfterTheFirstChunk();
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::Done);
  // The outcome is still Done because every record was shown; only this flag tells a caller that
  // the controller still holds them as unread.
  EXPECT_FALSE(r.marked);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(commands(), (std::vector<uint8_t>{4, 8, 6, 9}));
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
}

TEST_F(EventReadSim, FailedMemorySizeReadEndsBeforeAnything) {
  sim.resetEvents(kTabl);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sim.appendEvent(numbered(i)));
  sim::Faults f;
  // The fault is set directly, as the helper used above waits for a pump and this read fails
  // before its first chunk.
  f.badChecksum = true;
  f.count = 1;
  sim.setFaults(f);
  sim.clearLog();
  EXPECT_EQ(run().outcome, EventReadOutcome::LinkFailed);
  EXPECT_EQ(commands(), (std::vector<uint8_t>{4}));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(timer.empty());
}

struct BadPointerCase {
  const char* what;
  uint8_t chips;
  uint32_t tabl, beg, end;
  bool wrapped;
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class EventReadBadPointers : public EventSimLink, public ::testing::WithParamInterface<BadPointerCase> {};

TEST_P(EventReadBadPointers, NothingReadNothingMarkedAndSaid) {
  const BadPointerCase& c = GetParam();
  setChips(c.chips);
  setPointers(c.tabl, c.beg, c.end, c.wrapped);
  sim.clearLog();
  const auto r = run();
  EXPECT_EQ(r.outcome, EventReadOutcome::BadPointers) << c.what;
  // The bad pointers are noticed before any flash read, so neither command 6 nor 9 goes out.
  EXPECT_EQ(commands(), (std::vector<uint8_t>{4, 8})) << c.what;
  EXPECT_TRUE(lines.empty()) << c.what;
  EXPECT_TRUE(timer.empty()) << c.what;
  EXPECT_EQ(link.status, kPointerErrorText) << c.what;
  EXPECT_EQ(sim.eventPointers().beg, c.beg & 0x1FFFFF) << c.what;
}

// These pointers pass through the decoder's mask before they are judged. For one chip the mask is
// 0x3FFFF, so 0x30000 survives it and is refused for lying above the top at 0x20000.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventReadBadPointers,
    ::testing::Values(BadPointerCase{"negative count", 2, 0x1000, 0x3FFF0, 0x100, false},
                      BadPointerCase{"no whole record below the top", 2, 0x20, 0x3FFFC, 0x40, false},
                      BadPointerCase{"Beg above the flash", 1, 0x20, 0x30000, 0x30100, false},
                      BadPointerCase{"End above the flash", 1, 0x20, 0x100, 0x30000, false},
                      BadPointerCase{"Tabl at the top", 1, 0x20000, 0x100, 0x100, true},
                      BadPointerCase{"no chips", 0, 0x20, 0x20, 0x40, false},
                      // Past the top of eight chips, the address bits leave 0x000008.
                      BadPointerCase{"End past the top of eight chips", 8, 0x30, 0x30, 0x100008, false}));

}  // namespace
}  // namespace fc::test
