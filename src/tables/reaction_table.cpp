/*
 * Gives the shared block engine the reaction table's place in EEPROM and the way its bytes become
 * cells.
 */
#include "reaction_table.h"

#include "link/hex.h"

namespace fc {

TableBlock reactionBlock() {
  return {"React",         Memory::Eeprom,     map::eeReact, Memory::Eeprom, map::eeReact,
                            true,            kReactionCapacity,  kReactionRecordSize,
                            kReactionCapacity, 32,               false};
}

CellCodec reactionCodec() {
  CellCodec c = hexCodec(kReactionRecordSize);
  // Only parse is replaced; show stays hexCodec's. Each cell yields one byte, so a half-filled one
  // never shifts its neighbours.
  c.parse = [](const std::vector<std::string>& cells, int) -> Checked<std::vector<uint8_t>> {
    std::vector<uint8_t> out;
    for (const auto& cell : cells) out.push_back(HexToByte(cell));
    return out;
  };
  return c;
}

}  // namespace fc
