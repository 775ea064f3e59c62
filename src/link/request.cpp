#include "request.h"

#include "hex.h"

namespace fc {

uint8_t readCode(Memory m) {
  switch (m) {
    case Memory::Ram: return 2;
    case Memory::Eeprom: return 4;
    case Memory::Flash: return 6;
    case Memory::Clock: return 8;
  }
  return 0;
}

uint8_t writeCode(Memory m) { return uint8_t(readCode(m) + 1); }

int addressBytes(Memory m) {
  switch (m) {
    case Memory::Ram:
    case Memory::Eeprom: return 2;
    case Memory::Flash: return 3;
    case Memory::Clock: return 1;
  }
  return 0;
}

std::string addressHex(Memory m, uint32_t address) {
  switch (addressBytes(m)) {
    case 1: return ByteToHex(uint8_t(address));
    case 2: return WordToHex(int32_t(address));
    default: return Int24ToHex(int32_t(address));
  }
}

Request memoryRead(Memory m, uint32_t address, int count) {
  return {readCode(m), ByteToHex(uint8_t(count)) + addressHex(m, address)};
}

Request memoryWrite(Memory m, uint32_t address, std::string_view hexData) {
  Request r{writeCode(m), addressHex(m, address)};
  r.payload += hexData;
  return r;
}

Request memoryWrite(Memory m, uint32_t address, const std::vector<uint8_t>& data) {
  Request r{writeCode(m), addressHex(m, address)};
  r.payload.reserve(r.payload.size() + 2 * data.size());
  for (uint8_t b : data) r.payload += ByteToHex(b);
  return r;
}

}  // namespace fc
