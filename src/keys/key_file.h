#pragma once
// The key file: lines of hex digits, two per byte in flash order, blanks
// anywhere, ";" starting a comment to the end of the line. Lines end with
// CR LF, LF or CR. It is read and
// checked whole before a byte goes to the controller.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fc {

struct KeyFileError {
  enum Kind {
    NotHex,           // a character that is no hex digit, outside comments and blanks
    OddDigits,        // half a byte at the end
    NotWholeRecords,  // the bytes do not make whole 5-byte records
    NoRoom,           // the list would leave no event slot below the top of the flash
    ListingLine,      // a line of the key listing (number, key, group, flags), not records
  };
  Kind kind = NotHex;
  int line = 0;  // 1-based line of the file
  bool operator==(const KeyFileError&) const = default;
};

struct KeyFile {
  std::string hex;  // upper-case digits only
  // For each line that holds digits: its number and the digit count up to its end.
  std::vector<std::pair<int, size_t>> lineEnds;
  size_t bytes() const { return hex.size() / 2; }
  // The line that holds digit i (0-based); 1 for a file without digits.
  int lineOfDigit(size_t i) const;
};

// Reads the file in pieces of any size, so a wrong file picked by mistake is
// refused at its first bad line without being loaded whole.
class KeyFileParser {
 public:
  void feed(std::string_view bytes);
  bool failed() const { return std::holds_alternative<KeyFileError>(m_error); }
  // The whole file, or the first problem in it.
  std::variant<KeyFile, KeyFileError> finish();

 private:
  void endLine();
  bool listingLine() const;
  KeyFile m_file;
  std::variant<std::monostate, KeyFileError> m_error;
  int m_line = 1;
  bool m_inComment = false;
  bool m_afterCr = false;  // a LF right after a CR ends no second line
  int m_bomMatched = 0;   // bytes of a leading UTF-8 byte-order mark seen so far
  bool m_started = false; // past the place where a byte-order mark may stand
  // The digit groups of the current line, to tell a saved listing line.
  bool m_inGroup = false;
  int m_groups = 0;
  size_t m_groupStart[4] = {};  // into m_file.hex
};

std::variant<KeyFile, KeyFileError> parseKeyFile(std::string_view text);

// NoRoom when the list, with the event table rounded up behind it, leaves no
// whole event record below memoryTop.
std::variant<std::monostate, KeyFileError> checkKeyFileRoom(const KeyFile& file, int32_t memoryTop);

// One flash write of the key list: never across a 128-byte page.
struct KeyChunk {
  int32_t address = 0;
  size_t offset = 0;  // bytes into the list
  size_t length = 0;  // bytes
  bool operator==(const KeyChunk&) const = default;
};
// An empty list still gives one write of the address alone.
std::vector<KeyChunk> keyFileChunks(size_t bytes);

// The status text for a refused file.
std::string keyFileErrorText(const KeyFileError& e);

}  // namespace fc
