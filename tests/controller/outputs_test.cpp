// Output selectors, service payloads and the texts of the external state,
// the battery and the line status.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "controller/outputs.h"

namespace fc {
namespace {

TEST(Outputs, TwelveButtonsWithTheirSelectors) {
  // The relay selectors go in pairs from 0x04, on first and off one higher: relay 5 has 0x08 and
  // 0x09.
  const std::map<std::string, std::pair<std::string, uint8_t>> expected = {
      {"btOffA", {"Вык", 0x00}}, {"btSkr", {"Скр", 0x01}}, {"btAlarm", {"Трв", 0x02}},
      {"btFire", {"Пож", 0x03}}, {"btOnR3", {"+", 0x04}},  {"bnOfR3", {"-", 0x05}},
      {"btOnR4", {"+", 0x06}},   {"btOfR4", {"-", 0x07}},  {"btOnR5", {"+", 0x08}},
      {"btOfR5", {"-", 0x09}},   {"btOnR6", {"+", 0x0A}},  {"btOfR6", {"-", 0x0B}},
  };
  std::set<std::string> seen;
  for (const auto& b : outputButtons()) {
    auto it = expected.find(b.name);
    ASSERT_NE(it, expected.end()) << b.name;
    EXPECT_EQ(b.caption, it->second.first) << b.name;
    EXPECT_EQ(b.selector, it->second.second) << b.name;
    seen.insert(b.name);
  }
  // Each name seen was found in the map, so equal sizes mean that no expected button is missing.
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_EQ(outputPayload(0x0A), "0A");
}

TEST(Outputs, ServicePayloads) {
  // Reads carry the count, then the address low byte first: 2 bytes from 0x0079. Command 2 reads
  // RAM, 4 reads the EEPROM and 5 writes it.
  EXPECT_EQ(externalRead(), (Request{2, "027900"}));
  EXPECT_EQ(batteryRead(), (Request{2, "017B00"}));
  EXPECT_EQ(optionsRead(), (Request{4, "010600"}));
  EXPECT_EQ(lineStatusRead(), (Request{2, "04FC00"}));
  EXPECT_EQ(bootInPayload(0x55AA), "AA55");  // low byte first
  // A write has no count: address 0x0006, low byte first, then the value as typed.
  EXPECT_EQ(optionsWrite("3C"), (Request{5, "06003C"}));
}

TEST(Outputs, OptionsWriteRefusesAHalfTypedByte) {
  // Unlike the identity cells, this check has one text for every refusal, so three digits get it
  // too.
  for (const char* t : {"", "3", "3 ", " 3", "  ", "3G", "123"})
    EXPECT_EQ(optionsWrite(t).refusal(), "Ош: Опц <2 симв") << '"' << t << '"';
}

struct TextCase {
  uint8_t b;
  const char* text;
};

TEST(Outputs, ExternalInputsText) {
  // Bits 7 to 4 choose the case of each Z. Bits 3 and 2 are read as a pair: 00 is "U+A+", 01
  // "U+A-", 10 "U-A+" and 11 "UsOf". Bits 1 and 0 set the case of D and X.
  for (const TextCase& c : {TextCase{0xA6, "Z z Z z U+A- D x"}, TextCase{0x00, "z z z z U+A+ d x"},
                            TextCase{0xFF, "Z Z Z Z UsOf D X"}, TextCase{0x08, "z z z z U-A+ d x"},
                            TextCase{0x81, "Z z z z U+A+ d X"}})
    EXPECT_EQ(externalInputsText(c.b), c.text) << int(c.b);
}

TEST(Outputs, ExternalOutputsTextNeverShowsBit3) {
  // 0x08 must read the same as 0x00, because a fixed "-" stands in the place of bit 3. Bit 0 picks
  // "c" when set and "o" when clear.
  for (const TextCase& c : {TextCase{0x35, "r r R R - Т в c"}, TextCase{0x00, "r r r r - т в o"},
                            TextCase{0xFF, "R R R R - Т В c"}, TextCase{0x08, "r r r r - т в o"},
                            TextCase{0x82, "R r r r - т В o"}})
    EXPECT_EQ(externalOutputsText(c.b), c.text) << int(c.b);
}

TEST(Outputs, BatteryVoltageOneDecimal) {
  // The voltage is the byte divided by 17, rounded to the nearest tenth: 8 gives 0.47 and shows
  // 0.5, where cutting off would show 0.4.
  for (const TextCase& c : {TextCase{204, "12.0"}, TextCase{221, "13.0"}, TextCase{160, "9.4"},
                            TextCase{255, "15.0"}, TextCase{0, "0.0"}, TextCase{1, "0.1"},
                            TextCase{8, "0.5"}, TextCase{9, "0.5"}, TextCase{16, "0.9"},
                            TextCase{17, "1.0"}})
    EXPECT_EQ(batteryText(c.b, "."), c.text) << int(c.b);
  EXPECT_EQ(batteryText(160, ","), "9,4");
}

TEST(Outputs, LineStatusShowsOkFor40) {
  // Only 0x40 among these becomes a word; the others are plain decimal without padding, so 0x0C is
  // "12".
  EXPECT_EQ(lineStatusText(0x40), "ok");
  EXPECT_EQ(lineStatusText(0x00), "0");
  EXPECT_EQ(lineStatusText(0x0C), "12");
  EXPECT_EQ(lineStatusText(0xFF), "255");
}

}  // namespace
}  // namespace fc
