#pragma once
// A request as a value: the command code and its payload as hex text in
// wire order. The raw memory commands are built here and nowhere else.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

struct Request {
  uint8_t code = 0;
  std::string payload;  // hex text, two digits per byte, wire order
  bool operator==(const Request&) const = default;
};

// The four controller memories, each with a read and a write code.
enum class Memory { Ram, Eeprom, Flash, Clock };

uint8_t readCode(Memory m);
uint8_t writeCode(Memory m);
// Address bytes on the wire: RAM and EEPROM 2, flash 3, clock chip 1.
int addressBytes(Memory m);
// The address in payload order, low byte first, cut to the memory's width.
std::string addressHex(Memory m, uint32_t address);

// A read's payload is the count (one byte), then the address; a write's is the
// address, then the data. Write data given as text go out as they stand (the
// transaction drops blanks), so a handler that appends typed digits keeps them.
Request memoryRead(Memory m, uint32_t address, int count);
Request memoryWrite(Memory m, uint32_t address, std::string_view hexData);
Request memoryWrite(Memory m, uint32_t address, const std::vector<uint8_t>& data);

inline Request ramRead(uint32_t a, int n) { return memoryRead(Memory::Ram, a, n); }
inline Request eepromRead(uint32_t a, int n) { return memoryRead(Memory::Eeprom, a, n); }
inline Request flashRead(uint32_t a, int n) { return memoryRead(Memory::Flash, a, n); }
inline Request clockRead(uint32_t a, int n) { return memoryRead(Memory::Clock, a, n); }

inline Request ramWrite(uint32_t a, std::string_view hex) { return memoryWrite(Memory::Ram, a, hex); }
inline Request eepromWrite(uint32_t a, std::string_view hex) { return memoryWrite(Memory::Eeprom, a, hex); }
inline Request flashWrite(uint32_t a, std::string_view hex) { return memoryWrite(Memory::Flash, a, hex); }
inline Request clockWrite(uint32_t a, std::string_view hex) { return memoryWrite(Memory::Clock, a, hex); }
inline Request ramWrite(uint32_t a, const std::vector<uint8_t>& d) { return memoryWrite(Memory::Ram, a, d); }
inline Request eepromWrite(uint32_t a, const std::vector<uint8_t>& d) { return memoryWrite(Memory::Eeprom, a, d); }
inline Request flashWrite(uint32_t a, const std::vector<uint8_t>& d) { return memoryWrite(Memory::Flash, a, d); }
inline Request clockWrite(uint32_t a, const std::vector<uint8_t>& d) { return memoryWrite(Memory::Clock, a, d); }

}  // namespace fc
