#include "outputs.h"

#include <cctype>

#include "link/hex.h"
#include "link/memory_map.h"

namespace fc {

const std::array<OutputButton, 12>& outputButtons() {
  static const std::array<OutputButton, 12> kButtons{{
      {"btOffA", "Вык", 0x00},
      {"btSkr", "Скр", 0x01},
      {"btAlarm", "Трв", 0x02},
      {"btFire", "Пож", 0x03},
      {"btOnR3", "+", 0x04},
      {"bnOfR3", "-", 0x05},
      {"btOnR4", "+", 0x06},
      {"btOfR4", "-", 0x07},
      {"btOnR5", "+", 0x08},
      {"btOfR5", "-", 0x09},
      {"btOnR6", "+", 0x0A},
      {"btOfR6", "-", 0x0B},
  }};
  return kButtons;
}

std::string outputPayload(uint8_t selector) { return ByteToHex(selector); }
std::string bootInPayload(uint16_t guard) { return WordToHex(guard); }
Request externalRead() { return ramRead(map::ramExternal, 2); }
Request batteryRead() { return ramRead(map::ramBattery, 1); }
Request optionsRead() { return eepromRead(map::eeOptions, 1); }

Checked<Request> optionsWrite(const std::string& optionText) {
  if (optionText.size() != 2 || !std::isxdigit(static_cast<unsigned char>(optionText[0])) ||
      !std::isxdigit(static_cast<unsigned char>(optionText[1]))) {
    return Checked<Request>::refuse("Ош: Опц <2 симв");
  }
  return eepromWrite(map::eeOptions, optionText);
}

namespace {

// One item per bit: a leading blank except for the first, upper case when set.
std::string bitItem(uint8_t b, int bit, const char* set, const char* clear, bool first) {
  std::string s = first ? "" : " ";
  s += (b >> bit) & 1 ? set : clear;
  return s;
}

}  // namespace

std::string externalInputsText(uint8_t b) {
  static const char* const kSupply[4] = {" U+A+", " U+A-", " U-A+", " UsOf"};
  std::string s = bitItem(b, 7, "Z", "z", true);
  for (int bit = 6; bit >= 4; --bit) s += bitItem(b, bit, "Z", "z", false);
  s += kSupply[(b >> 2) & 3];
  s += bitItem(b, 1, "D", "d", false);
  s += bitItem(b, 0, "X", "x", false);
  return s;
}

std::string externalOutputsText(uint8_t b) {
  std::string s = bitItem(b, 7, "R", "r", true);
  for (int bit = 6; bit >= 4; --bit) s += bitItem(b, bit, "R", "r", false);
  s += " -";
  s += bitItem(b, 2, "Т", "т", false);
  s += bitItem(b, 1, "В", "в", false);
  s += bitItem(b, 0, "c", "o", false);
  return s;
}

std::string batteryText(uint8_t b, const std::string& decimalSeparator) {
  // Tenths of a volt rounded to nearest; b / 17 never falls on a half.
  const int tenths = (b * 20 + 17) / 34;
  return std::to_string(tenths / 10) + decimalSeparator + std::to_string(tenths % 10);
}

}  // namespace fc
