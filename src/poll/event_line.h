#pragma once
// Decoding of one 8-byte event record into the text line of the event memo.
#include <array>
#include <cstdint>
#include <string>

namespace fc {

using EventRecord = std::array<uint8_t, 8>;

constexpr int kEventRecordSize = 8;
constexpr int kEventNameLength = 12;   // code points, trailing blanks included
constexpr uint8_t kLastNamedEvent = 0x32;
constexpr uint8_t kPowerEvent = 0x11;

// The record's time stamp, packed in bytes 3 to 6 as the controller keeps it;
// the year is only its last digit.
struct EventStamp {
  int day, month, yearDigit, hours, minutes, seconds;
};
constexpr EventStamp eventStamp(const EventRecord& r) {
  return {r[4] >> 3, r[3] & 0x0F, r[3] >> 4, (r[4] & 7) * 4 + (r[5] >> 6), r[5] & 0x3F, r[6] & 0x3F};
}

// The 12-character name the record's code (and, for power events, byte 1) chooses.
std::string eventName(uint8_t code, uint8_t detail1);
// "д", "г", "л", "т", "р", or "-" for codes without a name.
std::string eventSourceLetter(uint8_t code);
// Tens digit of the two-digit year; the record keeps only the last digit.
int yearTensOf(int year);
// The whole line; address is the record's flash address.
std::string eventLine(const EventRecord& record, uint32_t address, int yearTens);
// The same, appended to `out` (which keeps its capacity from line to line).
void appendEventLine(std::string& out, const EventRecord& record, uint32_t address, int yearTens);

}  // namespace fc
