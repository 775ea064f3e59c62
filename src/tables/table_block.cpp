/*
 * Turns table entries into memory requests, runs them and converts entry bytes to cells and back.
 * Reads and writes share the exchange limit, but only writes are also cut at banks. readBlock is
 * the base for whole-table and row-by-row reads, which gather its chunks into buffers; writeBlock
 * first builds its full request list and then sends it. Codecs work on one entry at a time, and
 * parseEntries joins their results into the bytes a write takes.
 */
#include "table_block.h"

#include <algorithm>

#include "link/hex.h"

namespace fc {

namespace {

// At least 1, since a limit of 0 would make k zero and the cutting loops would never advance.
int exchangeLimit(const TableBlock& t) { return std::max(1, t.maxEntriesPerExchange); }

// Entry ranges [first, first + k) of one exchange each.
std::vector<std::pair<int, int>> readChunks(const TableBlock& t, int first, int count) {
  std::vector<std::pair<int, int>> out;
  first = std::clamp(first, 0, t.entries);
  // Must follow the clamp of first, which keeps the upper bound from going negative. With 96
  // entries, first 90 and count 20 become entries 90 to 95.
  count = std::clamp(count, 0, t.entries - first);
  for (int e = first; e < first + count;) {
    const int k = std::min(exchangeLimit(t), first + count - e);
    out.emplace_back(e, k);
    e += k;
  }
  return out;
}

Request chunkRead(const TableBlock& t, int e, int k) {
  return memoryRead(t.readMemory, t.readAddress + uint32_t(e * t.entryBytes), k * t.entryBytes);
}

}  // namespace

std::vector<Request> blockReadRequests(const TableBlock& t, int first, int count) {
  std::vector<Request> out;
  for (auto [e, k] : readChunks(t, first, count)) out.push_back(chunkRead(t, e, k));
  return out;
}

std::vector<Request> blockWriteRequests(const TableBlock& t, int first, const std::vector<uint8_t>& data) {
  std::vector<Request> out;
  // The entryBytes test also guards the division below. A first beyond the table needs no test:
  // count turns negative and the loop does not run.
  if (!t.writable || t.entryBytes <= 0 || first < 0) return out;
  // Whole entries only, and never past the end of the table: the next
  // table lies right behind it.
  const int count = std::min(int(data.size()) / t.entryBytes, t.entries - first);
  // Without a bank size the whole table is one bank. If entries is 0 too, count is at most 0 and
  // the division by bank is not reached.
  const int bank = t.bankEntries > 0 ? t.bankEntries : t.entries;
  for (int e = first; e < first + count;) {
    const int bankEnd = (e / bank + 1) * bank;
    // With banks of 32 and a limit of 20, 30 entries from entry 25 go out as 7 (up to the bank end
    // at 32), 20 and 3.
    const int k = std::min({exchangeLimit(t), first + count - e, bankEnd - e});
    const auto from = data.begin() + (e - first) * t.entryBytes;
    out.push_back(memoryWrite(t.writeMemory, t.writeAddress + uint32_t(e * t.entryBytes),
                              std::vector<uint8_t>(from, from + k * t.entryBytes)));
    e += k;
  }
  return out;
}

Result readBlock(Transaction& tx, const TableBlock& t, int first, int count,
                 const std::function<void(int, int, const uint8_t*)>& onChunk) {
  for (auto [e, k] : readChunks(t, first, count)) {
    const Result res = tx.run(chunkRead(t, e, k));
    if (!res) return res;
    // The bytes belong to the current reply, so onChunk must copy what it wants to keep before it
    // returns.
    if (onChunk) onChunk(e, k, tx.reply().data());
  }
  return ResultCode::Ok;
}

std::vector<uint8_t> readWholeBlock(Transaction& tx, const TableBlock& t) {
  std::vector<uint8_t> out;
  out.reserve(size_t(t.bytes()));
  const Result res = readBlock(tx, t, 0, t.entries, [&](int, int k, const uint8_t* b) {
    out.insert(out.end(), b, b + k * t.entryBytes);
  });
  // Drops the chunks already gathered, so a caller never takes part of a table for the whole.
  if (!res) out.clear();
  return out;
}

Result readRows(Transaction& tx, const RowTable& t,
                const std::function<void(int row, const RowBytes& rows)>& onRow) {
  RowBytes rows;
  rows.reserve(t.rows.size());
  for (size_t r = 0; r < t.rows.size(); ++r) {
    const TableBlock& b = t.rows[r];
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(b.bytes()));
    const Result res = readBlock(tx, b, 0, b.entries, [&](int, int k, const uint8_t* p) {
      bytes.insert(bytes.end(), p, p + k * b.entryBytes);
    });
    if (!res) return res;
    // A row is added only once complete, so onRow sees r + 1 full rows and a row cut short by a
    // failure is never handed on.
    rows.push_back(std::move(bytes));
    if (onRow) onRow(int(r), rows);
  }
  return ResultCode::Ok;
}

std::vector<uint8_t> entryAcross(const RowTable& t, const RowBytes& rows, int entry) {
  std::vector<uint8_t> out;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    const int n = t.rows[r].entryBytes;
    const size_t at = size_t(entry) * size_t(n);
    // Zeros keep the entry at its full width, so the codec finds each row's bytes at a fixed
    // offset. With three one-byte rows and only the first read as 05, the entry is 05 00 00.
    if (r < rows.size() && at + size_t(n) <= rows[r].size())
      out.insert(out.end(), rows[r].begin() + long(at), rows[r].begin() + long(at) + n);
    else
      out.insert(out.end(), size_t(n), 0);
  }
  return out;
}

Result writeBlock(Transaction& tx, const TableBlock& t, int first, const std::vector<uint8_t>& data,
                  OnFailure onFailure) {
  Result failed = ResultCode::Ok;
  for (const Request& r : blockWriteRequests(t, first, data)) {
    const Result res = tx.run(r);
    // Passes over successes and, once a failure is held, later failures too, so Continue still
    // returns the first one.
    if (res || !failed) continue;
    failed = res;
    if (onFailure == OnFailure::Stop) break;
  }
  return failed;
}

CellCodec hexCodec(int entryBytes) {
  CellCodec c;
  c.entryBytes = entryBytes;
  c.cellsPerEntry = entryBytes;
  c.show = [entryBytes](const uint8_t* e, DisplayMode) {
    std::vector<std::string> cells;
    for (int i = 0; i < entryBytes; ++i) cells.push_back(ByteToHex(e[i]));
    return cells;
  };
  c.parse = [](const std::vector<std::string>& cells, int firstCell) -> Checked<std::vector<uint8_t>> {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (!isHexPair(cells[i])) return Checked<std::vector<uint8_t>>::refuse(badCellText(firstCell + int(i)));
      out.push_back(HexToByte(cells[i]));
    }
    return out;
  };
  return c;
}

Checked<std::vector<uint8_t>> parseEntries(const CellCodec& codec, const std::vector<std::string>& cells) {
  std::vector<uint8_t> out;
  const size_t per = size_t(std::max(1, codec.cellsPerEntry));
  // Cells short of a whole entry at the end are left out: 10 cells at 4 per entry give two
  // entries.
  for (size_t at = 0; at + per <= cells.size(); at += per) {
    const std::vector<std::string> one(cells.begin() + long(at), cells.begin() + long(at + per));
    const auto entry = codec.parse(one, int(at));
    if (!entry) return entry;
    out.insert(out.end(), entry->begin(), entry->end());
  }
  return out;
}

bool writeAllowed(const TableBlock& t, DisplayMode mode) {
  return t.writable && (!t.writeNeedsHex || mode == DisplayMode::Hex);
}

std::string badCellText(int cell) { return "Ош: ячейка " + std::to_string(cell); }

}  // namespace fc
