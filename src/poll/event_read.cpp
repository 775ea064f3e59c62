#include "event_read.h"

#include <algorithm>

#include "link/hex.h"

namespace fc {

const char* const kPointerErrorText = "Ошибка указателей";
const char* const kTableStartErrorText = "Ош: Tabl";

namespace {

int32_t pointerAt(const uint8_t* b) { return int32_t(b[0]) | int32_t(b[1]) << 8 | int32_t(b[2]) << 16; }

bool fitsOneRecord(int64_t pos, int32_t memoryTop) { return pos >= 0 && pos + kEventRecordSize <= memoryTop; }

}  // namespace

int32_t eventPointerMask(int32_t memoryTop) {
  int32_t mask = kPointerMask;
  while (mask < memoryTop - 1 && mask < kWidestPointerMask) mask = mask << 1 | 1;
  return mask;
}

EventPointers decodeEventPointers(const uint8_t* b, int32_t memoryTop) {
  const int32_t mask = eventPointerMask(memoryTop);
  EventPointers p;
  p.tabl = pointerAt(b) & mask;
  p.beg = pointerAt(b + 3) & mask;
  p.end = pointerAt(b + 6) & mask;
  p.wrapped = (b[8] & kWrapFlag) != 0;
  return p;
}

EventReadPlan planEventRead(const EventPointers& p, int32_t memoryTop) {
  EventReadPlan plan;
  const int64_t top = memoryTop;
  if (p.wrapped) {
    plan.count = (top - p.tabl) / kEventRecordSize;
    plan.start = p.end;
  } else if (p.end >= p.beg) {
    plan.count = (int64_t(p.end) - p.beg) / kEventRecordSize;
    plan.start = p.beg;
  } else {
    plan.count = (int64_t(p.end) - p.tabl + top - p.beg) / kEventRecordSize;
    plan.start = p.beg;
  }
  // A chunk address beyond 24 bits cannot be asked for, and a table that
  // leaves no whole record below the top would make the loop stand still.
  // Without a wrap an End beyond the top is no backlog: the writer never goes there.
  const bool flashFits = memoryTop > 0 && memoryTop <= kFlashAddressLimit;
  const bool endFits = p.wrapped || p.end <= memoryTop;
  // After the top the writer goes on at Tabl, so a read that starts at End
  // (a wrap) or reaches End round the top needs End inside the table; else
  // it would read records that are not unread and then set Beg outside it.
  const bool endInTable = p.end >= p.tabl || (!p.wrapped && p.end >= p.beg);
  if (plan.count < 0 || !flashFits || !endFits || !endInTable || !fitsOneRecord(p.tabl, memoryTop) ||
      (plan.count > 0 && !fitsOneRecord(plan.start, memoryTop))) {
    plan.consistent = false;
    plan.count = 0;
  }
  return plan;
}

int chunkRecords(int32_t pos, int64_t remaining, int32_t memoryTop) {
  int64_t n = std::min<int64_t>(remaining, kRecordsPerChunk);
  const int64_t below = (int64_t(memoryTop) - pos) / kEventRecordSize;
  n = std::min(n, std::max<int64_t>(below, 0));
  return int(std::max<int64_t>(n, 0));
}

int32_t nextChunkPosition(int32_t pos, int records, int32_t tabl, int32_t memoryTop) {
  const int64_t next = int64_t(pos) + int64_t(records) * kEventRecordSize;
  // A tail shorter than one record is no slot: the ring goes on at Tabl.
  return fitsOneRecord(next, memoryTop) ? int32_t(next) : tabl;
}

Request memorySizeRead() { return eepromRead(map::eeFlashChips, 1); }
Request eventPointersRead() { return clockRead(map::clkTabl, 9); }
Request eventChunkRead(int records, int32_t pos) {
  return flashRead(uint32_t(pos), records * kEventRecordSize);
}
Request markRead(int32_t end) { return clockWrite(map::clkBeg, Int24ToHex(end)); }
Request eventCountRead() { return clockRead(map::clkBeg, 6); }
Request tablRead() { return clockRead(map::clkTabl, 3); }
Request eraseWrite(const uint8_t* t) { return clockWrite(map::clkBeg, {t[0], t[1], t[2], t[0], t[1], t[2]}); }
// This read has always gone out with the address as two bytes; the
// controller takes the first and reads the same three.
Request tableStartRead() { return {readCode(Memory::Clock), "03" + WordToHex(map::clkTabl)}; }
Request tableStartWrite(int32_t tabl) { return clockWrite(map::clkTabl, Int24ToHex(tabl)); }
Checked<Request> tableStartWrite(std::string_view t) {
  if (t.size() != 6 || !std::all_of(t.begin(), t.end(), [](char c) { return hexDigitValue(c) >= 0; }))
    return Checked<Request>::refuse(kTableStartErrorText);
  return tableStartWrite(Hex6ToInt(t));
}

EventReadResult eventRead(Transaction& tx, const EventReadHooks& hooks) {
  ConsoleState& state = tx.state();
  LinkState& link = tx.link();
  EventReadResult result;
  if (!tx.run(memorySizeRead())) return result;
  state.eventMemoryTop = int32_t(tx.reply()[0]) << 17;
  const int32_t top = state.eventMemoryTop;

  if (!tx.run(eventPointersRead())) return result;
  const EventPointers p = decodeEventPointers(tx.reply().data(), top);
  const EventReadPlan plan = planEventRead(p, top);
  if (!plan.consistent) {
    link.setStatus(kPointerErrorText);
    result.outcome = EventReadOutcome::BadPointers;
    return result;
  }
  state.tabl = p.tabl;  // the key list erase puts the emptied table back here
  result.count = plan.count;
  if (plan.count == 0) {
    result.outcome = EventReadOutcome::NothingNew;
    return result;
  }

  hooks.pollTimer(false);
  int32_t pos = plan.start;
  std::vector<std::string> lines;
  lines.reserve(kRecordsPerChunk);
  // Once per read: asking the PC clock costs as much as decoding a chunk.
  const int yearTens = hooks.yearTens();
  while (result.shown < plan.count) {
    const int n = chunkRecords(pos, plan.count - result.shown, top);
    // The plan and the wrap to Tabl guarantee a whole record here; never spin on nothing.
    if (n <= 0) {
      link.setStatus(kPointerErrorText);
      hooks.pollTimer(true);
      result.outcome = EventReadOutcome::BadPointers;
      return result;
    }
    if (!tx.run(eventChunkRead(n, pos))) {
      // Beg stays where it was: the same records come again at a later tick.
      hooks.pollTimer(true);
      result.outcome = EventReadOutcome::ChunkFailed;
      return result;
    }
    // The strings keep their capacity from chunk to chunk.
    lines.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      EventRecord r;
      std::copy_n(tx.reply().begin() + i * kEventRecordSize, kEventRecordSize, r.begin());
      lines[static_cast<size_t>(i)].clear();
      appendEventLine(lines[static_cast<size_t>(i)], r, uint32_t(pos + i * kEventRecordSize), yearTens);
      if (hooks.showRecord) hooks.showRecord(r, uint32_t(pos + i * kEventRecordSize));
    }
    hooks.showLines(lines);
    result.shown += n;
    pos = nextChunkPosition(pos, n, p.tabl, top);
    hooks.pump();
    if (hooks.stopRequested && hooks.stopRequested()) {
      // Unmarked, the same records come again at the next read.
      hooks.pollTimer(true);
      result.outcome = EventReadOutcome::Stopped;
      return result;
    }
  }

  if (hooks.markAllowed && !hooks.markAllowed()) {
    hooks.pollTimer(true);
    result.outcome = EventReadOutcome::Kept;
    return result;
  }
  // Acknowledged only now that every record is on screen; a lost write
  // shows the same records again, never loses one.
  result.marked = tx.run(markRead(p.end));
  hooks.pollTimer(true);
  result.outcome = EventReadOutcome::Done;
  return result;
}

std::string eventCountText(Transaction& tx) {
  if (!tx.run(eventCountRead())) return {};
  const uint8_t* b = tx.reply().data();
  const int32_t top = tx.state().eventMemoryTop;
  const int32_t mask = eventPointerMask(top);
  EventPointers p;
  p.beg = pointerAt(b) & mask;
  p.end = pointerAt(b + 3) & mask;
  const bool wrapped = (b[5] & kWrapFlag) != 0;
  int64_t count = (int64_t(p.end) - p.beg) / kEventRecordSize;
  if (p.end < p.beg) {
    // The unread part runs over the top of the flash and on from Tabl.
    if (!tx.run(tablRead())) return {};
    p.tabl = pointerAt(tx.reply().data()) & mask;
    const EventReadPlan plan = planEventRead(p, top);
    if (!plan.consistent) {
      tx.link().setStatus(kPointerErrorText);
      return {};
    }
    count = plan.count;
  }
  return std::to_string(count) + (wrapped ? "п" : "");
}

}  // namespace fc
