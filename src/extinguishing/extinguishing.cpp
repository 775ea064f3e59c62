#include "extinguishing.h"

#include "link/hex.h"
#include "link/memory_map.h"

namespace fc {

namespace {
// EEPROM addresses are 16 bits on the wire; a group past 31 is sent as it is.
// Summed unsigned: a decimal edit may hold any int, and a signed sum could overflow.
uint32_t routeTimeAddress(int group) { return (map::eeRouteTime + uint32_t(group)) & 0xFFFF; }
}  // namespace

Request extinguishingCommand(uint8_t code, int group, std::string_view keySuffix) {
  Request r{code, ByteToHex(uint8_t(group))};
  if (code == kAutoExtinguishing || code == kManualExtinguishing) r.payload += keySuffix;
  return r;
}

Request routeTimeRead(int group) { return eepromRead(routeTimeAddress(group), 1); }
Request routeTimeWrite(int group, int time) {
  return eepromWrite(routeTimeAddress(group), ByteToHex(uint8_t(time)));
}
Request lineNumberRead() { return eepromRead(map::eeLineNumber, 1); }
Request lineNumberWrite(int number) { return eepromWrite(map::eeLineNumber, ByteToHex(uint8_t(number))); }

}  // namespace fc
