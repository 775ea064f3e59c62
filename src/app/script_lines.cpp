#include "script_lines.h"

namespace fc {

void ScriptLineSplitter::feed(std::string_view bytes, std::vector<std::string>& lines) {
  static constexpr char kBom[3] = {'\xEF', '\xBB', '\xBF'};
  size_t i = 0;
  while (!m_tooLong && i < bytes.size()) {
    if (!m_started) {
      if (bytes[i] == kBom[m_bomMatched]) {
        ++i;
        if (++m_bomMatched == 3) m_started = true;
        continue;
      }
      m_started = true;
      // Only a part of one: text after all.
      if (!take(std::string_view(kBom, size_t(m_bomMatched)))) return;
    }
    if (m_afterCr) {
      m_afterCr = false;
      if (bytes[i] == '\n') {
        ++i;
        continue;
      }
    }
    // The run up to the next line end goes in one piece.
    const size_t end = bytes.find_first_of("\r\n", i);
    const size_t stop = end == std::string_view::npos ? bytes.size() : end;
    if (!take(bytes.substr(i, stop - i))) return;
    i = stop;
    if (end == std::string_view::npos) break;
    m_afterCr = bytes[i] == '\r';
    ++i;
    lines.push_back(std::move(m_current));
    m_current.clear();
    ++m_line;
  }
}

bool ScriptLineSplitter::take(std::string_view part) {
  if (m_current.size() + part.size() > m_limit) {
    m_tooLong = true;
    m_current.clear();
    return false;
  }
  m_current.append(part);
  return true;
}

void ScriptLineSplitter::finish(std::vector<std::string>& lines) {
  if (m_tooLong) return;
  if (!m_started && !take(std::string_view("\xEF\xBB\xBF", size_t(m_bomMatched)))) return;
  m_started = true;
  m_bomMatched = 0;
  if (!m_current.empty()) lines.push_back(std::move(m_current));
  m_current.clear();
}

}  // namespace fc
