#include "hex.h"

#include <array>

namespace fc {

namespace {

// Every byte's two digits, so that a byte's text needs no allocation.
constexpr std::array<char, 512> kHexPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> t{};
  for (size_t b = 0; b < 256; ++b) {
    t[2 * b] = digits[b >> 4];
    t[2 * b + 1] = digits[b & 0x0F];
  }
  return t;
}();

// Digit values of the last `width` positions of a text padded on the left
// with zeros; a short text never makes us read past its end.
int32_t readDigits(std::string_view t, int width) {
  int32_t value = 0;
  const int pad = t.size() < static_cast<size_t>(width) ? width - static_cast<int>(t.size()) : 0;
  for (int i = 0; i < width; ++i) {
    const int d = i < pad ? 0 : hexDigitValue(t[static_cast<size_t>(i - pad)]);
    value = value * 16 + d;
  }
  return value;
}

}  // namespace

std::string_view ByteHexView(uint8_t b) { return {&kHexPairs[2 * size_t(b)], 2}; }

std::string ByteToHex(uint8_t b) { return std::string(ByteHexView(b)); }

uint8_t HexToByte(std::string_view t) {
  if (t.size() >= 2) return hexPairToByte(t[0], t[1]);
  return t.empty() ? 0 : hexPairToByte('0', t[0]);
}

int32_t Hex3ToInt(std::string_view t) { return readDigits(t, 3); }
int32_t Hex4ToInt(std::string_view t) { return readDigits(t, 4); }
int32_t Hex6ToInt(std::string_view t) { return readDigits(t, 6); }

std::string WordToHex(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return ByteToHex(static_cast<uint8_t>(u & 0xFF)) + ByteToHex(static_cast<uint8_t>((u >> 8) & 0xFF));
}

std::string Int24ToHex(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return ByteToHex(static_cast<uint8_t>(u & 0xFF)) + ByteToHex(static_cast<uint8_t>((u >> 8) & 0xFF)) +
         ByteToHex(static_cast<uint8_t>((u >> 16) & 0xFF));
}

}  // namespace fc
