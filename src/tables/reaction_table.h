#pragma once
// The reaction table in EEPROM: 96 records of four bytes, one grid column
// each, shown and written as hex digit pairs without interpretation.
#include <array>
#include <cstdint>
#include <string>

#include "link/memory_map.h"
#include "stored_table.h"

namespace fc {

constexpr int kReactionCapacity = map::kReactions;
constexpr int kReactionRecordSize = map::kReactionBytes;

using ReactionRecord = std::array<uint8_t, kReactionRecordSize>;
using ReactionCells = std::array<std::string, kReactionRecordSize>;

const StoredTable& reactionTable();

ReactionCells reactionCells(const ReactionRecord& r);
// Each cell read as HexToByte reads it: an empty cell is 0x00, "7" is 0x07.
ReactionRecord reactionRecord(const ReactionCells& cells);

}  // namespace fc
