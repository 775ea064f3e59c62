#include "passport.h"

#include <array>

#include "link/hex.h"

namespace fc {

namespace {

struct PassportType {
  const char* name;
  const char* shortName;
};

constexpr std::array<PassportType, kPassportTypeCount> kTypes = {{
    {"Dx", "Dx"}, {"Fire", "Fi"}, {"Tm", "Tm"}, {"tC", "tC"}, {"ADC", "Ad"},
    {"DAC", "Da"}, {"Pres", "Pr"}, {"Humi", "Hm"}, {"APS", "Ap"}, {"Dif", "Df"},
    {"Dim", "Dm"}, {"Dvp2", "Dv"}, {"SoP", "Sp"}, {"FiDu", "Fd"}, {"Epr6", "Ep"},
}};

}  // namespace

std::string passportName(uint8_t type) {
  return type < kTypes.size() ? kTypes[type].name : ByteToHex(type);
}

std::string passportShortName(uint8_t type) {
  return type < kTypes.size() ? kTypes[type].shortName : ByteToHex(type);
}

}  // namespace fc
