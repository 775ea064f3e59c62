#pragma once
// An EEPROM table with its count byte: the count read and write, and the
// block reads and writes, bounded by the table's own size so that an
// overcount (0xFF from a blank EEPROM) never reaches the next table.
#include <cstdint>
#include <optional>
#include <vector>

#include "link/console_state.h"
#include "link/transaction.h"

namespace fc {

struct StoredTable {
  uint16_t countAddress;
  uint16_t address;
  int capacity;    // records the table holds
  int recordSize;  // bytes per record
};

constexpr int kMaxBlockRecords = 32;

struct RecordBlock {
  int first;
  int count;
  bool operator==(const RecordBlock&) const = default;
};

// The blocks that move the first min(stored, capacity) records.
std::vector<RecordBlock> tableBlocks(const StoredTable& t, int stored);
// Records a count of `stored` lets the grid show.
int shownRecords(const StoredTable& t, int stored);

// The stored count, or nullopt when its read failed.
std::optional<uint8_t> readStoredCount(Transaction& tx, ConsoleState& state, const StoredTable& t);
// Writes the count modulo 256; true when acknowledged.
bool writeStoredCount(Transaction& tx, ConsoleState& state, const StoredTable& t, int count);

struct StoredTableRead {
  std::optional<uint8_t> count;               // nullopt: nothing else was read
  std::vector<std::vector<uint8_t>> records;  // from record 0, up to a failed block
};
StoredTableRead readStoredTable(Transaction& tx, ConsoleState& state, const StoredTable& t);

// Writes records from record 0, block by block, stopping at the first block
// that fails so that its status stays in view. Records beyond the table are
// never sent.
bool writeStoredRecords(Transaction& tx, ConsoleState& state, const StoredTable& t,
                        const std::vector<std::vector<uint8_t>>& records);

}  // namespace fc
