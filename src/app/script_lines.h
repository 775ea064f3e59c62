#pragma once
// Splits a script into lines as it is read, piece by piece: memory stays at
// one line whatever the file (a device such as /dev/zero included). CR LF,
// LF and a bare CR each end a line; a UTF-8 byte-order mark in front is
// dropped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

constexpr size_t kScriptLineLimit = 1 << 20;  // bytes; `type` of a long text fits with room

class ScriptLineSplitter {
 public:
  explicit ScriptLineSplitter(size_t limit = kScriptLineLimit) : m_limit(limit) {}
  // Appends the lines that end in bytes to lines (without their line ends).
  // Once a line grows past the limit nothing more is taken: tooLong().
  void feed(std::string_view bytes, std::vector<std::string>& lines);
  // At the end of the input: the last line, if it had no line end.
  void finish(std::vector<std::string>& lines);
  bool tooLong() const { return m_tooLong; }
  // 1-based number of the line being read (the one too long, once tooLong()).
  int lineNumber() const { return m_line; }

 private:
  bool take(std::string_view part);  // false (and tooLong) past the limit
  size_t m_limit;
  std::string m_current;
  int m_line = 1;
  int m_bomMatched = 0;
  bool m_started = false;
  bool m_afterCr = false;
  bool m_tooLong = false;
};

}  // namespace fc
