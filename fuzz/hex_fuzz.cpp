// Hex codec: any text reads without fault (a character that is no digit
// counts -1 by design, so only all-digit texts have a range to check); what
// is written reads back as itself.
#include <algorithm>
#include <string>

#include "fuzz_input.h"
#include "link/hex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const uint8_t b = fc::HexToByte(text);
  FUZZ_CHECK(fc::HexToByte(fc::ByteToHex(b)) == b);
  const bool digitsOnly =
      std::all_of(text.begin(), text.end(), [](char c) { return fc::hexDigitValue(c) >= 0; });
  const int32_t v3 = fc::Hex3ToInt(text), v4 = fc::Hex4ToInt(text), v6raw = fc::Hex6ToInt(text);
  if (digitsOnly) FUZZ_CHECK(v3 >= 0 && v3 <= 0xFFF && v4 >= 0 && v4 <= 0xFFFF && v6raw >= 0 && v6raw <= 0xFFFFFF);
  const int32_t v6 = v6raw & 0xFFFFFF;
  const std::string low = fc::Int24ToHex(v6);
  FUZZ_CHECK(low.size() == 6);
  // Low byte first on the way out, most significant digit first on the way in.
  FUZZ_CHECK(fc::Hex6ToInt(low.substr(4, 2) + low.substr(2, 2) + low.substr(0, 2)) == v6);
  FUZZ_CHECK(fc::WordToHex(v4 & 0xFFFF).size() == 4);
  for (char c : text) {
    const int d = fc::hexDigitValue(c);
    FUZZ_CHECK(d >= -1 && d <= 15);
  }
  return 0;
}
