// Group table cells, the group number spinner and the arm / disarm payload.
#include <gtest/gtest.h>

#include <QString>

#include "common/letter_scripts.h"
#include "tables/group_table.h"

namespace fc::test {
namespace {

// Checks the group table's pure functions by value, with no link or grid. Type, state and delay
// bytes become cell texts, where the type's text, not its code, is what the state and delay cells
// are given. The number stepping and the command payload stand apart from the cells and are fed
// plain integers and strings.
QString qs(const std::string& s) { return QString::fromStdString(s); }

TEST(GroupTable, TypeTexts) {
  const char* want[] = {"-", "Ск", "Ох", "Оп", "Пж", "Ав", "Тг", "Тп", "Тв", "Сш"};
  for (uint8_t t = 0; t < 10; ++t) {
    EXPECT_EQ(qs(groupTypeText(t)), QString::fromUtf8(want[t]));
    if (t) {
      EXPECT_EQ(scripts(qs(groupTypeText(t))), "CC") << int(t);
    }
  }
  EXPECT_EQ(groupTypeText(10), "0A");
  EXPECT_EQ(groupTypeText(12), "0C");
  EXPECT_EQ(groupTypeCell(2, DisplayMode::Hex), "02");
  EXPECT_EQ(groupTypeCell(0, DisplayMode::Hex), "00");
}

// The low four bits pick the text and the high four are ignored: 0xC4 and 0x04 both mean 4, "Пу".
// For 11 to 15 there is no text, so 0x8B shows whole.
TEST(GroupTable, StateCells) {
  const struct {
    const char* type;
    uint8_t state;
    const char* text;
  } cases[] = {
      {"-", 0x82, "-"},    {"Ох", 0x00, "---"}, {"Ох", 0x81, "Тр"}, {"Ох", 0x82, "Пж"},
      {"Ох", 0x43, "Вн"},  {"Тг", 0xC4, "Пу"},  {"Тг", 0x05, "По"}, {"Тг", 0x06, "ГП"},
      {"Тг", 0x07, "П1"},  {"Тг", 0x08, "П2"},  {"Тг", 0x09, "Пн"}, {"Тг", 0x3A, "Пп"},
      {"Ох", 0x8B, "8B"},  {"Ох", 0x0F, "0F"},  // 11 to 15: the whole byte
      {"0C", 0x01, "Тр"},  // a type without text still decodes its state
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.state));
    EXPECT_EQ(qs(groupStateCell(c.type, c.state, DisplayMode::Text)), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(scripts(qs(groupStateCell("Ох", 7, DisplayMode::Text))), "C.");
  EXPECT_EQ(groupStateCell("-", 0x82, DisplayMode::Hex), "82");
  EXPECT_EQ(groupDelayCell("-", 0x10), "-");
  // In hex mode type 0 reads "00", not "-", so the delay shows.
  EXPECT_EQ(groupDelayCell("00", 0x10), "10");
  EXPECT_EQ(groupDelayCell("Ох", 0xA5), "A5");
}

TEST(GroupTable, NumberCyclesThroughSixtyFourAndSkipsThirtyTwo) {
  std::vector<int> up{0};
  // From 0, 31 steps reach 31, the 32nd gives 64 and the 33rd returns to 0.
  for (int i = 0; i < 33; ++i) up.push_back(groupNumberUp(up.back()));
  std::vector<int> wantUp;
  for (int n = 0; n < 32; ++n) wantUp.push_back(n);
  wantUp.push_back(64);
  wantUp.push_back(0);
  EXPECT_EQ(up, wantUp);

  std::vector<int> down{0};
  for (int i = 0; i < 33; ++i) down.push_back(groupNumberDown(down.back()));
  std::vector<int> wantDown{0, 64};
  for (int n = 31; n >= 0; --n) wantDown.push_back(n);
  EXPECT_EQ(down, wantDown);
}

TEST(GroupTable, ArmPayloadIsTheGroupByteAndTheKeyAsTyped) {
  EXPECT_EQ(groupCommandPayload(5, ""), "05");
  EXPECT_EQ(groupCommandPayload(64, ""), "40");
  // The group is cut to its low byte: 300 is 0x12C, which leaves 2C.
  EXPECT_EQ(groupCommandPayload(300, ""), "2C");
  EXPECT_EQ(groupCommandPayload(5, "12 34 ab CD"), "0512 34 ab CD");
}

}  // namespace
}  // namespace fc::test
