#pragma once
// Reading the controller's event ring: the pointers in the clock chip, the
// arithmetic of what is unread, and the chunked read that shows and then
// acknowledges the new records. No window code here: the caller gives the
// hooks that show a line, let the window breathe and switch the poll timer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "event_line.h"
#include "link/memory_map.h"
#include "link/request.h"
#include "link/transaction.h"

namespace fc {

constexpr int32_t kPointerMask = 0x3FFFF;   // flash addresses carry 18 bits...
constexpr int32_t kWidestPointerMask = 0x1FFFFF;  // ...or up to 21 on a larger flash
constexpr uint8_t kWrapFlag = 0x20;         // in the top byte of End
constexpr int32_t kFlashAddressLimit = 0x1000000;  // 24-bit addresses on the wire
constexpr int kRecordsPerChunk = 16;

extern const char* const kPointerErrorText;  // status when the pointers cannot be read safely
extern const char* const kTableStartErrorText;  // status when the typed table start is not six digits

struct EventPointers {
  int32_t tabl = 0;
  int32_t beg = 0;
  int32_t end = 0;
  bool wrapped = false;
};

// The address bits of a pointer: 18, or as many more as a flash of
// memoryTop bytes needs (four or eight chips), never the wrap flag's bit.
int32_t eventPointerMask(int32_t memoryTop);
// Nine clock-chip bytes from 0x08: Tabl, Beg, End, each masked to its address bits.
EventPointers decodeEventPointers(const uint8_t* nine, int32_t memoryTop);

// What one read has to fetch. consistent == false: the pointers contradict
// each other or the flash size; nothing may be read or acknowledged.
struct EventReadPlan {
  bool consistent = true;
  int64_t count = 0;    // records to fetch
  int32_t start = 0;    // flash address of the first one
};
EventReadPlan planEventRead(const EventPointers& p, int32_t memoryTop);

// Records in the chunk at pos: at most 16, never past the top of the flash.
// 0 only when not one whole record fits below the top.
int chunkRecords(int32_t pos, int64_t remaining, int32_t memoryTop);
// Where the next chunk starts: on, or back to Tabl when no whole record is left below the top.
int32_t nextChunkPosition(int32_t pos, int records, int32_t tabl, int32_t memoryTop);

// Requests. The pointers lie in the clock chip, three bytes each, low byte first.
Request memorySizeRead();                 // the flash chip count in the EEPROM
Request eventPointersRead();              // Tabl, Beg and End
Request eventChunkRead(int records, int32_t pos);  // 8n flash bytes from pos
Request markRead(int32_t end);            // Beg := End
Request eventCountRead();                 // Beg and End
Request tablRead();                       // Tabl alone
Request eraseWrite(const uint8_t* tablBytes);  // Beg and End := Tabl, byte for byte
Request tableStartRead();                 // Tabl, asked with a two-byte address
Request tableStartWrite(int32_t tabl);
// From the six digits of the edit, most significant first; refused unless
// all six are hex digits.
Checked<Request> tableStartWrite(std::string_view sixDigits);

struct EventReadHooks {
  // The lines of one chunk, in order; one call per chunk lets the memo take them in one step.
  std::function<void(const std::vector<std::string>& lines)> showLines;
  std::function<void()> pump;                  // pending window messages, between chunks
  std::function<void(bool enabled)> pollTimer; // tiOpros off during the loop, on at its end
  std::function<int()> yearTens;               // the PC clock's, asked once per read
  std::function<bool()> stopRequested;         // asked after each chunk; may be empty
  // Each record with its flash address, before its chunk's lines; may be empty.
  std::function<void(const EventRecord& record, uint32_t address)> showRecord;
  // Asked once every record is shown, before the mark-read; false leaves them
  // unread (a peek, or lines that could not be kept). May be empty.
  std::function<bool()> markAllowed;
};

enum class EventReadOutcome {
  LinkFailed,    // memory size or pointer read failed; nothing shown
  NothingNew,    // count 0
  BadPointers,   // inconsistent pointers; nothing read or marked
  ChunkFailed,   // some lines shown, nothing marked read
  Stopped,       // the window is closing or the link moved: some lines shown, nothing marked read
  Kept,          // every record shown, left unread because markAllowed said so
  Done,          // every record shown, mark-read sent
};

struct EventReadResult {
  EventReadOutcome outcome = EventReadOutcome::LinkFailed;
  int64_t count = 0;  // records the pointers offered
  int64_t shown = 0;  // lines appended
  bool marked = false;  // Done: the mark-read was acknowledged (the window does not look)
};

EventReadResult eventRead(Transaction& tx, const EventReadHooks& hooks);

// The count button: Beg and End, and for a table whose unread part wraps
// the top also Tabl, so the count shown is the one a read would fetch.
// Empty when an exchange failed or the pointers are inconsistent.
std::string eventCountText(Transaction& tx);

}  // namespace fc
