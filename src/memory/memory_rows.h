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

// Runs the requests in order; false at the first failed exchange.
bool runMemoryRequest(Transaction& tx, const std::vector<Request>& requests);

// Spinners: the new text, or nullopt when the step does nothing.
std::optional<std::string> stepCount(const std::string& countText, int delta);
std::string stepAddress(const MemoryRowInfo& row, const std::string& addressText, int delta);
// Change handlers: the corrected text, or nullopt when the text may stay.
std::optional<std::string> limitCount(const std::string& countText);
std::optional<std::string> limitClockAddress(const std::string& addressText);

}  // namespace fc
