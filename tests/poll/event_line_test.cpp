// Decoding of event records into memo lines.
#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include "poll/event_line.h"

namespace fc {
namespace {

int codePoints(const std::string& s) { return int(QString::fromStdString(s).toUcs4().size()); }

TEST(EventLine, EveryNameIsTwelveCharacters) {
  for (int code = 0; code < 256; ++code) {
    for (int d1 : {0, 1, 11, 12, 20, 255}) {
      const std::string n = eventName(uint8_t(code), uint8_t(d1));
      EXPECT_EQ(codePoints(n), kEventNameLength) << "code " << code << " byte1 " << d1 << " '" << n << "'";
    }
  }
}

struct NameCase {
  uint8_t code;
  uint8_t detail1;
  const char* name;
  const char* letter;
};

class EventNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(EventNameTable, NameAndLetter) {
  const NameCase& c = GetParam();
  EXPECT_EQ(eventName(c.code, c.detail1), c.name);
  EXPECT_EQ(eventSourceLetter(c.code), c.letter);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EventNameTable,
    ::testing::Values(
        NameCase{0x00, 0, "Чужой, 0соб ", "д"}, NameCase{0x02, 0, "1 касание   ", "д"},
        NameCase{0x03, 0, "Гр.пост.охр.", "г"}, NameCase{0x0A, 0, "Неиспр Кз LD", "л"},
        NameCase{0x0F, 0, "Тревога !!! ", "г"}, NameCase{0x10, 0, "Пожар !!!   ", "г"},
        NameCase{0x15, 0, ">up   анал. ", "д"}, NameCase{0x19, 0, "Таймер      ", "т"},
        NameCase{0x1A, 0, "ADисп вкл.  ", "д"}, NameCase{0x1C, 0, "Вкл. R3.6   ", "р"},
        NameCase{0x1D, 0, "Выкл.R3.6   ", "р"}, NameCase{0x22, 0, "Пуск ПТ  !!!", "г"},
        NameCase{0x2C, 0, "Нет прав ПТ ", "д"}, NameCase{0x32, 0, "Отказ входа ", "г"},
        // Power: byte 1 chooses the sub-event.
        NameCase{0x11, 0, "Pwr:есть 220", "д"}, NameCase{0x11, 1, "Pwr:нет 220в", "д"},
        NameCase{0x11, 6, "Pwr: нет КЗ1", "д"}, NameCase{0x11, 10, "Есть отв AVR", "д"},
        NameCase{0x11, 11, "Нет отв AVR ", "д"}, NameCase{0x11, 12, "Pwr ???     ", "д"},
        NameCase{0x11, 20, "Pwr ???     ", "д"}, NameCase{0x11, 255, "Pwr ???     ", "д"},
        // Byte 1 means nothing to other codes.
        NameCase{0x0F, 5, "Тревога !!! ", "г"},
        // Beyond the named codes.
        NameCase{0x33, 0, "Соб=33      ", "-"}, NameCase{0x40, 0, "Соб=40      ", "-"},
        NameCase{0xFF, 3, "Соб=FF      ", "-"}));

TEST(EventLine, LatinLettersOnlyWhereNamed) {
  // The device and line abbreviations: Latin in 0x0A and 0x1A, Cyrillic in 0x0B and 0x30.
  EXPECT_NE(eventName(0x0A, 0).find("LD"), std::string::npos);
  EXPECT_NE(eventName(0x1A, 0).find("AD"), std::string::npos);
  EXPECT_EQ(eventName(0x0B, 0).find("AD"), std::string::npos);
  EXPECT_EQ(eventName(0x30, 0).find("AD"), std::string::npos);
  EXPECT_EQ(eventName(0x0B, 0), "Неиспр НО АД");
}

struct LineCase {
  EventRecord record;
  uint32_t address;
  int yearTens;
  const char* line;
};

class EventLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(EventLineTable, Line) {
  const LineCase& c = GetParam();
  EXPECT_EQ(eventLine(c.record, c.address, c.yearTens), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Records, EventLineTable,
    ::testing::Values(
        // The alarm in group 5 on 23.12.2024 at 12:34:56.
        LineCase{{0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F}, 0x000020, 2,
                 "Тревога !!!   nA107 г05 231224.123456 t0F a000020"},
        // Unknown code: "-" and the source byte; high address digits upper case.
        LineCase{{0x00, 0x00, 0x3C, 0x11, 0x08, 0x00, 0x00, 0x40}, 0x03FFF8, 2,
                 "Соб=40        n0000 -3C 010121.000000 t40 a03FFF8"},
        // Power sub-event from byte 1; hour 23 is split over bytes 4 and 5.
        LineCase{{0x00, 0x01, 0x01, 0x35, 0xFD, 0xFB, 0x3B, 0x11}, 0x0ABCDE, 2,
                 "Pwr:нет 220в  n0001 д01 310523.235959 t11 a0ABCDE"},
        // A year digit above 9 is shown as a hex digit; seconds ignore bits 7-6.
        LineCase{{0x12, 0x34, 0xFE, 0xA9, 0x08, 0x40, 0xC5, 0x19}, 0x100000, 3,
                 "Таймер        n1234 тFE 01093A.010005 t19 a100000"},
        // The tens digit comes from the PC clock, not the record.
        LineCase{{0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F}, 0x000020, 9,
                 "Тревога !!!   nA107 г05 231294.123456 t0F a000020"}));

TEST(EventLine, YearTensOfThePcYear) {
  EXPECT_EQ(yearTensOf(2024), 2);
  EXPECT_EQ(yearTensOf(2030), 3);
  EXPECT_EQ(yearTensOf(2099), 9);
  EXPECT_EQ(yearTensOf(2100), 0);
}

}  // namespace
}  // namespace fc
