/*
 * Checks how a script line is split into words and which lines are skipped. Each WordsCase runs
 * through Splits as a test of its own, where splitWords fills the list and returns an error text,
 * empty on success. Skipped lines are checked separately, through isSkippedLine.
 */
#include <gtest/gtest.h>

#include "app/script_words.h"

namespace fc {
namespace {

struct WordsCase {
  const char* line;
  std::vector<std::string> words;
  const char* error;
  // gtest finds this friend by its argument type and names a case by its script line instead of
  // dumping bytes.
  friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.line; }
};

class ScriptWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ScriptWordsTest, Splits) {
  const WordsCase& c = GetParam();
  QStringList words;
  const QString error = splitWords(QString::fromUtf8(c.line), words);
  EXPECT_EQ(error.toStdString(), c.error);
  // After an error the list is not compared, so nothing is required of its contents.
  if (!error.isEmpty()) return;
  std::vector<std::string> got;
  for (const QString& w : words) got.push_back(w.toStdString());
  EXPECT_EQ(got, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptWordsTest,
    ::testing::Values(
        WordsCase{"set edIP 127.0.0.1", {"set", "edIP", "127.0.0.1"}, ""},
        WordsCase{"  set\t  edPort   1001  ", {"set", "edPort", "1001"}, ""},
        WordsCase{"set mmX \"two words\"", {"set", "mmX", "two words"}, ""},
        WordsCase{"x \"say \\\"hi\\\"\" \"back\\\\slash\"", {"x", "say \"hi\"", "back\\slash"}, ""},
        WordsCase{"x \"\"", {"x", ""}, ""},
        WordsCase{"x \"\\n\"", {"x", "\\n"}, ""},  // other escapes stay as written
        WordsCase{"x a\"b", {"x", "a\"b"}, ""},     // a quote inside a word is a character
        WordsCase{"set edX \"Неверное число\"", {"set", "edX", "Неверное число"}, ""},
        WordsCase{"x \"open", {}, "unterminated quote"},
        WordsCase{"x \"ends with \\\"", {}, "unterminated quote"},
        WordsCase{"x \"a\"b", {}, "a blank must follow a closing quote"}));

TEST(ScriptLines, CommentsAndBlankLinesAreSkipped) {
  for (const char* l : {"", "   ", "\t", "# note", "   # indented"})
    EXPECT_TRUE(isSkippedLine(QString::fromUtf8(l))) << l;
  // A # starts a comment only as the first character that is not blank.
  for (const char* l : {"print x # not a comment", "x#"})
    EXPECT_FALSE(isSkippedLine(QString::fromUtf8(l))) << l;
}

}  // namespace
}  // namespace fc
