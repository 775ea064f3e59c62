#include "params.h"

#include "link/hex.h"

namespace fc {

const std::vector<DeviceParam>& deviceParams() {
  static const std::vector<DeviceParam> table = {
      {"sbRP0ad", "p0", 37, "Rp0", "meP0ad", 36}, {"sbRP1ad", "p1", 39, "Rp1", "meP1ad", 38},
      {"sbRP2ad", "p2", 41, "Rp2", "meP2ad", 40}, {"sbRP3ad", "p3", 43, "Rp3", "meP3ad", 42},
      {"sbRP4ad", "p4", 45, "Rp4", "meP4ad", 44}, {"sbRP5ad", "p5", 47, "Rp5", "meP5ad", 46},
      {"sbRP6ad", "p6", 59, "Rp6", "meP6ad", 58},
  };
  return table;
}

const DeviceParam* deviceParamByReadCode(uint8_t code) {
  for (const auto& p : deviceParams())
    if (p.readCode == code) return &p;
  return nullptr;
}

std::string paramReadText(uint8_t low, uint8_t high) { return ByteToHex(high) + ByteToHex(low); }

Checked<std::string> paramWritePayload(const std::string& devicePayload, const std::string& editText) {
  if (editText.size() < 4 || hexDigitValue(editText[2]) < 0 || hexDigitValue(editText[3]) < 0)
    return Checked<std::string>::refuse("Ош: параметр");
  return devicePayload + editText.substr(2, 2);
}

std::string paramWrittenText(uint8_t reply, const std::string& editText) {
  const auto low = static_cast<uint8_t>(Hex4ToInt(editText) & 0xFF);
  return ByteToHex(reply) + ByteToHex(low);
}

}  // namespace fc
