// Event records as CSV rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poll/event_csv.h"

namespace fc {
namespace {

// Splits one CSV line by the usual rules (quoted fields, doubled quotes), so
// the tests check what a spreadsheet would read, not the raw text.
std::vector<std::string> splitCsv(const std::string& line) {
  // Starting with one empty field makes an empty line give one field, and a trailing comma give an
  // empty last one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // The doubled quote has to be tested before the closing one. At the end of "say ""hi""" the
      // first two of the three quotes add one quote to the field, and the last closes it.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(EventCsv, AlarmRecordGivesEveryField) {
  // Bytes 3 to 6 pack the stamp: 4C is year digit 4 and month 12, the top five bits of BB are day
  // 23, its low three with the top two of 22 are hour 12, then come minute 34 and second 56.
  const EventRecord r{0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F};
  const std::string row = eventCsvRow(r, 0x000020, 2, "2024-12-23 12:35:01");
  EXPECT_EQ(row,
            "2024-12-23 12:35:01,23.12.24 12:34:56,0F,Тревога !!!,г05,,05,A107,000020,"
            "A1 07 05 4C BB 22 38 0F");
  // Header and row must have the same number of columns, or values would stand under the wrong
  // names.
  EXPECT_EQ(splitCsv(eventCsvHeader()).size(), splitCsv(row).size());
}

struct SourceCase {
  EventRecord record;
  const char* event;
  const char* source;
  const char* device;
  const char* group;
};

class EventCsvSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(EventCsvSource, SourceLandsInItsColumn) {
  const SourceCase& c = GetParam();
  const auto f = splitCsv(eventCsvRow(c.record, 0x03FFF8, 2));
  // An assertion, not an expectation: the indexing below would run past the end of a shorter row.
  ASSERT_EQ(f.size(), 10u);
  // Without a PC time argument the first column stays, but empty, so the later columns keep their
  // places.
  EXPECT_EQ(f[0], "");
  // The name comes without the blanks that pad it to twelve characters in the memo line.
  EXPECT_EQ(f[3], c.event);
  EXPECT_EQ(f[4], c.source);
  EXPECT_EQ(f[5], c.device);
  EXPECT_EQ(f[6], c.group);
  EXPECT_EQ(f[8], "03FFF8");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EventCsvSource,
    ::testing::Values(
        SourceCase{{0, 0, 0x12, 0x11, 0x08, 0, 0, 0x02}, "1 касание", "д12", "12", ""},
        SourceCase{{0, 0, 0x03, 0x11, 0x08, 0, 0, 0x10}, "Пожар !!!", "г03", "", "03"},
        // Lines, timers and relays are neither a device nor a group.
        SourceCase{{0, 0, 0x01, 0x11, 0x08, 0, 0, 0x0A}, "Неиспр Кз LD", "л01", "", ""},
        SourceCase{{0, 0, 0x07, 0x11, 0x08, 0, 0, 0x1C}, "Вкл. R3.6", "р07", "", ""},
        SourceCase{{0, 1, 0x09, 0x11, 0x08, 0, 0, 0x11}, "Pwr:нет 220в", "д09", "09", ""},
        SourceCase{{0, 0, 0xFF, 0x11, 0x08, 0, 0, 0x40}, "Соб=40", "-FF", "", ""}));

TEST(EventCsv, StampKeepsWhatTheRecordHolds) {
  // Out-of-range values are shown as stored (a hex year digit, month 15,
  // minute 63), never turned into another date; seconds keep six bits.
  const EventRecord r{0, 0, 0, 0xCF, 0xFF, 0xFF, 0xFF, 0x02};
  EXPECT_EQ(splitCsv(eventCsvRow(r, 0, 1))[1], "31.15.1C 31:63:63");
}

struct FieldCase {
  const char* text;
  const char* field;
};

class CsvFieldQuoting : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldQuoting, QuotedOnlyWhenNeeded) {
  // The exact text matters here: splitCsv takes a bare line break as an ordinary character, so the
  // split below would not notice missing quotes around one.
  EXPECT_EQ(csvField(GetParam().text), GetParam().field);
  // Neighbours on both sides show that a comma or quote in the text does not spill into another
  // field.
  const std::string row = std::string("x,") + csvField(GetParam().text) + ",y";
  const auto f = splitCsv(row);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1], GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvFieldQuoting,
                         ::testing::Values(FieldCase{"", ""}, FieldCase{"Пожар !!!", "Пожар !!!"},
                                           FieldCase{"a,b", "\"a,b\""},
                                           FieldCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                           FieldCase{"two\nlines", "\"two\nlines\""},
                                           FieldCase{"cr\r", "\"cr\r\""}));

TEST(EventCsv, PcTimeWithCommaStaysOneField) {
  const EventRecord r{0, 0, 0, 0x11, 0x08, 0, 0, 0x02};
  const auto f = splitCsv(eventCsvRow(r, 0, 2, "23 Dec, 12:00"));
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[0], "23 Dec, 12:00");
}

}  // namespace
}  // namespace fc
