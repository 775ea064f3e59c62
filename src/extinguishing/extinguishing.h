#pragma once
// Extinguishing commands on one group, and its two settings in the EEPROM:
// the route switch-on time of each group and the line number.
#include <cstdint>
#include <string_view>

#include "link/request.h"

namespace fc {

constexpr uint8_t kStartExtinguishing = 27;
constexpr uint8_t kAutoExtinguishing = 28;
constexpr uint8_t kManualExtinguishing = 29;
constexpr uint8_t kSwitchOnPp = 31;

// The group byte (g mod 256); the mode commands 28 and 29 carry keySuffix
// behind it as typed, the others never do.
Request extinguishingCommand(uint8_t code, int group, std::string_view keySuffix);

Request routeTimeRead(int group);
Request routeTimeWrite(int group, int time);
Request lineNumberRead();
Request lineNumberWrite(int number);

}  // namespace fc
