#pragma once
// Controller status word and clock: pure decoding and payload building.
#include <array>
#include <cstdint>
#include <string>

#include "link/request.h"

namespace fc {

// "скр - G A k S" for 0x4D: alarm level of bits 7-6, then the four flags.
std::string statusText(uint8_t status);

// The PC's local time broken down; weekday 1 = Monday ... 7 = Sunday.
struct PcTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, weekday = 1;
};

// Two letters and a blank ("пн "), or the byte's two hex digits and a blank
// for a weekday byte with no name.
std::string weekdayField(uint8_t weekday);
// edTime after a clock read: "23.12.24 пн 12:34:56" from the seven clock bytes.
std::string clockReadText(const std::array<uint8_t, 7>& bytes);
// The seven time bytes from the PC clock.
Request clockTimeRead();
// The clock write from address 00: ss nn hh, weekday, dd mm yy.
Request clockTimeWrite(const PcTime& t);
// edTime after a clock write: "23.12.24 пн 12.34.57".
std::string clockWrittenText(const PcTime& t, int weekdayWritten);

}  // namespace fc
