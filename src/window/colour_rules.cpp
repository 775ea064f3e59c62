#include "colour_rules.h"

#include "colours.h"

namespace fc {

std::optional<QColor> deviceRelayColour(uint8_t type, uint8_t state) {
  if (type != 8 && (state & 0x40)) return clSilver;
  return std::nullopt;
}

std::optional<QColor> groupCellColour(uint8_t s, uint8_t t, int row) {
  switch (row) {
    case 0:
      if (s & 0x0F) return clRed;
      break;
    case 1:
      if (t == 6 || t == 7 || t == 8) {
        if ((s & 0xC0) == 0xC0) return clRed;
        if ((s & 0xC0) == 0x80) return clLime;
      } else if (s & 0x80) {
        return clYellow;
      }
      break;
    case 2:
      if (s & 0x30) return clAqua;
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace fc
