#pragma once
// Controller identity block (EEPROM 0x00FB..0x00FF) and the address search:
// payloads, decoding and the search loop, without the window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "link/memory_map.h"
#include "link/request.h"
#include "link/result.h"
#include "link/transaction.h"

namespace fc {

constexpr int kFlashChipShift = 17;           // one chip is 0x20000 bytes

// Five EEPROM bytes from the identity block.
Request identityRead();

// The four cells of sgDataAVSId: address, version, chip count, program id.
struct IdentityCells {
  std::string address;
  std::string version;
  std::string chips;
  std::string programId;
};
// r points at the five reply bytes (EEPROM 0x00FB to 0x00FF).
IdentityCells decodeIdentity(const uint8_t* r);
int32_t eventMemoryTopFor(uint8_t chips);

// The two EEPROM writes of the identity cells, in the order they are sent;
// the cells go out as typed.
struct IdentityWrite {
  Request chips;
  Request address;
};
// Refused unless each cell holds exactly two characters and the count is not 0.
Checked<IdentityWrite> identityWrite(const std::string& addressCell, const std::string& chipsCell);

// Where a search starts: the address shown, or 00 after FF.
uint8_t searchStart(uint8_t shown);

// Tries command 1 at every address from `start` up to FF. Before each try
// `setAddress(a)` points the link at a; after a failed try `pump()` lets the
// window run and returns false when the search is to stop. The found address,
// or nullopt.
std::optional<uint8_t> searchAddress(Transaction& tx, uint8_t start,
                                     const std::function<void(uint8_t)>& setAddress,
                                     const std::function<bool()>& pump);

}  // namespace fc
