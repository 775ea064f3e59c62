#pragma once
// The device table: type, state and group of the 64 loop devices (two banks
// of 32), as the grids show them and as a bank is written back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display_mode.h"
#include "link/request.h"

namespace fc {

constexpr int kBankSize = 32;
constexpr int kDeviceEntries = 64;

// The grids' two-character type text; a code without one as two hex digits.
std::string deviceTypeText(uint8_t type);

// One column of a device grid in text or hex mode. The state cell is decided
// by the text standing in the type cell, the group cell by the state cell.
std::string typeCell(uint8_t type, DisplayMode mode);
std::string stateCell(const std::string& typeCellText, uint8_t state, DisplayMode mode);
std::string groupCell(const std::string& stateCellText, uint8_t group);

// A whole read, entry order (bank 0 first); each row is filled once its read
// has succeeded.
struct DeviceRows {
  std::vector<std::string> types, states, groups;
};
DeviceRows deviceTypeRows(const uint8_t* types, DisplayMode mode);
void addDeviceStates(DeviceRows& rows, const uint8_t* states, DisplayMode mode);
void addDeviceGroups(DeviceRows& rows, const uint8_t* groups);

// Table writes send the cells' texts as they stand, so each must be exactly
// two hex digits: anything else would move every later byte.
struct TableWrite {
  std::vector<Request> requests;  // sent in order
  std::string error;              // non-empty: nothing is sent
};
// One EEPROM write per block of cells, or the refusal "Ош: ячейка N" for the
// first bad cell (N its column); the blocks are checked in sending order.
struct CellBlock {
  uint16_t address;
  std::vector<std::string> cells;
};
TableWrite tableWrite(const std::vector<CellBlock>& blocks);

// Bank 0 (devices 0..31) or 1 (100..131): types, then group numbers.
TableWrite bankWrite(int bank, const std::vector<std::string>& typeCells,
                     const std::vector<std::string>& groupCells);

}  // namespace fc
