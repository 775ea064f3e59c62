#pragma once
// Hex text codec: every value the console sends or shows travels as hex text.
// Readers take the most significant digit first; WordToHex/Int24ToHex write
// the low byte first, in payload order.
#include <cstdint>
#include <string>
#include <string_view>

namespace fc {

std::string ByteToHex(uint8_t b);
// The same two digits as a view of static storage.
std::string_view ByteHexView(uint8_t b);
uint8_t HexToByte(std::string_view t);
// Shorter texts are padded with leading zeros, as HexToByte does.
int32_t Hex3ToInt(std::string_view t);
int32_t Hex4ToInt(std::string_view t);
int32_t Hex6ToInt(std::string_view t);
std::string WordToHex(int32_t v);
std::string Int24ToHex(int32_t v);

// Value of one character in "0123456789ABCDEF", or -1.
inline int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly two characters, each a digit of "0123456789ABCDEF": a two-digit
// field typed in full.
inline bool isHexPair(std::string_view s) {
  return s.size() == 2 && hexDigitValue(s[0]) >= 0 && hexDigitValue(s[1]) >= 0;
}

// Two digits as HexToByte reads them: a non-digit is -1, so F in the low
// place and F0 in the high place.
inline uint8_t hexPairToByte(char hi, char lo) {
  return static_cast<uint8_t>((hexDigitValue(hi) * 16 + (hexDigitValue(lo) & 15)) & 0xFF);
}

}  // namespace fc
