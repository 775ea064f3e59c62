#include "reaction_table.h"

#include "link/hex.h"

namespace fc {

const StoredTable& reactionTable() {
  static const StoredTable t{map::eeReactionCount, map::eeReact, kReactionCapacity, kReactionRecordSize};
  return t;
}

ReactionCells reactionCells(const ReactionRecord& r) {
  return {ByteToHex(r[0]), ByteToHex(r[1]), ByteToHex(r[2]), ByteToHex(r[3])};
}

ReactionRecord reactionRecord(const ReactionCells& cells) {
  return {HexToByte(cells[0]), HexToByte(cells[1]), HexToByte(cells[2]), HexToByte(cells[3])};
}

}  // namespace fc
