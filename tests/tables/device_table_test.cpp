// Device table cells: type texts, the state rules in their order, the group
// cell, and the checked bank writes.
#include <gtest/gtest.h>

#include <QString>

#include "common/letter_scripts.h"
#include "tables/device_table.h"

namespace fc::test {
namespace {

// Pins what the cells of the device table show and which bytes their writes would send. A type
// code becomes a text, that text and the state byte give the state cell, and the state text in
// turn decides whether the group byte shows, so an entry is worked out from top to bottom. The
// write tests go the other way: rowBytes parses hex cells into bytes and blockWriteRequests cuts
// those into EEPROM writes. No link is used; the requests are compared as plain values.
QString qs(const std::string& s) { return QString::fromStdString(s); }

TEST(DeviceTable, TypeTextsWithTheirLetters) {
  const struct {
    uint8_t code;
    const char* text;
    const char* scripts;
  } cases[] = {
      {0, "-", "."},     {1, "Fi", "LL"},   {2, "Tm", "LL"},   {3, "tC", "LL"},   {7, "Hm", "LL"},
      {8, "Ap", "LL"},   {9, "Df", "LL"},   {10, "Dm", "LL"},  {13, "Fd", "LL"},  {32, "Ох", "CC"},
      {33, "Пж", "CC"},  {34, "Ди", "CC"},  {35, "Ру", "CC"},  {36, "Дв", "CC"},  {37, "ГУ", "CC"},
      {38, "ГН", "CC"},  {39, "А-", "C."},  {40, "Ба", "CC"},  {41, "Б2", "C."},  {42, "Пп", "CC"},
      {43, "П2", "C."},  {44, "Кп", "CC"},  {45, "К2", "C."},  {46, "Ma", "LL"},  {47, "Сд", "CC"},
      // Codes without a text show as hex.
      {4, "04", ".."},   {6, "06", ".."},   {11, "0B", ".L"},  {14, "0E", ".L"},  {31, "1F", ".L"},
      {48, "30", ".."},  {255, "FF", "LL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    const QString t = qs(deviceTypeText(c.code));
    EXPECT_EQ(t, QString::fromUtf8(c.text));
    // Some Latin and Cyrillic letters look alike, so the alphabet is checked apart from the text:
    // "Ma" must be LL and "Ох" CC. A digit or hyphen counts as a dot, as in "C." for "Б2".
    EXPECT_EQ(scripts(t), c.scripts);
    EXPECT_EQ(typeCell(c.code, DisplayMode::Text), deviceTypeText(c.code));
  }
  EXPECT_EQ(typeCell(13, DisplayMode::Hex), "0D");
  EXPECT_EQ(typeCell(0, DisplayMode::Hex), "00");
}

// A type of "-" wins first, then bits 0x10 and 0x20, then the rule of the type. Fi with 0x13 has
// bit 0x10 set, so its low digit 3 no longer matters and the cell reads "но". Fi with 0x41 has
// neither bit and takes the text of 1, "Ош", while Ap with 0x01 shows the plain byte, so the
// general rule must not reach Ap.
TEST(DeviceTable, StateRulesApplyInTheirOrder) {
  const struct {
    const char* type;
    uint8_t state;
    const char* text;
  } cases[] = {
      {"-", 0x33, "-"},     // no device beats everything
      {"Fi", 0x13, "но"},   // no answer beats the condition
      {"Fi", 0x23, "но"},
      {"tC", 0x10, "но"},
      {"Ap", 0x20, "но"},
      {"Fi", 0x00, "---"},  {"Fi", 0x41, "Ош"}, {"Пж", 0x02, "Кш"}, {"Ох", 0x03, "Тр"},
      {"Fi", 0x04, "04"},   {"Fi", 0x4F, "4F"},  // the whole byte, relay bit and all
      {"04", 0x02, "Кш"},   // a type shown in hex takes the general rule
      {"tC", 0x00, "---"},  {"tC", 0x01, "up"}, {"Hm", 0x02, "dw"}, {"tC", 0x03, "Ma"},
      {"tC", 0x04, "Mi"},   {"tC", 0x05, "05"}, {"Hm", 0x45, "45"},
      {"Ap", 0x00, "---"},  {"Ap", 0x01, "01"}, {"Ap", 0x40, "40"},
      {"Fd", 0x00, "---"},  {"Fd", 0x01, "5%"}, {"Fd", 0x02, "7%"}, {"Fd", 0x03, "Тр"},
      {"Fd", 0x04, "Er"},   {"Fd", 0x05, "05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.state));
    // The type goes in as the text of the cell above, not as its code, which is how a code without
    // a name, such as 4, arrives here as "04".
    EXPECT_EQ(qs(stateCell(c.type, c.state, DisplayMode::Text)), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(scripts(qs(stateCell("Fd", 4, DisplayMode::Text))), "LL");
  EXPECT_EQ(scripts(qs(stateCell("Fd", 3, DisplayMode::Text))), "CC");
  EXPECT_EQ(scripts(qs(stateCell("tC", 3, DisplayMode::Text))), "LL");
  // Hex mode shows every byte, whatever the type.
  EXPECT_EQ(stateCell("-", 0x33, DisplayMode::Hex), "33");
  EXPECT_EQ(stateCell("00", 0x13, DisplayMode::Hex), "13");
}

// Entry 0 has state and group bytes although its type is 0: text mode must hide both behind "-",
// hex mode must show 21 and 07. Entry 40 runs the whole chain: 13 gives "Fd", state 2 under "Fd"
// gives "7%", and group 0x1F shows as it stands.
TEST(DeviceTable, RowsFollowTheColumnAbove) {
  uint8_t types[kDeviceEntries] = {};
  uint8_t states[kDeviceEntries] = {};
  uint8_t groups[kDeviceEntries] = {};
  types[1] = 3, states[1] = 0x04, groups[1] = 0x05;
  types[40] = 13, states[40] = 0x02, groups[40] = 0x1F;
  states[0] = 0x21, groups[0] = 0x07;  // no device there

  // One entry's cells, type, state and group, as the table's codec shows them.
  const CellCodec codec = deviceTable().codec;
  auto column = [&](int e, DisplayMode mode) {
    // The codec takes the bytes of an entry in the order type, state, group; in another order the
    // state rule would be fed the wrong byte.
    const uint8_t entry[] = {types[e], states[e], groups[e]};
    return codec.show(entry, mode);
  };
  using Cells = std::vector<std::string>;
  EXPECT_EQ(column(0, DisplayMode::Text), (Cells{"-", "-", "-"}));
  EXPECT_EQ(column(1, DisplayMode::Text), (Cells{"tC", "Mi", "05"}));
  EXPECT_EQ(column(40, DisplayMode::Text), (Cells{"Fd", "7%", "1F"}));
  // No state cell is "-" in hex mode.
  EXPECT_EQ(column(0, DisplayMode::Hex), (Cells{"00", "21", "07"}));
}

std::vector<std::string> cells(const std::string& fill = "00") {
  return std::vector<std::string>(kBankSize, fill);
}

TEST(DeviceTable, BankWritesGoToTheirEepromPlaces) {
  auto types = cells("01");
  types[3] = "21";
  auto groups = cells("02");
  groups[31] = "1F";
  // The result keeps the order of the rows passed in, so index 0 holds the types and index 1 the
  // groups below.
  const auto rows = rowBytes({types, groups});
  ASSERT_TRUE(rows) << rows.refusal();
  EXPECT_EQ((*rows)[0][3], 0x21);
  EXPECT_EQ((*rows)[1][31], 0x1F);
  std::string typeData, groupData;
  for (const auto& c : types) typeData += c;
  for (const auto& c : groups) groupData += c;
  for (int bank = 0; bank < 2; ++bank) {
    SCOPED_TRACE(bank);
    const auto t = blockWriteRequests(deviceTypeBlock(), bank * kBankSize, (*rows)[0]);
    const auto g = blockWriteRequests(deviceGroupBlock(), bank * kBankSize, (*rows)[1]);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(t[0].code, 5);
    EXPECT_EQ(g[0].code, 5);
    // Addresses go low byte first: the type banks start at 0x0030 and 0x0050, the group banks at
    // 0x0070 and 0x0090. The data part is the cell texts joined, because the cells already are
    // two-digit upper-case hex.
    EXPECT_EQ(t[0].payload, (bank == 0 ? "3000" : "5000") + typeData);
    EXPECT_EQ(g[0].payload, (bank == 0 ? "7000" : "9000") + groupData);
  }
  // The whole table at once still never crosses a bank.
  std::vector<uint8_t> all(kDeviceEntries, 0x11);
  const auto both = blockWriteRequests(deviceTypeBlock(), 0, all);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1].payload.substr(0, 4), "5000");
  // The reads: count, then the RAM address low byte first.
  EXPECT_EQ(blockReadRequests(deviceTypeBlock(), 0, kDeviceEntries)[0].payload, "406001");
  // 400001 asks for 0x40, or 64, bytes from 0x0100.
  EXPECT_EQ(blockReadRequests(deviceStateBlock(), 0, kDeviceEntries)[0].payload, "400001");
  EXPECT_EQ(blockReadRequests(deviceGroupBlock(), 0, kDeviceEntries)[0].payload, "40A001");
  EXPECT_FALSE(deviceStateBlock().writable) << "the states have no EEPROM place";
}

TEST(DeviceTable, ABadCellRefusesEveryRow) {
  const struct {
    int row;  // 0 types, 1 groups
    int col;
    const char* cell;
  } cases[] = {{0, 5, "2"}, {0, 0, ""}, {0, 31, "123"}, {0, 7, "G1"}, {0, 9, " 1"},
               {1, 12, "-"}, {1, 30, "Ох"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    auto types = cells(), groups = cells();
    (c.row == 0 ? types : groups)[size_t(c.col)] = c.cell;
    // Both rows go through one call, so a bad cell in either leaves no bytes for both. Parsed
    // apart, the types could be written before the groups are refused.
    const auto rows = rowBytes({types, groups});
    EXPECT_FALSE(rows) << "no half of a bank is written";
    // The number is the column within its own row, counted from 0: a bad group cell at column 12
    // is reported as 12, not as 44.
    EXPECT_EQ(QString::fromStdString(rows.refusal()), QString::fromUtf8("Ош: ячейка ") + QString::number(c.col));
  }
}

}  // namespace
}  // namespace fc::test
