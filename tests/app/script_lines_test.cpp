// The script line splitter, fed whole and in pieces of every size.
#include <gtest/gtest.h>

#include "app/script_lines.h"

namespace fc {
namespace {

using Lines = std::vector<std::string>;

// The lines of text fed in pieces of n bytes, and whether it ended too long.
std::pair<Lines, bool> splitInPieces(std::string_view text, size_t n, size_t limit) {
  ScriptLineSplitter s(limit);
  Lines lines;
  for (size_t i = 0; i < text.size(); i += n) s.feed(text.substr(i, n), lines);
  s.finish(lines);
  return {lines, s.tooLong()};
}

TEST(ScriptLines, LineEndsAndByteOrderMarkInAnyPieces) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},          // a bare CR, and a last line without an end
      {"a\r\r\nb", {"a", "", "b"}},          // CR, then CR LF: one empty line between
      {"a\n\nb\n", {"a", "", "b"}},
      {"\xEF\xBB\xBFset x\n", {"set x"}},    // the mark in front is dropped
      {"\xEF\xBB" "a\n", {"\xEF\xBB" "a"}},  // half a mark is text
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"x\xEF\xBB\xBF\n", {"x\xEF\xBB\xBF"}},  // only in front
      {"", {}},
  };
  for (const Case& c : cases) {
    for (size_t n = 1; n <= c.text.size() + 1; ++n) {
      const auto [lines, tooLong] = splitInPieces(c.text, n, 100);
      EXPECT_FALSE(tooLong);
      EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text) << " in pieces of " << n;
    }
  }
}

TEST(ScriptLines, ALineLongerThanTheLimitStopsTheSplitterAtItsNumber) {
  for (size_t n : {1, 3, 64}) {
    const auto [lines, tooLong] = splitInPieces("ab\n12345\nabcdef\nnever\n", n, 5);
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(lines, (Lines{"ab", "12345"})) << n;  // the limit itself still fits
  }
  // Half a byte-order mark is text, and counts against the limit.
  EXPECT_TRUE(splitInPieces("\xEF\xBB", 1, 1).second);
  ScriptLineSplitter s(5);
  Lines lines;
  s.feed("ab\r\n123456", lines);
  EXPECT_TRUE(s.tooLong());
  EXPECT_EQ(s.lineNumber(), 2);
  s.feed("more\n", lines);  // nothing more is taken
  s.finish(lines);
  EXPECT_EQ(lines, Lines{"ab"});
}

}  // namespace
}  // namespace fc
