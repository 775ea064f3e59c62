#pragma once
// The device table: type, state and group of the 64 loop devices (two banks
// of 32), as the grids show them and as a bank is written back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display_mode.h"
#include "link/memory_map.h"
#include "link/result.h"
#include "table_block.h"

namespace fc {

constexpr int kBankSize = map::kBankDevices;
constexpr int kDeviceEntries = map::kDevices;

// The grids' two-character type text; a code without one as two hex digits.
std::string deviceTypeText(uint8_t type);

// One column of a device grid in text or hex mode. The state cell is decided
// by the text standing in the type cell, the group cell by the state cell.
std::string typeCell(uint8_t type, DisplayMode mode);
std::string stateCell(const std::string& typeCellText, uint8_t state, DisplayMode mode);
std::string groupCell(const std::string& stateCellText, uint8_t group);

// Read from the RAM copies; types and group numbers are written to the
// EEPROM a bank at a time, the states never (they have no EEPROM place).
TableBlock deviceTypeBlock();
TableBlock deviceStateBlock();
TableBlock deviceGroupBlock();
// The three as one table, read in this order; the codec shows the cells above.
enum DeviceRow { DeviceTypeRow, DeviceStateRow, DeviceGroupRow };
RowTable deviceTable();

// The bytes of several grid rows of one-byte cells, every row checked before
// any is sent: a cell that is not two hex digits refuses the lot with
// "Ош: ячейка N" (N its column), so no half of a write ever goes out.
Checked<std::vector<std::vector<uint8_t>>> rowBytes(const std::vector<std::vector<std::string>>& rows);

}  // namespace fc
