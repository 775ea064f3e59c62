#include "stored_table.h"

#include <algorithm>

#include "link/hex.h"

namespace fc {

namespace {

bool run(Transaction& tx, ConsoleState& state, uint8_t code, std::string payload) {
  state.currentCommand = code;
  state.payload = std::move(payload);
  return tx.run();
}

constexpr uint8_t kEepromRead = 4;
constexpr uint8_t kEepromWrite = 5;

}  // namespace

int shownRecords(const StoredTable& t, int stored) { return std::clamp(stored, 0, t.capacity); }

std::vector<TableBlock> tableBlocks(const StoredTable& t, int stored) {
  std::vector<TableBlock> out;
  const int n = shownRecords(t, stored);
  for (int first = 0; first < n; first += kMaxBlockRecords)
    out.push_back({first, std::min(kMaxBlockRecords, n - first)});
  return out;
}

std::optional<uint8_t> readStoredCount(Transaction& tx, ConsoleState& state, const StoredTable& t) {
  if (!run(tx, state, kEepromRead, ByteToHex(1) + WordToHex(t.countAddress))) return std::nullopt;
  return state.replyBuffer[0];
}

bool writeStoredCount(Transaction& tx, ConsoleState& state, const StoredTable& t, int count) {
  return run(tx, state, kEepromWrite, WordToHex(t.countAddress) + ByteToHex(uint8_t(count)));
}

StoredTableRead readStoredTable(Transaction& tx, ConsoleState& state, const StoredTable& t) {
  StoredTableRead out;
  out.count = readStoredCount(tx, state, t);
  if (!out.count) return out;
  for (const TableBlock& b : tableBlocks(t, *out.count)) {
    const int bytes = b.count * t.recordSize;
    if (!run(tx, state, kEepromRead,
             ByteToHex(uint8_t(bytes)) + WordToHex(t.address + b.first * t.recordSize)))
      break;
    for (int j = 0; j < b.count; ++j) {
      const auto* r = state.replyBuffer.data() + j * t.recordSize;
      out.records.emplace_back(r, r + t.recordSize);
    }
  }
  return out;
}

bool writeStoredRecords(Transaction& tx, ConsoleState& state, const StoredTable& t,
                        const std::vector<std::vector<uint8_t>>& records) {
  for (const TableBlock& b : tableBlocks(t, int(records.size()))) {
    std::string payload = WordToHex(t.address + b.first * t.recordSize);
    for (int j = 0; j < b.count; ++j)
      for (uint8_t v : records[size_t(b.first + j)]) payload += ByteToHex(v);
    if (!run(tx, state, kEepromWrite, std::move(payload))) return false;
  }
  return true;
}

}  // namespace fc
