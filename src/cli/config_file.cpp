/*
 * Writes a controller's configuration as text, reads such text back strictly, and lists the
 * differences between two configurations. On reading, Reader splits the text into lines and words,
 * fills a Configuration from them, checks a section for completeness when the next one opens or
 * the text ends, and last checks that the required sections are there. The writer and the reader
 * have to change together: entry names, byte order and numbering written by formatConfiguration
 * are what Reader accepts. What follows a ";" is for people and is dropped on reading.
 */
#include "config_file.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "controller/identity.h"
#include "controller/status.h"
#include "keys/key_list.h"
#include "link/hex.h"
#include "poll/event_line.h"
#include "tables/device_table.h"
#include "tables/group_table.h"
#include "tables/timer_table.h"

namespace fc::cli {

namespace {

struct AreaName {
  Area area;
  const char* name;
};
// Serves both directions, areaName and areaByName. The section names also stand as literals in
// formatConfiguration and in Reader, so a renamed area has to be changed there too.
constexpr AreaName kAreaNames[] = {
    {Area::Devices, "devices"},   {Area::Groups, "groups"},   {Area::Reactions, "reactions"},
    {Area::Timers, "timers"},     {Area::Options, "options"}, {Area::Extinguishing, "extinguishing"},
    {Area::Keys, "keys"},         {Area::Identity, "identity"},
};

// Maps a device number to its place in the tables, the reverse of deviceNumberOfEntry. With banks
// of 32, numbers 0 to 31 keep their value, 100 becomes 32 and 131 becomes 63; the numbers between
// the banks have no entry.
std::optional<int> deviceEntry(int number) {
  if (number >= 0 && number < map::kBankDevices) return number;
  if (number >= 100 && number < 100 + map::kBankDevices) return number - 100 + map::kBankDevices;
  return std::nullopt;
}

// One blank between bytes and none at the ends, so the reader gets one word per byte.
std::string hexBytes(const uint8_t* b, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += ByteToHex(b[i]);
  }
  return s;
}
template <size_t N>
std::string hexBytes(const std::array<uint8_t, N>& a) {
  return hexBytes(a.data(), N);
}

// High byte first; the casts keep eight bits of each shift, so 0x012345 gives 012345 and bits
// above the 24th are lost.
std::string hex24(int32_t v) {
  return ByteToHex(uint8_t(v >> 16)) + ByteToHex(uint8_t(v >> 8)) + ByteToHex(uint8_t(v));
}

// The decoded meaning stands beside the bytes, from a fixed column on.
void entry(std::string& out, const std::string& text, const std::string& meaning = {}) {
  out += text;
  if (!meaning.empty()) {
    // A text of 10 characters gets 20 blanks; one of 30 or more still gets one, so the meaning is
    // set off from the bytes.
    out.append(text.size() < 30 ? 30 - text.size() : 1, ' ');
    out += "; " + meaning;
  }
  out += '\n';
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string reactionMeaning(const std::array<uint8_t, map::kReactionBytes>& r) {
  return "Соб " + trimmed(eventName(r[0], 0)) + ", Ист " + ByteToHex(r[1]) + ", Исп " + ByteToHex(r[2]) +
         ", Твкл " + ByteToHex(r[3]);
}

std::string timerMeaning(const std::array<uint8_t, map::kTimerBytes>& t) {
  const TimerCells c = unpackTimer({t[0], t[1], t[2]});
  return "YM " + c[0] + ", D " + c[1] + ", H " + c[2] + ", m " + c[3];
}

std::string keyMeaning(const KeyBytes& k) {
  // The listing's line without its ordinal: key number, group, flags.
  const std::string line = keyLine(0, k.data());
  // Depends on the layout of keyLine: the cut starts three characters after the first blank. If
  // that layout changes, this offset has to follow.
  return line.substr(line.find(' ') + 3);
}

std::string groupMeaning(uint8_t state, uint8_t type, uint8_t delay) {
  // The type's text comes first because the state and delay cells are worked out from it.
  const std::string t = groupTypeCell(type, DisplayMode::Text);
  return "type " + t + ", state " + groupStateCell(t, state, DisplayMode::Text) + ", delay " +
         groupDelayCell(t, delay);
}

// ---- reading ----

struct Line {
  // Counts from 1 and includes blank and comment lines, so an error names the line an editor
  // shows.
  int number = 0;
  std::vector<std::string> words;
};

// Takes exactly two digits in either case: "1f" gives 1 * 16 + 15 = 31, while "7" and "0x7" are
// refused. out is left alone on failure.
bool parseHexByte(const std::string& w, uint8_t& out) {
  if (w.size() != 2) return false;
  const char a = char(std::toupper(static_cast<unsigned char>(w[0])));
  const char b = char(std::toupper(static_cast<unsigned char>(w[1])));
  if (hexDigitValue(a) < 0 || hexDigitValue(b) < 0) return false;
  out = uint8_t(hexDigitValue(a) * 16 + hexDigitValue(b));
  return true;
}

// Signs are refused and leading zeros accepted, so "007" is 7. The length limit also keeps v far
// from overflowing an int.
bool parseDecimal(const std::string& w, int& out) {
  // Seven digits: the key numbers of a list that fills the 24-bit flash.
  if (w.empty() || w.size() > 7) return false;
  int v = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Reads one text into one Configuration, line by line, with the members carrying the state between
// lines. It is good for a single run, since nothing resets the state, and the Configuration must
// outlive it. Values are stored as they are read, so an error leaves the target half filled;
// parseConfiguration shields its caller from that.
class Reader {
 public:
  explicit Reader(Configuration& c) : m_c(c) {}
  std::optional<ConfigError> run(const std::string& text);

 private:
  std::optional<ConfigError> header(const Line& l);
  std::optional<ConfigError> item(const Line& l);
  std::optional<ConfigError> finishSection();
  std::optional<ConfigError> finishFile();

  static ConfigError fail(const Line& l, const std::string& why) { return {l.number, why}; }
  // words[from..] as exactly n hex bytes
  static bool bytes(const Line& l, size_t from, size_t n, uint8_t* out) {
    // The word count must match exactly, so a surplus word is an error just like a lacking one. If
    // a later word is bad, the bytes before it are already in out.
    if (l.words.size() != from + n) return false;
    for (size_t i = 0; i < n; ++i)
      if (!parseHexByte(l.words[from + i], out[i])) return false;
    return true;
  }
  std::optional<ConfigError> once(const Line& l, const std::string& key) {
    // insert reports false for a key already there. m_seen is emptied at each section header, so
    // "address" may stand in the file header and again in [identity].
    if (m_seen.insert(key).second) return std::nullopt;
    return fail(l, "\"" + key + "\" given twice" + (m_section.empty() ? "" : " in [" + m_section + "]"));
  }

  Configuration& m_c;
  bool m_format = false;
  std::string m_section;  // empty: the header
  // Line of the open section's header, where errors about lacking entries are reported, as these
  // have no line of their own.
  int m_sectionLine = 0;
  // Holds the open section too, as the name is added when the section starts.
  std::set<std::string> m_sections;
  std::set<std::string> m_seen;  // keys of the current section
  std::set<int> m_entries;       // numbered entries of the current section
  // Last line that held words; finishFile reports a lacking section there.
  int m_lastLine = 0;
};

// Takes the text through three stages: the format line, the header keys before the first section,
// then the sections. The first error ends the reading.
std::optional<ConfigError> Reader::run(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  // A file without one LF was saved with CR alone ending its lines.
  const char lineEnd = text.find('\n') == std::string::npos ? '\r' : '\n';
  while (std::getline(in, raw, lineEnd)) {
    ++number;
    // Removes the CR that a CR LF line ending leaves behind; otherwise blank lines and the ends of
    // lines would carry it.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A UTF-8 byte order mark would stick to the first word, and "format" would not be recognised.
    if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    // Without a ";" find returns npos and substr keeps the whole line. The cut applies to header
    // values too, so a ";" in the tool or link text ends it on reading.
    std::string body = raw.substr(0, raw.find(';'));
    for (char& c : body)
      if (c == '\t') c = ' ';
    Line l{number, {}};
    std::istringstream words(body);
    for (std::string w; words >> w;) l.words.push_back(w);
    if (l.words.empty()) continue;
    m_lastLine = number;
    // Blank and comment lines may come before the format line, but no other entry may.
    if (!m_format) {
      int v = 0;
      if (l.words.size() != 2 || l.words[0] != "format" || !parseDecimal(l.words[1], v))
        return fail(l, "the file does not start with \"format N\": not a configuration file");
      // The number is not kept: all accepted formats are read by the same rules below.
      if (v > kConfigFormatVersion || v < 1)
        return fail(l, "format " + l.words[1] + " is not one this fire-cli reads (it reads 1 to " +
                           std::to_string(kConfigFormatVersion) + ")");
      m_format = true;
      continue;
    }
    const std::string& w0 = l.words[0];
    if (w0.front() == '[') {
      // The size test refuses "[]". A name with blanks inside the brackets splits into several
      // words and is refused by the word count.
      if (l.words.size() != 1 || w0.back() != ']' || w0.size() < 3) return fail(l, "a section is \"[name]\"");
      // Has to run before m_section, m_seen and m_entries change, because it judges the section
      // being left by them.
      if (auto e = finishSection()) return e;
      m_section = w0.substr(1, w0.size() - 2);
      // "clock" is named here by itself because it is not an Area, so areaByName does not find it.
      if (m_section != "clock" && !areaByName(m_section)) return fail(l, "no section [" + m_section + "] in this format");
      if (!m_sections.insert(m_section).second) return fail(l, "[" + m_section + "] given twice");
      m_sectionLine = number;
      m_seen.clear();
      m_entries.clear();
      continue;
    }
    if (auto e = m_section.empty() ? header(l) : item(l)) return e;
  }
  if (!m_format) return ConfigError{1, "the file is empty: not a configuration file"};
  // The last section has no header after it to close it, so it is checked here.
  if (auto e = finishSection()) return e;
  return finishFile();
}

std::optional<ConfigError> Reader::header(const Line& l) {
  const std::string& k = l.words[0];
  // These keys may be left out; nothing checks later that they were given.
  if (k == "tool" || k == "link" || k == "saved") {
    if (auto e = once(l, k)) return e;
    std::string rest;
    // The words are joined again with one blank, so runs of blanks within a value shrink to one.
    for (size_t i = 1; i < l.words.size(); ++i) rest += (i > 1 ? " " : "") + l.words[i];
    (k == "tool" ? m_c.tool : k == "link" ? m_c.link : m_c.saved) = rest;
    return std::nullopt;
  }
  if (k == "address") {
    uint8_t a = 0;
    if (auto e = once(l, k)) return e;
    if (!bytes(l, 1, 1, &a)) return fail(l, "address wants one hex byte");
    // Converted back from the byte, so the stored address does not depend on the case used in the
    // file.
    m_c.address = ByteToHex(a);
    return std::nullopt;
  }
  return fail(l, "\"" + k + "\" does not belong in the header");
}

// Handles one line of the open section: the branch is picked by the section, then by the first
// word. A word the section does not know falls through to the error at the end.
std::optional<ConfigError> Reader::item(const Line& l) {
  const std::string& k = l.words[0];
  const std::string& s = m_section;
  // For an entry that stands once: notes the key, which finishSection looks for later, then reads
  // exactly n bytes into field.
  auto single = [&](const char* key, size_t n, uint8_t* field) -> std::optional<ConfigError> {
    if (auto e = once(l, key)) return e;
    if (!bytes(l, 1, n, field))
      return fail(l, std::string(key) + " wants " + (n == 1 ? "one hex byte" : std::to_string(n) + " hex bytes"));
    return std::nullopt;
  };
  // "NAME N BYTES...": the number checked for its range and for repeats.
  auto numbered = [&](int lo, int hi, size_t n, uint8_t* out, int& index) -> std::optional<ConfigError> {
    // The range is checked before anything is stored, so callers may use index for their tables
    // without checking it again.
    if (l.words.size() < 2 || !parseDecimal(l.words[1], index) || index < lo || index > hi)
      return fail(l, k + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    // Compares numbers and not their spelling, so "group 7" and "group 07" count as a repeat.
    if (!m_entries.insert(index).second) return fail(l, k + " " + l.words[1] + " given twice");
    if (!bytes(l, 2, n, out)) return fail(l, k + " " + l.words[1] + " wants " + std::to_string(n) + " hex bytes");
    return std::nullopt;
  };
  // Tables whose lines come in order, as many as the count says.
  auto inOrder = [&](int n, int want) -> std::optional<ConfigError> {
    // Entries are appended to a vector, so the number must agree with the position. Reactions
    // count from 1 and pass size + 1, timers and keys count from 0 and pass size. After reactions
    // 1 and 2, "reaction 4" is refused because 3 comes next.
    if (n == want) return std::nullopt;
    return fail(l, k + " " + l.words[1] + " out of order: " + k + " " + std::to_string(want) + " comes next");
  };
  if (s == "identity") {
    // Identity bytes 0 and 1 are the program id, 2 the address, 3 the version and 4 the chips. The
    // writer, the comparison and finishSection use the same positions.
    if (k == "program-id") return single("program-id", 2, m_c.identity.data());
    if (k == "address") return single("address", 1, &m_c.identity[2]);
    if (k == "version") return single("version", 1, &m_c.identity[3]);
    if (k == "chips") return single("chips", 1, &m_c.identity[4]);
  } else if (s == "clock") {
    if (k == "time") return single("time", m_c.clock.size(), m_c.clock.data());
  } else if (s == "devices") {
    if (k == "count") return single("count", 1, &m_c.deviceCount);
    if (k == "device") {
      int n = -1;
      uint8_t b[2];
      // Needed because 0 to 131 also covers the gap between the banks: device 50 would pass the
      // range check below but has no entry. A word that is not a number is left for numbered to
      // report.
      if (l.words.size() >= 2 && parseDecimal(l.words[1], n) && !deviceEntry(n))
        return fail(l, "device " + l.words[1] + " is not a device number (0 to 31, 100 to 131)");
      if (auto e = numbered(0, 131, 2, b, n)) return e;
      // The optional holds a value here: numbered has accepted the same word, and numbers without
      // an entry were refused above.
      const auto at = size_t(*deviceEntry(n));
      m_c.deviceTypes[at] = b[0];
      m_c.deviceGroups[at] = b[1];
      return std::nullopt;
    }
  } else if (s == "groups") {
    if (k == "count") return single("count", 1, &m_c.groupCount);
    if (k == "group") {
      int n = -1;
      // State, type, delay: the order in which formatConfiguration writes them.
      uint8_t b[3];
      if (auto e = numbered(0, map::kGroups - 1, 3, b, n)) return e;
      m_c.groupStates[size_t(n)] = b[0];
      m_c.groupTypes[size_t(n)] = b[1];
      m_c.groupDelays[size_t(n)] = b[2];
      return std::nullopt;
    }
  } else if (s == "reactions") {
    if (k == "count") return single("count", 1, &m_c.reactionCount);
    if (k == "reaction") {
      int n = -1;
      std::array<uint8_t, map::kReactionBytes> b{};
      if (auto e = numbered(1, map::kReactions, b.size(), b.data(), n)) return e;
      if (auto e = inOrder(n, int(m_c.reactions.size()) + 1)) return e;
      m_c.reactions.push_back(b);
      return std::nullopt;
    }
  } else if (s == "timers") {
    if (k == "count") return single("count", 1, &m_c.timerCount);
    if (k == "timer") {
      int n = -1;
      std::array<uint8_t, map::kTimerBytes> b{};
      if (auto e = numbered(0, map::kTimers - 1, b.size(), b.data(), n)) return e;
      if (auto e = inOrder(n, int(m_c.timers.size()))) return e;
      m_c.timers.push_back(b);
      return std::nullopt;
    }
  } else if (s == "options") {
    if (k == "options") return single("options", 1, &m_c.options);
  } else if (s == "extinguishing") {
    if (k == "line") return single("line", 1, &m_c.lineNumber);
    if (k == "route") {
      int n = -1;
      uint8_t b = 0;
      if (auto e = numbered(0, map::kGroups - 1, 1, &b, n)) return e;
      m_c.routeTimes[size_t(n)] = b;
      return std::nullopt;
    }
  } else if (s == "keys") {
    if (k == "end") {
      if (auto e = once(l, k)) return e;
      uint8_t b[3];
      // With a wrong number of words w is empty, and the length test refuses it.
      const std::string& w = l.words.size() == 2 ? l.words[1] : std::string();
      // The length is tested first because substr throws when it starts past the end of the
      // string. The end is one word of six digits, not three separate bytes.
      if (w.size() != 6 || !parseHexByte(w.substr(0, 2), b[0]) || !parseHexByte(w.substr(2, 2), b[1]) ||
          !parseHexByte(w.substr(4, 2), b[2]))
        return fail(l, "end wants six hex digits");
      // Put together high byte first: 01 23 45 gives 0x012345. Three bytes fit an int32_t without
      // touching its sign.
      m_c.keyListEnd = int32_t(b[0]) << 16 | int32_t(b[1]) << 8 | b[2];
      return std::nullopt;
    }
    if (k == "key") {
      int n = -1;
      KeyBytes b{};
      // As many as whole records fit below the end of the 24-bit flash.
      constexpr int kMostKeys = (0x1000000 - int(map::flKeys)) / map::kKeyRecordBytes;
      if (auto e = numbered(0, kMostKeys - 1, b.size(), b.data(), n)) return e;
      if (auto e = inOrder(n, int(m_c.keys.size()))) return e;
      m_c.keys.push_back(b);
      return std::nullopt;
    }
  }
  return fail(l, "\"" + k + "\" does not belong in [" + s + "]");
}

// Checks what can be judged only once a section is complete: required keys and the number of
// entries. For the header m_section is empty, no branch applies, and nothing is required.
std::optional<ConfigError> Reader::finishSection() {
  const std::string& s = m_section;
  const int at = m_sectionLine;
  auto need = [&](std::initializer_list<const char*> keys) -> std::optional<ConfigError> {
    for (const char* k : keys)
      if (!m_seen.count(k)) return ConfigError{at, "[" + s + "] has no \"" + k + "\""};
    return std::nullopt;
  };
  auto all = [&](int n, const char* what) -> std::optional<ConfigError> {
    // Comparing the size is enough: the numbers were checked for range and repeats on the way in,
    // so n of them means none is lacking.
    if (int(m_entries.size()) == n) return std::nullopt;
    return ConfigError{at, "[" + s + "] holds " + std::to_string(m_entries.size()) + " " + what + " lines, not " +
                               std::to_string(n)};
  };
  if (s == "identity") return need({"program-id", "address", "version", "chips"});
  if (s == "clock") return need({"time"});
  if (s == "devices") {
    if (auto e = need({"count"})) return e;
    return all(map::kDevices, "device");
  }
  if (s == "groups") {
    if (auto e = need({"count"})) return e;
    return all(map::kGroups, "group");
  }
  if (s == "reactions" || s == "timers") {
    if (auto e = need({"count"})) return e;
    const bool r = s == "reactions";
    const uint8_t count = r ? m_c.reactionCount : m_c.timerCount;
    // The count byte can exceed the table: a reaction count of 200 asks for 96 lines, the table's
    // size, while the byte itself stays 200.
    const int want = coveredEntries(count, r ? map::kReactions : map::kTimers);
    const size_t got = r ? m_c.reactions.size() : m_c.timers.size();
    if (int(got) != want)
      return ConfigError{at, "[" + s + "] has count " + std::to_string(count) + " and so " + std::to_string(want) +
                                 (r ? " reaction" : " timer") + " lines, but holds " + std::to_string(got)};
    return std::nullopt;
  }
  if (s == "options") return need({"options"});
  if (s == "extinguishing") {
    if (auto e = need({"line"})) return e;
    return all(map::kGroups, "route");
  }
  if (s == "keys") {
    if (auto e = need({"end"})) return e;
    const int32_t end = m_c.keyListEnd;
    // A backup reads no record behind an end past the flash of the controller
    // it came from (its [identity] chips): such a list is kept without lines.
    const bool pastFlash =
        m_sections.count("identity") > 0 && !keyListEndValid(end, eventMemoryTopFor(m_c.identity[4]));
    // keyCount is asked just for an end that lies on a record boundary; for the others the file
    // must hold no key lines.
    const size_t want = keyListEndUsable(end) && !pastFlash ? size_t(keyCount(end)) : 0;
    if (m_c.keys.size() != want)
      return ConfigError{at, "[keys] has end " + hex24(end) + " and so " + std::to_string(want) +
                                 " key lines, but holds " + std::to_string(m_c.keys.size())};
  }
  return std::nullopt;
}

std::optional<ConfigError> Reader::finishFile() {
  // Sections may stand in any order, since presence is checked here at the end. [clock] is not an
  // Area and so is not required.
  for (Area a : kConfigAreas)
    if (!m_sections.count(areaName(a)))
      return ConfigError{m_lastLine, std::string("the file has no [") + areaName(a) + "] section"};
  // These flags make formatConfiguration write the two sections again when they were in the file.
  m_c.hasIdentity = m_sections.count("identity") > 0;
  m_c.hasClock = m_sections.count("clock") > 0;
  return std::nullopt;
}

// ---- comparing ----

struct Diffs {
  // Refers to the caller's result vector, so the differences of successive areas collect in one
  // list, each marked with its area.
  std::vector<Difference>& out;
  Area area;
  void add(std::string entry, std::string field, std::string file, std::string ctrl, std::string fileHex,
           std::string ctrlHex) {
    out.push_back({area, std::move(entry), std::move(field), std::move(file), std::move(ctrl), std::move(fileHex),
                   std::move(ctrlHex)});
  }
  void byte(const std::string& entry, const std::string& field, uint8_t f, uint8_t c, std::string fText,
            std::string cText) {
    // The raw bytes decide, not their texts, so two codes shown with the same text still count as
    // different.
    if (f != c) add(entry, field, std::move(fText), std::move(cText), ByteToHex(f), ByteToHex(c));
  }
  void decimal(const std::string& entry, uint8_t f, uint8_t c) {
    byte(entry, "", f, c, std::to_string(f), std::to_string(c));
  }
  void hex(const std::string& entry, const std::string& field, uint8_t f, uint8_t c) {
    byte(entry, field, f, c, ByteToHex(f), ByteToHex(c));
  }
};

// Entries present on one side only show as "-" on the other.
template <size_t N>
void compareList(Diffs& d, const char* name, int firstNumber, const std::vector<std::array<uint8_t, N>>& f,
                 const std::vector<std::array<uint8_t, N>>& c, const std::vector<std::string>& fields,
                 std::string (*meaning)(const std::array<uint8_t, N>&)) {
  // Runs to the longer list: with 3 timers in the file and 5 in the controller, entries 3 and 4
  // show "-" and empty hex on the file's side.
  const size_t n = std::max(f.size(), c.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string entry = std::string(name) + " " + std::to_string(int(i) + firstNumber);
    if (i >= f.size() || i >= c.size()) {
      d.add(entry, "", i < f.size() ? meaning(f[i]) : "-", i < c.size() ? meaning(c[i]) : "-",
            i < f.size() ? hexBytes(f[i]) : "", i < c.size() ? hexBytes(c[i]) : "");
    } else if (f[i] != c[i]) {
      // Without field names a changed record is one difference with its whole meaning. With names
      // there is one per changed byte, and fields must hold N of them, as it is indexed by byte.
      if (fields.empty()) {
        d.add(entry, "", meaning(f[i]), meaning(c[i]), hexBytes(f[i]), hexBytes(c[i]));
      } else {
        for (size_t b = 0; b < N; ++b) d.hex(entry, fields[b], f[i][b], c[i][b]);
      }
    }
  }
}

}  // namespace

// The reverse of deviceEntry: with banks of 32, entry 31 stays 31 and entry 32 becomes 100.
int deviceNumberOfEntry(int entry) { return entry < map::kBankDevices ? entry : 100 + entry - map::kBankDevices; }

const char* areaName(Area a) {
  for (const auto& n : kAreaNames)
    if (n.area == a) return n.name;
  // Reached for an area that is not in the table.
  return "?";
}

std::optional<Area> areaByName(const std::string& name) {
  for (const auto& n : kAreaNames)
    if (name == n.name) return n.area;
  return std::nullopt;
}

int coveredEntries(uint8_t count, int capacity) { return std::min(int(count), capacity); }

bool keyListEndUsable(int32_t end) {
  // The end must lie at or after the start of the list, within 24 bits, and a whole number of
  // records from the start. An end equal to the start is valid and means an empty list. The first
  // test also keeps the remainder from being taken of a negative number.
  return end >= int32_t(map::flKeys) && end < 0x1000000 && (end - int32_t(map::flKeys)) % map::kKeyRecordBytes == 0;
}

// Writes the values as they stand, without checking them. For the reader to accept the result, the
// reaction and timer lists must be as long as their counts ask for, and the keys must fit the end
// of the list.
std::string formatConfiguration(const Configuration& c) {
  std::string o;
  o += "; fire-cli configuration of one controller: sections per area, one entry a line,\n";
  o += "; hex bytes first and their meaning after the \";\" (the reader skips it)\n";
  o += "format " + std::to_string(kConfigFormatVersion) + "\n";
  o += "tool " + c.tool + "\n";
  o += "link " + c.link + "\n";
  // Must hold two hex digits; the reader accepts a lacking address line but not one without a
  // value.
  o += "address " + c.address + "\n";
  o += "saved " + c.saved + "\n";
  if (c.hasIdentity) {
    o += "\n[identity]\n; where the file came from: not compared, restored only with --identity\n";
    entry(o, "program-id " + hexBytes(c.identity.data(), 2));
    entry(o, "address " + ByteToHex(c.identity[2]));
    entry(o, "version " + ByteToHex(c.identity[3]));
    entry(o, "chips " + ByteToHex(c.identity[4]), std::to_string(c.identity[4]) + " x 128 KB of flash");
  }
  if (c.hasClock) {
    o += "\n[clock]\n; the controller's clock at the backup: not compared, never restored\n";
    entry(o, "time " + hexBytes(c.clock), clockReadText(c.clock));
  }
  o += "\n[devices]\n; device number, type, group\n";
  entry(o, "count " + ByteToHex(c.deviceCount), std::to_string(c.deviceCount));
  // Goes through all entries of the table, whatever the count says, because the reader requires
  // every device line.
  for (int e = 0; e < map::kDevices; ++e) {
    const auto i = size_t(e);
    entry(o, "device " + std::to_string(deviceNumberOfEntry(e)) + " " + ByteToHex(c.deviceTypes[i]) + " " +
                 ByteToHex(c.deviceGroups[i]),
          "type " + typeCell(c.deviceTypes[i], DisplayMode::Text) + ", group " + ByteToHex(c.deviceGroups[i]));
  }
  o += "\n[groups]\n; group number, stored state, type, delay\n";
  entry(o, "count " + ByteToHex(c.groupCount), std::to_string(c.groupCount));
  for (int g = 0; g < map::kGroups; ++g) {
    const auto i = size_t(g);
    entry(o, "group " + std::to_string(g) + " " + ByteToHex(c.groupStates[i]) + " " + ByteToHex(c.groupTypes[i]) +
                 " " + ByteToHex(c.groupDelays[i]),
          groupMeaning(c.groupStates[i], c.groupTypes[i], c.groupDelays[i]));
  }
  // The 96 here and the 32 for the timers are plain text and have to agree with map::kReactions
  // and map::kTimers.
  o += "\n[reactions]\n; as many as the count says, 96 at most: Соб, Ист, Исп, Твкл\n";
  entry(o, "count " + ByteToHex(c.reactionCount), std::to_string(c.reactionCount));
  // Numbered from 1, which is what the reader expects for reactions; timers and keys start at 0.
  for (size_t r = 0; r < c.reactions.size(); ++r)
    entry(o, "reaction " + std::to_string(r + 1) + " " + hexBytes(c.reactions[r]), reactionMeaning(c.reactions[r]));
  o += "\n[timers]\n; as many as the count says, 32 at most: the three record bytes\n";
  entry(o, "count " + ByteToHex(c.timerCount), std::to_string(c.timerCount));
  for (size_t t = 0; t < c.timers.size(); ++t)
    entry(o, "timer " + std::to_string(t) + " " + hexBytes(c.timers[t]), timerMeaning(c.timers[t]));
  o += "\n[options]\n";
  entry(o, "options " + ByteToHex(c.options));
  o += "\n[extinguishing]\n; the line number, and the route switch-on time of each group\n";
  entry(o, "line " + ByteToHex(c.lineNumber), std::to_string(c.lineNumber));
  for (int g = 0; g < map::kGroups; ++g)
    entry(o, "route " + std::to_string(g) + " " + ByteToHex(c.routeTimes[size_t(g)]),
          std::to_string(c.routeTimes[size_t(g)]));
  o += "\n[keys]\n; the end of the list, then each record: key number (4 bytes), group and flags\n";
  entry(o, "end " + hex24(c.keyListEnd),
        keyListEndUsable(c.keyListEnd) ? std::to_string(keyCount(c.keyListEnd)) + " keys"
                                       : "no key list ends here: none read");
  for (size_t k = 0; k < c.keys.size(); ++k)
    entry(o, "key " + std::to_string(k) + " " + hexBytes(c.keys[k]), keyMeaning(c.keys[k]));
  return o;
}

std::optional<ConfigError> parseConfiguration(const std::string& text, Configuration& out) {
  // Reads into a local Configuration and moves it out at the end, so out is unchanged when the
  // text is refused.
  Configuration c;
  Reader r(c);
  if (auto e = r.run(text)) return e;
  out = std::move(c);
  return std::nullopt;
}

// f is the file's side and c the controller's. The areas asked for are compared in the order
// given, and the differences come out in that order. The clock has no Area and so cannot be
// compared.
std::vector<Difference> compareConfigurations(const Configuration& f, const Configuration& c,
                                              const std::vector<Area>& areas) {
  std::vector<Difference> out;
  for (Area a : areas) {
    Diffs d{out, a};
    switch (a) {
      case Area::Devices:
        d.decimal("device count", f.deviceCount, c.deviceCount);
        // Entries beyond the stored count are compared as well, so a difference in an unused entry
        // is reported too.
        for (int e = 0; e < map::kDevices; ++e) {
          const auto i = size_t(e);
          const std::string name = "device " + std::to_string(deviceNumberOfEntry(e));
          d.byte(name, "type", f.deviceTypes[i], c.deviceTypes[i], deviceTypeText(f.deviceTypes[i]),
                 deviceTypeText(c.deviceTypes[i]));
          d.hex(name, "group", f.deviceGroups[i], c.deviceGroups[i]);
        }
        break;
      case Area::Groups:
        d.decimal("group count", f.groupCount, c.groupCount);
        for (int g = 0; g < map::kGroups; ++g) {
          const auto i = size_t(g);
          const std::string name = "group " + std::to_string(g);
          d.byte(name, "type", f.groupTypes[i], c.groupTypes[i], groupTypeText(f.groupTypes[i]),
                 groupTypeText(c.groupTypes[i]));
          d.hex(name, "stored state", f.groupStates[i], c.groupStates[i]);
          d.hex(name, "delay", f.groupDelays[i], c.groupDelays[i]);
        }
        break;
      case Area::Reactions:
        d.decimal("reaction count", f.reactionCount, c.reactionCount);
        compareList(d, "reaction", 1, f.reactions, c.reactions, {"Соб", "Ист", "Исп", "Твкл"}, reactionMeaning);
        break;
      case Area::Timers:
        d.decimal("timer count", f.timerCount, c.timerCount);
        compareList(d, "timer", 0, f.timers, c.timers, {}, timerMeaning);
        break;
      case Area::Options:
        d.hex("options", "", f.options, c.options);
        break;
      case Area::Extinguishing:
        d.decimal("line number", f.lineNumber, c.lineNumber);
        for (int g = 0; g < map::kGroups; ++g)
          d.decimal("group " + std::to_string(g) + " route time", f.routeTimes[size_t(g)], c.routeTimes[size_t(g)]);
        break;
      case Area::Keys:
        // The end is compared apart from the records: a longer list on one side gives this
        // difference and one more for each surplus key.
        if (f.keyListEnd != c.keyListEnd)
          d.add("key list", "end", hex24(f.keyListEnd), hex24(c.keyListEnd), hex24(f.keyListEnd), hex24(c.keyListEnd));
        compareList(d, "key", 0, f.keys, c.keys, {}, keyMeaning);
        break;
      case Area::Identity:
        // Only what a restore writes there: the program id and version are the
        // firmware's own and differ on a board with other firmware.
        d.hex("identity", "address", f.identity[2], c.identity[2]);
        d.hex("identity", "chips", f.identity[4], c.identity[4]);
        break;
    }
  }
  return out;
}

std::string differenceText(const Difference& d) {
  std::string s = d.entry + ": ";
  // The field is empty when the entry is compared as a whole. With it the text reads: device 5:
  // group "01" in the file, "02" in the controller.
  if (!d.field.empty()) s += d.field + " ";
  return s + "\"" + d.file + "\" in the file, \"" + d.controller + "\" in the controller";
}

}  // namespace fc::cli
