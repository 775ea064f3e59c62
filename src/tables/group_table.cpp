#include "group_table.h"

#include "link/hex.h"
#include "link/memory_map.h"

namespace fc {

namespace {

constexpr const char* kTypeTexts[] = {"-",  "Ск", "Ох", "Оп", "Пж",
                                      "Ав", "Тг", "Тп", "Тв", "Сш"};
// Condition codes 0 to 10; "П1" and "П2" end in digits.
constexpr const char* kStateTexts[] = {"---", "Тр", "Пж", "Вн", "Пу", "По",
                                       "ГП",  "П1", "П2", "Пн", "Пп"};
constexpr int kStateTextCount = sizeof(kStateTexts) / sizeof(kStateTexts[0]);

}  // namespace

TableBlock groupTypeBlock() {
  return {"TipGr", Memory::Ram, map::ramTipGr, Memory::Eeprom, map::eeTipGr, true,
          kGroupEntries, 1, kGroupEntries, kGroupEntries, true};
}

TableBlock groupStateBlock() {
  return {"StsGr", Memory::Ram, map::ramStsGr, Memory::Eeprom, map::eeStsGr, true,
          kGroupEntries, 1, kGroupEntries, kGroupEntries, true};
}

TableBlock groupDelayBlock() {
  return {"TdeGr", Memory::Eeprom, map::eeTdeGr, Memory::Eeprom, map::eeTdeGr, true,
          kGroupEntries, 1, kGroupEntries, kGroupEntries, true};
}

RowTable groupTable() {
  CellCodec codec = hexCodec(3);
  codec.show = [](const uint8_t* e, DisplayMode mode) {
    std::string type = groupTypeCell(e[GroupTypeRow], mode);
    std::string state = groupStateCell(type, e[GroupStateRow], mode);
    std::string delay = groupDelayCell(type, e[GroupDelayRow]);
    return std::vector<std::string>{std::move(type), std::move(state), std::move(delay)};
  };
  return {{groupTypeBlock(), groupStateBlock(), groupDelayBlock()}, std::move(codec)};
}

std::string groupTypeText(uint8_t type) {
  if (type < sizeof(kTypeTexts) / sizeof(kTypeTexts[0])) return kTypeTexts[type];
  return ByteToHex(type);
}

std::string groupTypeCell(uint8_t type, DisplayMode mode) {
  return mode == DisplayMode::Hex ? ByteToHex(type) : groupTypeText(type); }

std::string groupStateCell(const std::string& t, uint8_t s, DisplayMode mode) {
  if (mode == DisplayMode::Hex) return ByteToHex(s);
  if (t == "-") return "-";
  const int n = s & kConditionMask;
  return n < kStateTextCount ? kStateTexts[n] : ByteToHex(s);
}

std::string groupDelayCell(const std::string& t, uint8_t delay) {
  return t == "-" ? "-" : ByteToHex(delay);
}

int groupNumberUp(int n) {
  if (n < 32) ++n;
  if (n == 32) return 64;
  if (n == 64) return 0;
  return n;
}

int groupNumberDown(int n) {
  if (n == 0) return 64;
  if (n == 64) n = 32;
  if (n > 0) --n;
  return n;
}

std::string groupCommandPayload(int groupNumber, const std::string& keySuffix) {
  return ByteToHex(uint8_t(groupNumber & 0xFF)) + keySuffix;
}

}  // namespace fc
