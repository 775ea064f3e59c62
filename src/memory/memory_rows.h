#pragma once
// The four raw memory rows (flash, clock chip, EEPROM, RAM): one descriptor
// each, and the payloads, spinner steps and edit limits they share.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/console_state.h"
#include "link/request.h"
#include "link/result.h"
#include "link/transaction.h"

namespace fc {

constexpr int kMemoryCells = 16;
constexpr int kFlashPage = 128;  // a flash write never crosses a multiple of this

struct MemoryRowInfo {
  const char* key;          // "24a", "Ds", "EE", "RAM"
  const char* readName;     // read button
  const char* readCaption;
  const char* countName;    // count edit
  const char* countStart;
  bool countHexFilter;
  const char* countSpinName;
  const char* addressName;
  const char* addressMask;
  const char* addressStart;
  const char* addressSpinName;
  const char* writeName;
  const char* gridName;
  int y;                    // read button row
  int gridY;
  Memory memory;
  int addressDigits;        // width of the address edit
  int32_t addressMax;       // where the address spinner wraps
  bool pagedWrite;          // flash: writes split at page boundaries
};

// Top to bottom: flash, clock, EEPROM, RAM.
const std::array<MemoryRowInfo, 4>& memoryRows();

// The count as the row reads it (HexToByte of the edit).
uint8_t rowCount(const std::string& countText);
// The address bytes in payload order for the row's address edit.
std::string addressPayload(const MemoryRowInfo& row, const std::string& addressText);

// Whether count bytes from address stay inside the row's memory (up to
// addressMax); nothing past its end may go out, or the address field would
// wrap it onto the start. Shared by the window and fire-cli.
bool rangeFits(const MemoryRowInfo& row, int64_t address, int64_t count);
// The status text that refuses a range past the end: "Ош: конец 3FF".
std::string rangeRefusal(const MemoryRowInfo& row);
// The memory's last address as the row's edit shows it.
std::string rowEnd(const MemoryRowInfo& row);

// The requests to send in order, stopping at the first failure; or the
// status text that refuses the operation.
using MemoryRequest = Checked<std::vector<Request>>;

MemoryRequest readRequest(const MemoryRowInfo& row, const std::string& countText,
                          const std::string& addressText);
// cells are the 16 texts of the row's grid.
MemoryRequest writeRequest(const MemoryRowInfo& row, const std::string& countText,
                           const std::string& addressText, const std::vector<std::string>& cells);

// The grid after a read of n bytes: n hex pairs, the rest two blanks (static texts).
std::array<std::string_view, kMemoryCells> readCells(const uint8_t* reply, int n);

// Runs the requests in order, stopping at the first failed exchange.
struct MemoryRunResult {
  bool ok = true;
  size_t failedPiece = 0;   // index of the request that failed
  size_t bytesDone = 0;     // data bytes of the writes before it
  size_t bytesTotal = 0;    // data bytes of every write
};
MemoryRunResult runMemoryRequest(Transaction& tx, const std::vector<Request>& requests);
// Data bytes a memory write request carries (its payload after the address).
size_t writeDataBytes(const Request& request);
// What a split write that failed after its first piece adds to the status:
// which piece failed and how much landed before it; empty otherwise.
std::string splitWriteNote(const MemoryRunResult& r, size_t pieces);

// Spinners: the new text, or nullopt when the step does nothing.
std::optional<std::string> stepCount(const std::string& countText, int delta);
std::string stepAddress(const MemoryRowInfo& row, const std::string& addressText, int delta);
// Change handlers: the corrected text, or nullopt when the text may stay.
std::optional<std::string> limitCount(const std::string& countText);
std::optional<std::string> limitClockAddress(const std::string& addressText);

}  // namespace fc
