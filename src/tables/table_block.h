#pragma once
// A controller table as a block of equal entries: where it is read, where it
// is written, how it is cut into exchanges, and how its entries show as grid
// cells. One block engine reads and writes every table.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display_mode.h"
#include "link/request.h"
#include "link/result.h"
#include "link/transaction.h"

namespace fc {

struct TableBlock {
  const char* name;         // as the memory map names it: "TipAd", "React", ...
  Memory readMemory;
  uint32_t readAddress;
  Memory writeMemory;
  uint32_t writeAddress;    // unused when !writable
  bool writable;
  int entries;
  int entryBytes;
  int bankEntries;          // a write never crosses a bank; = entries for one bank
  int maxEntriesPerExchange;
  bool writeNeedsHex;       // refused while the grids show texts

  int bytes() const { return entries * entryBytes; }
};

// The read requests for entries [first, first + count), each of at most
// maxEntriesPerExchange entries, in order.
std::vector<Request> blockReadRequests(const TableBlock& t, int first, int count);
// The write requests for data (whole entries) placed from entry `first`:
// cut at the exchange limit and at every bank boundary.
std::vector<Request> blockWriteRequests(const TableBlock& t, int first, const std::vector<uint8_t>& data);

// Reads entries [first, first + count) exchange by exchange; after each one
// onChunk gets the entries it brought (first entry, count, their bytes in
// the reply). Stops at the first failed exchange: the chunks before it
// were shown, the ones after it are not asked for.
Result readBlock(Transaction& tx, const TableBlock& t, int first, int count,
                 const std::function<void(int first, int count, const uint8_t* bytes)>& onChunk);
// The whole table into one buffer; empty when an exchange failed.
std::vector<uint8_t> readWholeBlock(Transaction& tx, const TableBlock& t);

enum class OnFailure { Stop, Continue };
// Sends the write requests of blockWriteRequests. The result is the first
// failure, or Ok: with Continue every block is still sent, with Stop the
// first failure ends it.
Result writeBlock(Transaction& tx, const TableBlock& t, int first, const std::vector<uint8_t>& data,
                  OnFailure onFailure);

// How the entries of one table show as grid cells.
struct CellCodec {
  int entryBytes;
  int cellsPerEntry;
  // The cells of one entry (entryBytes bytes at `entry`) in the given mode.
  std::function<std::vector<std::string>(const uint8_t* entry, DisplayMode mode)> show;
  // The entry's bytes from its cells, or the status text that refuses them;
  // firstCell is the place of the entry's first cell in the row, for that text.
  std::function<Checked<std::vector<uint8_t>>(const std::vector<std::string>& cells, int firstCell)> parse;
};

// Every byte one cell of two hex digits, in both modes; a cell must hold
// exactly two hex digits to be written, or the bytes after it would shift.
CellCodec hexCodec(int entryBytes);
// The entries' bytes from their cells (cellsPerEntry each, entry by entry);
// refused at the first entry the codec refuses.
Checked<std::vector<uint8_t>> parseEntries(const CellCodec& codec, const std::vector<std::string>& cells);
// A table laid out as several blocks, one grid row each, whose entries stand
// in columns across them (the device table: type, state and group number).
// The codec's entry is an entry's bytes from every row, in row order, and it
// shows one cell per row: a row's text may depend on the rows before it (the
// state text depends on the type).
struct RowTable {
  std::vector<TableBlock> rows;  // in the order they are read
  CellCodec codec;

  int entries() const { return rows.empty() ? 0 : rows.front().entries; }
};
using RowBytes = std::vector<std::vector<uint8_t>>;  // one buffer per row read

// Reads the rows in order, each whole; after each, onRow gets its index and
// the bytes of every row read so far. Stops at the first failed exchange: the
// rows before it were handed on, the ones after it are not asked for.
Result readRows(Transaction& tx, const RowTable& t,
                const std::function<void(int row, const RowBytes& rows)>& onRow);
// One entry's bytes across the rows, as the codec takes them; a row not yet
// read gives zeros.
std::vector<uint8_t> entryAcross(const RowTable& t, const RowBytes& rows, int entry);

// Refuses a write of the table while the display mode is text, where it says so.
bool writeAllowed(const TableBlock& t, DisplayMode mode);

// The status text for a cell that is not two hex digits.
std::string badCellText(int cell);

}  // namespace fc
