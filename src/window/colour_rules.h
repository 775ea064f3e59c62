#pragma once
// State colours of the device and group grids, from the last table reads.
#include <QColor>
#include <array>
#include <cstdint>
#include <optional>

namespace fc {

// A device's relay cell (sgAD0 row 1, sgAD20 row 0): silver while the relay
// is on, except for devices of type 8.
std::optional<QColor> deviceRelayColour(uint8_t type, uint8_t state);

// A group's cell in row 0 (state code), 1 (armed / automatic) or 2 (faults).
std::optional<QColor> groupCellColour(uint8_t state, uint8_t type, int row);

}  // namespace fc
