// Controller status word and clock: decoding tables and the three buttons
// against the simulated controller.
#include <QComboBox>

#include "common/form_fixture.h"
#include "controller/status.h"
#include "window/string_grid.h"

namespace fc::test {

TEST(StatusText, DecodesAlarmLevelAndFlags) {
  struct Case { uint8_t s; const char* text; };
  const Case cases[] = {{0x4D, "скр - G A k S"}, {0x00, "тр- - g a k s"},
                        {0xFF, "пож - G A K S"}, {0x30, "тр- - g a k s"},
                        {0x82, "трв - g a K s"}, {0x0F, "тр- - G A K S"}};
  for (const auto& c : cases) EXPECT_EQ(statusText(c.s), c.text) << int(c.s);
}

TEST(ClockText, ReadShowsHexDigitsAsTheyAre) {
  struct Case { std::array<uint8_t, 7> b; const char* text; };
  const Case cases[] = {
      {{0x56, 0x34, 0x12, 0x01, 0x23, 0x12, 0x24}, "23.12.24 пн 12:34:56"},
      {{0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}, "00.00.00 вс 00:00:00"},
      {{0x3A, 0x00, 0x00, 0x03, 0x01, 0x01, 0x99}, "01.01.99 ср 00:00:3A"},
      {{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x25}, "01.01.25 00 00:00:00"},
      {{0x00, 0x00, 0x00, 0x08, 0x01, 0x01, 0x25}, "01.01.25 08 00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(clockReadText(c.b), c.text);
}

TEST(ClockText, WritePayloadPutsTheWeekdayBetweenTimeAndDate) {
  PcTime mon{2024, 12, 23, 12, 34, 56, 1};
  EXPECT_EQ(clockTimeWrite(mon), (Request{9, "0056341201231224"}));
  EXPECT_EQ(clockTimeRead(), (Request{8, "0700"}));
  PcTime sun{2025, 1, 5, 7, 8, 9, 7};
  EXPECT_EQ(clockTimeWrite(sun), (Request{9, "0009080707050125"}));
  EXPECT_EQ(clockWrittenText(mon, 1), "23.12.24 пн 12.34.56");
  EXPECT_EQ(clockWrittenText(sun, 7), "05.01.25 вс 07.08.09");
}

// What only the TCP link shows; the scenarios of every link are in status_links_test.cpp.
using StatusClockTcp = FormFixture;

TEST_F(StatusClockTcp, SundayIsWrittenAsSeven) {
  now = QDateTime(QDate(2024, 12, 29), QTime(23, 59, 58));
  connectTcp();
  click("btWclk");
  EXPECT_EQ(sim->read(sim::Memory::Clock, 3, 1), std::vector<uint8_t>{0x07});
  EXPECT_EQ(edit("edTime")->text(), QString::fromUtf8("29.12.24 вс 23.59.58"));
}

// The PC clock passes midnight (and the new year) while the write is under way.
class StatusClockMidnight : public FormFixture {
 protected:
  void adjustOptions(FormOptions& fo) override {
    fo.now = [this] {
      ++reads;
      return reads == 1 ? QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                        : QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
    };
  }
  int reads = 0;
};

TEST_F(StatusClockMidnight, WriteShowsTheWeekdayOfTheDateItShows) {
  connectTcp();
  reads = 0;
  click("btWclk");
  // Written as read first: Thursday 31.12.26 23:59:59.
  EXPECT_EQ(sim->read(sim::Memory::Clock, 0, 7),
            (std::vector<uint8_t>{0x59, 0x59, 0x23, 0x04, 0x31, 0x12, 0x26}));
  // Shown as read after the reply: Friday 01.01.27, never "01.01.27 чт".
  EXPECT_EQ(edit("edTime")->text(), QString::fromUtf8("01.01.27 пт 00.00.00"));
}

TEST_F(StatusClockTcp, SilentControllerLeavesTheClockText) {
  connectTcp();
  edit("edTime")->setText("keep");
  Faults f;
  f.noReply = true;
  sim->setFaults(f);
  click("sbDate");
  EXPECT_EQ(status(), QString::fromUtf8("Нет ответа tcp"));
  EXPECT_EQ(edit("edTime")->text(), "keep");
}

}  // namespace fc::test
