#pragma once
// The reaction table in EEPROM: 96 records of four bytes, one grid column
// each, shown and written as hex digit pairs without interpretation.
#include <array>
#include <cstdint>
#include <string>

#include "stored_table.h"

namespace fc {

constexpr int kReactionCapacity = 96;
constexpr int kReactionRecordSize = 4;

using ReactionRecord = std::array<uint8_t, kReactionRecordSize>;
using ReactionCells = std::array<std::string, kReactionRecordSize>;

// EEPROM: the count at 0x0002, the records from 0x0100.
const StoredTable& reactionTable();

ReactionCells reactionCells(const ReactionRecord& r);
// Each cell read as HexToByte reads it: an empty cell is 0x00, "7" is 0x07.
ReactionRecord reactionRecord(const ReactionCells& cells);

}  // namespace fc
