#pragma once
// The timer table in EEPROM: 32 records of three bytes, shown as four grid
// rows (YM in hex, day, hour and minute in decimal) in either display mode.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "link/memory_map.h"
#include "table_block.h"

namespace fc {

constexpr int kTimerCapacity = map::kTimers;
constexpr int kTimerRecordSize = map::kTimerBytes;
constexpr int kTimerRows = 4;  // YM, D, H, m

// Largest value each field holds: day and hour five bits, minute six.
constexpr int kTimerDayMax = 31;
constexpr int kTimerHourMax = 31;
constexpr int kTimerMinuteMax = 63;

using TimerRecord = std::array<uint8_t, kTimerRecordSize>;
using TimerCells = std::array<std::string, kTimerRows>;

TableBlock timerBlock();
// unpackTimer and packTimer as a codec; a record that does not pack is
// refused with timerRefusal of its column.
CellCodec timerCodec();

// Byte 0: hour bits 1-0 in bits 7-6, minute in 5-0. Byte 1: day in 7-3, hour
// bits 4-2 in 2-0. Byte 2: YM as it stands.
TimerCells unpackTimer(const TimerRecord& r);
// The record a column stands for, or nullopt when a cell would not fit its
// field (a day, hour or minute not decimal or too large, a YM that is not
// exactly two hex digits): a field must never spill into its neighbour.
std::optional<TimerRecord> packTimer(const TimerCells& cells);

// Status shown when the write refuses the timer in this grid column.
std::string timerRefusal(int column);

}  // namespace fc
