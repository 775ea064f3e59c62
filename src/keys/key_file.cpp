#include "key_file.h"

#include <algorithm>

#include "link/hex.h"
#include "link/memory_map.h"

namespace fc {

namespace {

constexpr int32_t kPageBytes = 128;
constexpr int32_t kEventSlot = map::kEventRecordBytes;
constexpr int64_t kFlashAddresses = 0x1000000;
// No flash with 24-bit addresses holds more: digits past this are refused as
// they come, so memory stays bounded whatever file is picked.
constexpr size_t kMaxDigits = 2 * size_t(kFlashAddresses);

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

int KeyFile::lineOfDigit(size_t i) const {
  auto it = std::upper_bound(lineEnds.begin(), lineEnds.end(), i,
                             [](size_t d, const std::pair<int, size_t>& e) { return d < e.second; });
  if (it == lineEnds.end()) return lineEnds.empty() ? 1 : lineEnds.back().first;
  return it->first;
}

// A line saved from the listing, "0   01020304   05   110": ordinal, key
// number, group and flags, the ordinal perhaps taken off. It is hex digits
// and blanks as well, but its 14 digits are no record: five such lines would
// pass for seven keys that were never listed.
bool KeyFileParser::listingLine() const {
  if (m_groups != 3 && m_groups != 4) return false;
  const std::string& h = m_file.hex;
  const auto length = [&](int g) { return (g + 1 < m_groups ? m_groupStart[g + 1] : h.size()) - m_groupStart[g]; };
  const auto only = [&](int g, char last) {
    const auto from = h.begin() + std::ptrdiff_t(m_groupStart[g]);
    return std::all_of(from, from + std::ptrdiff_t(length(g)), [last](char c) { return c >= '0' && c <= last; });
  };
  const int key = m_groups - 3;  // behind the ordinal, if there is one
  if (key == 1 && (length(0) > 7 || !only(0, '9'))) return false;
  return length(key) == 8 && length(key + 1) == 2 && h[m_groupStart[key + 1]] <= '1' && length(key + 2) == 3 &&
         only(key + 2, '1');
}

void KeyFileParser::endLine() {
  if (listingLine()) m_error = KeyFileError{KeyFileError::ListingLine, m_line};
  m_groups = 0;
  m_inGroup = false;
  const size_t before = m_file.lineEnds.empty() ? 0 : m_file.lineEnds.back().second;
  if (m_file.hex.size() > before) m_file.lineEnds.emplace_back(m_line, m_file.hex.size());
}

void KeyFileParser::feed(std::string_view bytes) {
  static constexpr char kBom[3] = {'\xEF', '\xBB', '\xBF'};
  for (char c : bytes) {
    if (failed()) return;
    if (!m_started) {
      // Editors that save UTF-8 may put a byte-order mark in front.
      if (c == kBom[m_bomMatched]) {
        if (++m_bomMatched == 3) m_started = true;
        continue;
      }
      m_started = true;
      if (m_bomMatched > 0) {
        m_error = KeyFileError{KeyFileError::NotHex, 1};
        return;
      }
    }
    // CR LF, LF and a bare CR (old editors) each end a line: a comment must
    // not run on over the rest of a file saved with CR line ends.
    if (m_afterCr) {
      m_afterCr = false;
      if (c == '\n') continue;
    }
    if (c == '\n' || c == '\r') {
      endLine();
      if (failed()) return;
      m_inComment = false;
      ++m_line;
      m_afterCr = c == '\r';
      continue;
    }
    if (m_inComment) continue;
    if (c == ';') {
      m_inComment = true;
      continue;
    }
    if (c == ' ' || c == '\t') {
      m_inGroup = false;
      continue;
    }
    const char u = upper(c);
    if (hexDigitValue(u) < 0) {
      m_error = KeyFileError{KeyFileError::NotHex, m_line};
      return;
    }
    if (!m_inGroup && m_groups++ < 4) m_groupStart[m_groups - 1] = m_file.hex.size();
    m_inGroup = true;
    m_file.hex.push_back(u);
    if (m_file.hex.size() > kMaxDigits) {
      m_error = KeyFileError{KeyFileError::NoRoom, m_line};
      return;
    }
  }
}

std::variant<KeyFile, KeyFileError> KeyFileParser::finish() {
  if (!failed() && !m_started && m_bomMatched > 0) m_error = KeyFileError{KeyFileError::NotHex, 1};
  if (!failed()) endLine();
  if (failed()) return std::get<KeyFileError>(m_error);
  const size_t digits = m_file.hex.size();
  if (digits % 2 != 0) return KeyFileError{KeyFileError::OddDigits, m_file.lineOfDigit(digits - 1)};
  if (m_file.bytes() % map::kKeyRecordBytes != 0)
    return KeyFileError{KeyFileError::NotWholeRecords, m_file.lineOfDigit(digits - 1)};
  return std::move(m_file);
}

std::variant<KeyFile, KeyFileError> parseKeyFile(std::string_view text) {
  KeyFileParser p;
  p.feed(text);
  return p.finish();
}

std::variant<std::monostate, KeyFileError> checkKeyFileRoom(const KeyFile& file, int32_t memoryTop) {
  // The event table starts at the list end rounded up to a slot and needs one slot.
  // The chip count can claim more than 24-bit addresses reach (a blank EEPROM
  // reads 0xFF); past them a write would land at address 0 again.
  const int64_t top = std::min<int64_t>(memoryTop, kFlashAddresses);
  const int64_t lastStart = (top - kEventSlot) & ~int64_t(kEventSlot - 1);
  const int64_t maxBytes = lastStart - int64_t(map::flKeys);
  if (int64_t(file.bytes()) <= maxBytes) return std::monostate{};
  const size_t firstOut = size_t(std::max<int64_t>(maxBytes, 0)) * 2;
  return KeyFileError{KeyFileError::NoRoom, file.lineOfDigit(firstOut)};
}

std::vector<KeyChunk> keyFileChunks(size_t bytes) {
  std::vector<KeyChunk> out;
  int32_t address = int32_t(map::flKeys);
  size_t offset = 0;
  do {
    const size_t room = size_t(kPageBytes - address % kPageBytes);
    const size_t length = std::min(room, bytes - offset);
    out.push_back({address, offset, length});
    address += int32_t(length);
    offset += length;
  } while (offset < bytes);
  return out;
}

std::string keyFileErrorText(const KeyFileError& e) {
  const char* what = "";
  switch (e.kind) {
    case KeyFileError::NotHex: what = "Ош: не hex"; break;
    case KeyFileError::OddDigits: what = "Ош: нечёт цифр"; break;
    case KeyFileError::NotWholeRecords: what = "Ош: не по 5 байт"; break;
    case KeyFileError::NoRoom: what = "Ош: не влезет"; break;
    case KeyFileError::ListingLine: what = "Ош: строка списка"; break;
  }
  return std::string(what) + " стр " + std::to_string(e.line);
}

}  // namespace fc
