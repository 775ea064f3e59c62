#include "identity.h"

#include "link/hex.h"

namespace fc {

Request identityRead() { return eepromRead(map::eeIdentity, map::kIdentityBytes); }

IdentityCells decodeIdentity(const uint8_t* r) {
  IdentityCells c;
  c.address = ByteToHex(r[2]);
  c.version = ByteToHex(r[3]);
  c.chips = ByteToHex(r[4]);
  c.programId = ByteToHex(r[0]) + ByteToHex(r[1]);
  return c;
}

int32_t eventMemoryTopFor(uint8_t chips) { return int32_t(chips) << kFlashChipShift; }

Checked<IdentityWrite> identityWrite(const std::string& addressCell, const std::string& chipsCell) {
  // Count characters, not bytes: the cells are UTF-8 text.
  auto chars = [](const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  // A paste gets past the key filter: a blank or any other non-digit would
  // go out as a made-up byte, so it counts as no digit at all.
  auto digit = [](char c) { return hexDigitValue(c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c) >= 0; };
  auto hexPair = [&](const std::string& s) { return s.size() == 2 && digit(s[0]) && digit(s[1]); };
  auto refuse = Checked<IdentityWrite>::refuse;
  if (chars(addressCell) < 2) return refuse("Ош: A <2 симв");
  // A third digit would shift every byte after it in the payload.
  if (chars(addressCell) > 2) return refuse("Ош: A >2 симв");
  if (!hexPair(addressCell)) return refuse("Ош: A <2 симв");
  if (chars(chipsCell) < 2) return refuse("Ош: s <2 симв");
  if (chars(chipsCell) > 2) return refuse("Ош: s >2 симв");
  if (!hexPair(chipsCell)) return refuse("Ош: s <2 симв");
  if (HexToByte(chipsCell) == 0) return refuse("Ош: s=0");
  return IdentityWrite{eepromWrite(map::eeFlashChips, chipsCell), eepromWrite(map::eeAddress, addressCell)};
}

uint8_t searchStart(uint8_t shown) { return shown == 0xFF ? 0x00 : shown; }

std::optional<uint8_t> searchAddress(Transaction& tx, uint8_t start,
                                     const std::function<void(uint8_t)>& setAddress,
                                     const std::function<bool()>& pump) {
  for (int a = start; a <= 0xFF; ++a) {
    setAddress(uint8_t(a));
    // Set on every try: a handler run from pump() may have left its own command.
    if (tx.run({1, {}})) return uint8_t(a);
    if (!pump()) break;
  }
  return std::nullopt;
}

}  // namespace fc
