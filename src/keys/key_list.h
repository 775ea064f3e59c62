#pragma once
// The key list in the flash: its end pointer, the 5-byte records behind it,
// and the sequences that list, write and erase it over the transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "key_file.h"
#include "link/request.h"
#include "link/transaction.h"

namespace fc {

constexpr int kListChunkBytes = 125;  // 25 records per read
constexpr uint8_t kKeyRightsCommand = 30;

extern const char* const kKeyListEndErrorText;  // an end pointer outside the flash's list area
extern const char* const kKeysWrittenText;      // appended to the status after a file write
// Said when a key-file write ended after its first record went out and before
// the event pointers were set: the flash holds a mix, the write must be repeated.
extern const char* const kKeyWriteIncompleteText;

// (end - 32) div 5, rounded toward zero as a signed division.
int32_t keyCount(int32_t keyListEnd);
// Three bytes, low first.
int32_t pointer24(const uint8_t* three);
// The end pointer a listing may follow: from the first record up to the top,
// and never past the last event slot of the 24-bit flash.
bool keyListEndValid(int32_t keyListEnd, int32_t memoryTop);
// Bytes of the listing read at a: what is left, at most 25 records.
int listChunkBytes(int32_t a, int32_t keyListEnd);
// "ordinal   key digits   group   flags", flags for bits 7, 6, 5.
std::string keyLine(int32_t ordinal, const uint8_t* record);
// The same into `line`, which keeps its room.
void setKeyLine(std::string& line, int32_t ordinal, const uint8_t* record);
// Where the event table goes behind a list ending at keyListEnd.
int32_t tablBehindKeys(int32_t keyListEnd);

Request keyListEndRead();
Request keyRecordsRead(int32_t address, int count);
Request keyListEndWrite(int32_t keyListEnd);
Request flashChipsRead();
// Tabl, Beg and End all set to tabl: an empty event table there.
Request eventPointersReset(int32_t tabl);
Request keyRightsRead(std::string_view keyText);
// What the key toggle adds to an arm, disarm or extinguishing-mode command:
// nothing while it is off; while on, the key number as typed, refused unless
// it is eight hex digits once its blanks are gone (a half-typed or untouched
// "Nkey" would go out as other bytes, or fewer, under the group byte).
Checked<std::string> keySuffixOf(bool toggleOn, const std::string& keyText);
extern const char* const kKeySuffixErrorText;

enum class KeyOutcome {
  LinkFailed,  // an exchange failed; its status tells why
  BadEnd,      // the end pointer read cannot be followed
  Refused,     // the file does not fit the flash; nothing written
  Stopped,     // the engineer stopped the listing, or the link moved under a write
  Done,
};

struct KeyListingHooks {
  std::function<void(int32_t count)> showCount;
  std::function<void()> clear;
  std::function<void(const std::string& line)> addLine;
  // Pending window messages, after each line. fullPass after a chunk's first
  // line (what came in during the exchange) and its last (before the next
  // exchange holds the thread); between them the lines follow in microseconds.
  std::function<void(bool fullPass)> pump;
  std::function<bool()> stopRequested; // asked after each line
};
KeyOutcome listKeys(Transaction& tx, const KeyListingHooks& hooks);

struct KeyWriteHooks {
  std::function<void(int32_t count)> showCount;
  std::function<void()> pump;  // after each chunk
  // Asked after each chunk's pump; may be empty. Not for leaving the window:
  // a write stopped halfway leaves partial records, so it runs to its end.
  std::function<bool()> stopRequested;
};
struct KeyWriteResult {
  KeyOutcome outcome = KeyOutcome::LinkFailed;
  std::optional<KeyFileError> refusal;
  // Ended (failed or stopped) once a record write had gone out, before the
  // event pointers were set: key list and event table may not agree.
  bool partial = false;
};
// Writes the checked file as the new list, then its end pointer and an
// empty event table right behind it.
KeyWriteResult writeKeyList(Transaction& tx, const KeyFile& file, const KeyWriteHooks& hooks);

// The empty list; the event table stays at the console's Tabl and is emptied.
bool eraseKeyList(Transaction& tx);

}  // namespace fc
