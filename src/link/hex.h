#pragma once
// Hex text codec: every value the console sends or shows travels as hex text.
// Readers take the most significant digit first; WordToHex/Int24ToHex write
// the low byte first, in payload order.
#include <cstdint>
#include <string>
#include <string_view>

namespace fc {

std::string ByteToHex(uint8_t b);
uint8_t HexToByte(std::string_view t);
// Shorter texts are padded with leading zeros, as HexToByte does.
int32_t Hex3ToInt(std::string_view t);
int32_t Hex4ToInt(std::string_view t);
int32_t Hex6ToInt(std::string_view t);
std::string WordToHex(int32_t v);
std::string Int24ToHex(int32_t v);

// Value of one character in "0123456789ABCDEF", or -1.
int hexDigitValue(char c);

}  // namespace fc
