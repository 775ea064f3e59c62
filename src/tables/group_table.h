#pragma once
// The group table (state, type and delay of 32 groups), the group number
// the group commands act on, and the arm and disarm payloads.
#include <cstdint>
#include <string>

#include "display_mode.h"
#include "link/memory_map.h"
#include "table_block.h"

namespace fc {

constexpr int kGroupEntries = map::kGroups;
// The condition code of a group state byte; bits 4 to 7 are flags.
constexpr uint8_t kConditionMask = 0x0F;

// Types read from their RAM copy, states live from RAM; types, stored states
// and delays are written to the EEPROM, delays read from there too.
TableBlock groupTypeBlock();
TableBlock groupStateBlock();
TableBlock groupDelayBlock();
// The three as one table, read in this order; the codec shows the cells below.
enum GroupRow { GroupTypeRow, GroupStateRow, GroupDelayRow };
RowTable groupTable();

// The grid's two-letter type text; other codes as two hex digits.
std::string groupTypeText(uint8_t type);

// One column of the group grid in text or hex mode. The state and delay
// cells follow the text standing in the type cell.
std::string groupTypeCell(uint8_t type, DisplayMode mode);
std::string groupStateCell(const std::string& typeCellText, uint8_t state, DisplayMode mode);
std::string groupDelayCell(const std::string& typeCellText, uint8_t delay);

// The group number runs 0..31, 64 and round again; 32 is never shown.
int groupNumberUp(int n);
int groupNumberDown(int n);

// Arm (24) or disarm (25): the group byte, then the key number as typed
// when the key toggle asks for it (empty otherwise).
std::string groupCommandPayload(int groupNumber, const std::string& keySuffix);

}  // namespace fc
