#include <gtest/gtest.h>

#include <algorithm>

#include "cli/config_file.h"
#include "cli/config_link.h"

namespace fc::cli {
namespace {

Configuration sample() {
  Configuration c;
  c.tool = "fire-cli 0.1.0";
  c.link = "tcp 127.0.0.1:1001";
  c.address = "03";
  c.saved = "2026-12-30 18:00:00";
  c.hasIdentity = c.hasClock = true;
  c.identity = {0x12, 0x34, 0x03, 0x21, 0x08};
  c.clock = {0x56, 0x34, 0x12, 0x01, 0x23, 0x12, 0x24};
  c.deviceCount = 0;
  c.groupCount = 0x20;
  c.reactionCount = 0xFF;  // a blank EEPROM's count covers the whole table
  c.timerCount = 2;
  c.options = 0x04;
  c.lineNumber = 5;
  for (size_t i = 0; i < c.deviceTypes.size(); ++i) {
    c.deviceTypes[i] = uint8_t(i * 3);
    c.deviceGroups[i] = uint8_t(i);
  }
  for (size_t g = 0; g < c.groupTypes.size(); ++g) {
    c.groupStates[g] = uint8_t(0x80 | g);
    c.groupTypes[g] = uint8_t(g % 10);
    c.groupDelays[g] = uint8_t(g * 2);
    c.routeTimes[g] = uint8_t(255 - g);
  }
  for (int r = 0; r < map::kReactions; ++r) c.reactions.push_back({uint8_t(r), 0x7F, 0x40, 0xFF});
  c.timers = {{0x9E, 0x52, 0x7F}, {0xC0, 0x07, 0x00}};
  c.keyListEnd = 0x20 + 2 * 5;
  c.keys = {{0, 0, 0, 1, 0xE1}, {0x12, 0x34, 0x56, 0x78, 0xC3}};
  return c;
}

TEST(ConfigFile, WhatIsWrittenReadsBackTheSame) {
  const Configuration c = sample();
  const std::string text = formatConfiguration(c);
  Configuration back;
  const auto e = parseConfiguration(text, back);
  ASSERT_FALSE(e) << e->line << ": " << e->message;
  EXPECT_EQ(back, c);
  // The meaning stands beside the bytes, in the window's words.
  EXPECT_NE(text.find("device 105 6F 25"), std::string::npos);
  EXPECT_NE(text.find("count FF                      ; 255"), std::string::npos);
  EXPECT_NE(text.find("timer 0 9E 52 7F"), std::string::npos);
  EXPECT_NE(text.find("; YM 7F, D 10, H 10, m 30\n"), std::string::npos);
  EXPECT_NE(text.find("; 12345678   03   110"), std::string::npos);
  // Windows line ends and a byte-order mark are read as well.
  std::string crlf = "\xEF\xBB\xBF";
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  Configuration again;
  EXPECT_FALSE(parseConfiguration(crlf, again));
  EXPECT_EQ(again, c);
  // So are lines ended by CR alone, with a bad line named by its number.
  std::string cr = text;
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  again = {};
  const auto crError = parseConfiguration(cr, again);
  EXPECT_FALSE(crError) << crError->line << ": " << crError->message;
  EXPECT_EQ(again, c);
  const size_t timer = cr.find("\rtimer 1 ");
  ASSERT_NE(timer, std::string::npos);
  cr.replace(timer + 1, 7, "timer 5");
  const auto bad = parseConfiguration(cr, again);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->line, 1 + int(std::count(cr.begin(), cr.begin() + long(timer), '\r')) + 1);
  EXPECT_NE(bad->message.find("timer 5 out of order"), std::string::npos) << bad->message;
}

// Replaces the first line starting with `from` by `to` (or drops it).
std::string edited(const std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find("\n" + from);
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at + 1);
  return text.substr(0, at + 1) + to + (to.empty() ? "" : "\n") + text.substr(end + 1);
}

int lineOf(const std::string& text, const std::string& start) {
  int line = 1;
  const size_t at = text.find("\n" + start);
  for (size_t i = 0; i <= at; ++i) line += text[i] == '\n';
  return line;
}

TEST(ConfigFile, ABadLineIsNamed) {
  const std::string good = formatConfiguration(sample());
  struct Case {
    std::string from, to, message;
    bool lineOfFrom = true;
  };
  const Case cases[] = {
      {"format 1", "format 2", "format 2 is not one this fire-cli reads"},
      {"device 7 ", "device 7 15", "device 7 wants 2 hex bytes"},
      {"device 7 ", "device 32 00 00", "device 32 is not a device number"},
      {"device 7 ", "device 6 00 00", "device 6 given twice"},
      {"group 3 ", "group 3 83 03 0G", "group 3 wants 3 hex bytes"},
      {"reaction 6 ", "reaction 5 00 00 00 00", "reaction 5 given twice"},
      {"timer 1 ", "timer 5 00 00 00", "timer 5 out of order: timer 1 comes next"},
      {"route 4 ", "route 4 100", "route 4 wants 1 hex bytes"},
      {"options ", "option 04", "\"option\" does not belong in [options]"},
      {"[timers]", "[timer]", "no section [timer] in this format"},
      {"end ", "end 00002", "end wants six hex digits"},
      {"key 1 ", "key 2 12 34 56 78 C3", "key 2 out of order: key 1 comes next"},
      {"address 03", "address 3", "address wants one hex byte"},
  };
  for (const auto& c : cases) {
    Configuration out;
    const auto e = parseConfiguration(edited(good, c.from, c.to), out);
    ASSERT_TRUE(e) << c.to;
    EXPECT_EQ(e->line, lineOf(good, c.from)) << c.to;
    EXPECT_NE(e->message.find(c.message), std::string::npos) << c.to << ": " << e->message;
  }
}

TEST(ConfigFile, CountsAndRecordsAreCheckedAgainstTheirAreas) {
  const std::string good = formatConfiguration(sample());
  struct Case {
    std::string from, to, section, message;
  };
  const Case cases[] = {
      // A count that covers fewer entries than the lines that follow.
      {"count 02", "count 01", "[timers]", "has count 1 and so 1 timer lines, but holds 2"},
      {"count FF", "count 60", "[reactions]", ""},  // 96 covers the same 96
      {"count FF", "count 5F", "[reactions]", "so 95 reaction lines, but holds 96"},
      {"device 7 ", "", "[devices]", "holds 63 device lines, not 64"},
      {"route 0 ", "", "[extinguishing]", "holds 31 route lines, not 32"},
      // The end pointer says how many records follow, whole records only.
      {"end ", "end 00002F", "[keys]", "so 3 key lines, but holds 2"},
      {"end ", "end 00002B", "[keys]", "so 0 key lines, but holds 2"},
      {"version ", "", "[identity]", "[identity] has no \"version\""},
  };
  for (const auto& c : cases) {
    Configuration out;
    const std::string text = edited(good, c.from, c.to);
    const auto e = parseConfiguration(text, out);
    if (c.message.empty()) {
      EXPECT_FALSE(e) << c.to << ": " << e->message;
      continue;
    }
    ASSERT_TRUE(e) << c.to;
    EXPECT_EQ(e->line, lineOf(text, c.section)) << c.to;
    EXPECT_NE(e->message.find(c.message), std::string::npos) << c.to << ": " << e->message;
  }
  Configuration out;
  const auto missing = parseConfiguration(good.substr(0, good.find("\n[keys]") + 1), out);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->message, "the file has no [keys] section");
  EXPECT_TRUE(parseConfiguration("", out));
  EXPECT_TRUE(parseConfiguration("device 0 00 00\n", out));
}

// A backup reads no record behind an end past the flash its identity gives
// (8 x 128 KB here): the file it writes reads back, and a restore of its keys
// is refused rather than writing an empty list.
TEST(ConfigFile, AKeyEndPastTheFlashReadsBackWithoutRecords) {
  Configuration c = sample();
  c.keyListEnd = 0x100024;  // whole records from 0x20 on, above 0x100000
  c.keys.clear();
  Configuration back;
  const auto e = parseConfiguration(formatConfiguration(c), back);
  ASSERT_FALSE(e) << e->line << ": " << e->message;
  EXPECT_EQ(back, c);
  ConsoleState state;
  state.eventMemoryTop = 0x100000;
  EXPECT_TRUE(restoreRefusal(back, {Area::Keys}, state));
  EXPECT_FALSE(restoreRefusal(back, {Area::Reactions, Area::Timers}, state));
  // A list of more than 100000 keys (a 1 MB flash holds 200000) reads back whole.
  c.keys.assign(100001, KeyBytes{0x00, 0x01, 0x86, 0xA0, 0x01});
  c.keyListEnd = int32_t(map::flKeys) + 100001 * map::kKeyRecordBytes;
  const auto big = parseConfiguration(formatConfiguration(c), back);
  ASSERT_FALSE(big) << big->line << ": " << big->message;
  EXPECT_EQ(back, c);
  c.keys.clear();
  // Inside that flash the end still wants its records.
  c.keyListEnd = 0x0FFFFC;
  EXPECT_TRUE(parseConfiguration(formatConfiguration(c), back));
  // A blank chip count (FF) reaches past the 24-bit flash: an end behind its
  // last event slot is read without records too.
  c.identity[4] = 0xFF;
  c.keyListEnd = 0xFFFFFC;
  const auto blank = parseConfiguration(formatConfiguration(c), back);
  ASSERT_FALSE(blank) << blank->line << ": " << blank->message;
  EXPECT_EQ(back, c);
}

TEST(ConfigFile, DifferencesAreInTheWindowsTerms) {
  const Configuration file = sample();
  Configuration now = file;
  now.deviceTypes[37] = 0x07;             // device 105
  now.timers[1][0] = 0xC1;                // timer 1, minute 1
  now.keys[1][4] = 0x03;                  // key 1, flags gone
  now.identity = {0, 0, 0x05, 0x22, 2};   // another controller: not compared
  now.clock = {};
  now.reactions.pop_back();               // one reaction fewer
  now.reactionCount = 95;
  const std::vector<Area> all(std::begin(kConfigAreas), std::end(kConfigAreas));
  std::vector<std::string> texts;
  for (const auto& d : compareConfigurations(file, now, all)) texts.push_back(differenceText(d));
  const std::vector<std::string> want = {
      "device 105: type \"6F\" in the file, \"Hm\" in the controller",
      "reaction count: \"255\" in the file, \"95\" in the controller",
      "reaction 96: \"Соб Соб=5F, Ист 7F, Исп 40, Твкл FF\" in the file, \"-\" in the controller",
      "timer 1: \"YM 00, D 00, H 31, m 00\" in the file, \"YM 00, D 00, H 31, m 01\" in the controller",
      "key 1: \"12345678   03   110\" in the file, \"12345678   03   000\" in the controller",
  };
  EXPECT_EQ(texts, want);
  EXPECT_TRUE(compareConfigurations(file, now, {Area::Options, Area::Groups}).empty());
  // A restore with --identity reads back what it wrote there, the address and
  // the chip count; a board with other firmware (program id, version) is no difference.
  Configuration board = file;
  board.identity[0] = 0x56;
  board.identity[1] = 0x78;
  board.identity[3] = 0x30;
  EXPECT_TRUE(compareConfigurations(file, board, {Area::Identity}).empty());
  board.identity[4] = 0x02;
  const auto chips = compareConfigurations(file, board, {Area::Identity});
  ASSERT_EQ(chips.size(), 1u);
  EXPECT_EQ(chips[0].field, "chips");
}

}  // namespace
}  // namespace fc::cli
