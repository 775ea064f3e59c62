#include "key_list.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "link/hex.h"
#include "link/memory_map.h"

namespace fc {

const char* const kKeyListEndErrorText = "Ош: конец списка";
const char* const kKeysWrittenText = " Ключи зап";
const char* const kKeyWriteIncompleteText =
    "Запись ключей прервана: список ключей и таблица событий в контроллере могут не совпадать. "
    "Повторите запись ключей.";

int32_t keyCount(int32_t keyListEnd) {
  return (keyListEnd - int32_t(map::flKeys)) / map::kKeyRecordBytes;
}

int32_t pointer24(const uint8_t* b) { return int32_t(b[0]) | int32_t(b[1]) << 8 | int32_t(b[2]) << 16; }

bool keyListEndValid(int32_t keyListEnd, int32_t memoryTop) {
  // A blank EEPROM's chip count (FF) claims more flash than 24-bit addresses
  // reach, and a blank flash's FFFFFF then passed: no list ends behind the
  // last event slot, where a key-file write stops.
  constexpr int32_t kLastEnd = 0x1000000 - map::kEventRecordBytes;
  return keyListEnd >= int32_t(map::flKeys) && keyListEnd <= std::min(memoryTop, kLastEnd);
}

int listChunkBytes(int32_t a, int32_t keyListEnd) {
  return int(std::min<int32_t>(keyListEnd - a, kListChunkBytes));
}

void setKeyLine(std::string& line, int32_t ordinal, const uint8_t* r) {
  char buf[48];
  char* p = std::to_chars(buf, buf + 12, ordinal).ptr;
  const auto blanks = [&p] { p = std::fill_n(p, 3, ' '); };
  const auto hex = [&p](uint8_t b) { p = std::copy_n(ByteHexView(b).data(), 2, p); };
  blanks();
  for (int i = 0; i < 4; ++i) hex(r[i]);
  blanks();
  hex(r[4] & 0x1F);
  blanks();
  for (int bit = 7; bit >= 5; --bit) *p++ = (r[4] >> bit) & 1 ? '1' : '0';
  line.assign(buf, size_t(p - buf));
}

std::string keyLine(int32_t ordinal, const uint8_t* r) {
  std::string s;
  setKeyLine(s, ordinal, r);
  return s;
}

int32_t tablBehindKeys(int32_t keyListEnd) { return (keyListEnd + 7) & ~int32_t(7); }

Request keyListEndRead() { return flashRead(map::flKeyListEnd, 3); }
Request keyRecordsRead(int32_t address, int count) { return flashRead(uint32_t(address), count); }
Request keyListEndWrite(int32_t keyListEnd) { return flashWrite(map::flKeyListEnd, Int24ToHex(keyListEnd)); }
Request flashChipsRead() { return eepromRead(map::eeFlashChips, 1); }

Request eventPointersReset(int32_t tabl) {
  const std::string t = Int24ToHex(tabl);
  return clockWrite(map::clkTabl, t + t + t);
}

const char* const kKeySuffixErrorText = "Ош: Ntm";

Checked<std::string> keySuffixOf(bool toggleOn, const std::string& keyText) {
  if (!toggleOn) return std::string();
  int digits = 0;
  for (char c : keyText) {
    if (c == ' ') continue;
    const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (hexDigitValue(u) < 0 || ++digits > 8) return Checked<std::string>::refuse(kKeySuffixErrorText);
  }
  if (digits != 8) return Checked<std::string>::refuse(kKeySuffixErrorText);
  return keyText;
}

Request keyRightsRead(std::string_view keyText) {
  Request r{kKeyRightsCommand, {}};
  for (char c : keyText)
    if (c != ' ') r.payload.push_back(c);
  return r;
}

KeyOutcome listKeys(Transaction& tx, const KeyListingHooks& hooks) {
  ConsoleState& state = tx.state();
  if (!tx.run(keyListEndRead())) return KeyOutcome::LinkFailed;
  const int32_t end = pointer24(tx.reply().data());
  state.keyListEnd = end;
  hooks.showCount(keyCount(end));
  // A blank flash reads FFFFFF: following it would mean one exchange per 25
  // records up to the end of the address space.
  if (!keyListEndValid(end, state.eventMemoryTop)) {
    tx.link().setStatus(kKeyListEndErrorText);
    return KeyOutcome::BadEnd;
  }
  hooks.clear();
  std::array<uint8_t, kListChunkBytes> chunk{};
  std::string line;  // its room is reused from line to line
  for (int32_t a = int32_t(map::flKeys); a < end;) {
    const int n = listChunkBytes(a, end);
    if (!tx.run(keyRecordsRead(a, n))) return KeyOutcome::LinkFailed;
    // Other handlers may run exchanges while the lines are shown: keep the chunk.
    std::copy_n(tx.reply().begin(), n, chunk.begin());
    const int32_t first = (a - int32_t(map::flKeys)) / map::kKeyRecordBytes;
    const int records = n / map::kKeyRecordBytes;
    for (int i = 0; i < records; ++i) {
      setKeyLine(line, first + i, chunk.data() + i * map::kKeyRecordBytes);
      hooks.addLine(line);
      hooks.pump(i == 0 || i + 1 == records);
      if (hooks.stopRequested()) return KeyOutcome::Stopped;
    }
    a += n;
  }
  return KeyOutcome::Done;
}

KeyWriteResult writeKeyList(Transaction& tx, const KeyFile& file, const KeyWriteHooks& hooks) {
  ConsoleState& state = tx.state();
  LinkState& link = tx.link();
  KeyWriteResult result;
  if (!tx.run(flashChipsRead())) return result;
  state.eventMemoryTop = int32_t(tx.reply()[0]) * int32_t(map::kFlashChipBytes);
  if (auto room = checkKeyFileRoom(file, state.eventMemoryTop); std::holds_alternative<KeyFileError>(room)) {
    result.refusal = std::get<KeyFileError>(room);
    link.setStatus(keyFileErrorText(*result.refusal));
    result.outcome = KeyOutcome::Refused;
    return result;
  }

  // Kept here, not only in the state: a listing run from the window between
  // two chunks sets the state's copy from the flash.
  int32_t end = int32_t(map::flKeys);
  state.keyListEnd = end;
  struct Moving {
    bool& flag;
    ~Moving() { flag = false; }
  } moving{state.eventTableMoving};
  state.eventTableMoving = true;
  for (const KeyChunk& c : keyFileChunks(file.bytes())) {
    const std::string_view data = std::string_view(file.hex).substr(2 * c.offset, 2 * c.length);
    // The old end pointer stays until every record is in: a failure here
    // leaves the controller its old list length.
    // From the first record on, a write that ends early has changed the flash
    // (a lost reply may still have been a write that landed).
    result.partial = true;
    ++state.eventTableResets;  // the old event table may lie under the new keys
    if (!tx.run(flashWrite(uint32_t(c.address), data))) return result;
    end += int32_t(c.length);
    state.keyListEnd = end;
    hooks.showCount(keyCount(end));
    hooks.pump();
    // As after a failed chunk: the old end pointer stays in the flash.
    if (hooks.stopRequested && hooks.stopRequested()) {
      result.outcome = KeyOutcome::Stopped;
      return result;
    }
  }

  if (!tx.run(keyListEndWrite(end))) return result;
  state.keyListEnd = end;
  hooks.showCount(keyCount(end));
  link.setStatus(link.status + kKeysWrittenText);
  const int32_t tabl = tablBehindKeys(end);
  state.tabl = tabl;
  if (!tx.run(eventPointersReset(tabl))) return result;
  link.setStatus(link.status + kKeysWrittenText);
  result.partial = false;
  result.outcome = KeyOutcome::Done;
  return result;
}

bool eraseKeyList(Transaction& tx) {
  ++tx.state().eventTableResets;  // a lost reply may still have been a write that landed
  if (!tx.run(keyListEndWrite(int32_t(map::flKeys)))) return false;
  (void)tx.run(eventPointersReset(tx.state().tabl));
  return true;
}

}  // namespace fc
