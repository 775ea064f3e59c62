#pragma once
// The reaction table in EEPROM: 96 records of four bytes, one grid column
// each, shown and written as hex digit pairs without interpretation, in
// either display mode.
#include "link/memory_map.h"
#include "table_block.h"

namespace fc {

constexpr int kReactionCapacity = map::kReactions;
constexpr int kReactionRecordSize = map::kReactionBytes;

TableBlock reactionBlock();
// Each cell is read as HexToByte reads it, so an empty cell is 0x00 and "7"
// is 0x07; nothing is refused.
CellCodec reactionCodec();

}  // namespace fc
