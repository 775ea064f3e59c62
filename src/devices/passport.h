#pragma once
// Device-type codes of the passport reply and their names.
#include <cstdint>
#include <string>

namespace fc {

constexpr int kPassportTypeCount = 15;  // codes 0 to 14

// The name the passport edit shows; any other code as two hex digits.
std::string passportName(uint8_t type);
// The two-letter name of the loop search grid; other codes as two hex digits.
std::string passportShortName(uint8_t type);

}  // namespace fc
