/*
 * Moves a counted EEPROM table in runs of at most kMaxBlockRecords records, using tableBlocks to
 * cut both directions. A read takes the count byte first and lets it decide how many records
 * follow; a write goes by the records handed in and leaves the count byte to writeStoredCount.
 * Replies arrive in the shared ConsoleState buffer, so each is copied out before the next
 * exchange.
 */
#include "stored_table.h"

#include <algorithm>

#include "link/hex.h"
#include "link/request.h"

namespace fc {

int shownRecords(const StoredTable& t, int stored) { return std::clamp(stored, 0, t.capacity); }

std::vector<RecordBlock> tableBlocks(const StoredTable& t, int stored) {
  std::vector<RecordBlock> out;
  const int n = shownRecords(t, stored);
  // With capacity 96, a stored 70 gives {0, 32}, {32, 32}, {64, 6}; a stored 255 stops at record
  // 96.
  for (int first = 0; first < n; first += kMaxBlockRecords)
    out.push_back({first, std::min(kMaxBlockRecords, n - first)});
  return out;
}

std::optional<uint8_t> readStoredCount(Transaction& tx, ConsoleState& state, const StoredTable& t) {
  if (!tx.run(eepromRead(t.countAddress, 1))) return std::nullopt;
  return state.replyBuffer[0];
}

bool writeStoredCount(Transaction& tx, ConsoleState& state, const StoredTable& t, int count) {
  return tx.run(eepromWrite(t.countAddress, std::vector<uint8_t>{uint8_t(count)}));
}

StoredTableRead readStoredTable(Transaction& tx, ConsoleState& state, const StoredTable& t) {
  StoredTableRead out;
  out.count = readStoredCount(tx, state, t);
  if (!out.count) return out;
  for (const RecordBlock& b : tableBlocks(t, *out.count)) {
    if (!tx.run(eepromRead(t.address + uint32_t(b.first * t.recordSize), b.count * t.recordSize))) break;
    for (int j = 0; j < b.count; ++j) {
      const auto* r = state.replyBuffer.data() + j * t.recordSize;
      out.records.emplace_back(r, r + t.recordSize);
    }
  }
  return out;
}

bool writeStoredRecords(Transaction& tx, ConsoleState& state, const StoredTable& t,
                        const std::vector<std::vector<uint8_t>>& records) {
  for (const RecordBlock& b : tableBlocks(t, int(records.size()))) {
    std::vector<uint8_t> data;
    for (int j = 0; j < b.count; ++j) {
      // Each record must hold exactly recordSize bytes: they are joined without padding, so a
      // short one would shift those after it in the block.
      const auto& r = records[size_t(b.first + j)];
      data.insert(data.end(), r.begin(), r.end());
    }
    if (!tx.run(eepromWrite(t.address + uint32_t(b.first * t.recordSize), data))) return false;
  }
  return true;
}

}  // namespace fc
