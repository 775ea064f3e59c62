#include "device_table.h"

#include "link/hex.h"
#include "link/memory_map.h"

namespace fc {

namespace {

struct TypeText {
  uint8_t code;
  const char* text;
};

// Latin letters for the loop's own device kinds, Cyrillic for the
// configured roles; "Б2", "П2", "К2" end in the digit 2.
constexpr TypeText kTypeTexts[] = {
    {0, "-"},   {1, "Fi"},  {2, "Tm"},  {3, "tC"},  {7, "Hm"},  {8, "Ap"},  {9, "Df"},
    {10, "Dm"}, {13, "Fd"}, {32, "Ох"}, {33, "Пж"}, {34, "Ди"}, {35, "Ру"}, {36, "Дв"},
    {37, "ГУ"}, {38, "ГН"}, {39, "А-"}, {40, "Ба"}, {41, "Б2"}, {42, "Пп"}, {43, "П2"},
    {44, "Кп"}, {45, "К2"}, {46, "Ma"}, {47, "Сд"},
};

// Condition texts 0 to 4 for one kind of device; null past the end.
std::string condition(uint8_t state, const char* const (&texts)[5]) {
  const int n = state & 0x0F;
  if (n < 5 && texts[n]) return texts[n];
  return ByteToHex(state);
}

constexpr const char* kAnalog[5] = {"---", "up", "dw", "Ma", "Mi"};
constexpr const char* kDust[5] = {"---", "5%", "7%", "Тр", "Er"};
constexpr const char* kGeneral[5] = {"---", "Ош", "Кш", "Тр", nullptr};

}  // namespace

std::string deviceTypeText(uint8_t type) {
  for (const auto& t : kTypeTexts)
    if (t.code == type) return t.text;
  return ByteToHex(type);
}

std::string typeCell(uint8_t type, DisplayMode mode) {
  return mode == DisplayMode::Hex ? ByteToHex(type) : deviceTypeText(type); }

std::string stateCell(const std::string& t, uint8_t s, DisplayMode mode) {
  if (mode == DisplayMode::Hex) return ByteToHex(s);
  // The first rule that applies wins.
  if (t == "-") return "-";
  if (s & 0x30) return "но";
  if (t == "tC" || t == "Hm") return condition(s, kAnalog);
  if (t == "Ap") return s == 0 ? "---" : ByteToHex(s);
  if (t == "Fd") return condition(s, kDust);
  return condition(s, kGeneral);
}

std::string groupCell(const std::string& stateCellText, uint8_t group) {
  return stateCellText == "-" ? "-" : ByteToHex(group);
}

TableBlock deviceTypeBlock() {
  return {"TipAd", Memory::Ram, map::ramTipAd, Memory::Eeprom, map::eeTipAd, true,
          kDeviceEntries, 1, kBankSize, kDeviceEntries, true};
}

TableBlock deviceStateBlock() {
  return {"StsAd", Memory::Ram, map::ramStsAd, Memory::Ram, 0, false,
          kDeviceEntries, 1, kBankSize, kDeviceEntries, false};
}

TableBlock deviceGroupBlock() {
  return {"NgrAd", Memory::Ram, map::ramNgrAd, Memory::Eeprom, map::eeNgrAd, true,
          kDeviceEntries, 1, kBankSize, kDeviceEntries, true};
}

RowTable deviceTable() {
  CellCodec codec = hexCodec(3);
  codec.show = [](const uint8_t* e, DisplayMode mode) {
    std::string type = typeCell(e[DeviceTypeRow], mode);
    std::string state = stateCell(type, e[DeviceStateRow], mode);
    std::string group = groupCell(state, e[DeviceGroupRow]);
    return std::vector<std::string>{std::move(type), std::move(state), std::move(group)};
  };
  return {{deviceTypeBlock(), deviceStateBlock(), deviceGroupBlock()}, std::move(codec)};
}

Checked<std::vector<std::vector<uint8_t>>> rowBytes(const std::vector<std::vector<std::string>>& rows) {
  const CellCodec codec = hexCodec(1);
  std::vector<std::vector<uint8_t>> out;
  for (const auto& cells : rows) {
    auto bytes = parseEntries(codec, cells);
    if (!bytes) return Checked<std::vector<std::vector<uint8_t>>>::refuse(bytes.refusal());
    out.push_back(*bytes);
  }
  return out;
}

}  // namespace fc
