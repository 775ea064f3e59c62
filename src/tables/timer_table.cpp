/*
 * Converts timers between three packed bytes and four text cells. The hour is split across the
 * first two bytes, which it shares with the minute and the day; the third byte is shown as a hex
 * pair. packTimer checks every field before packing, and the codec turns its refusal into a status
 * text naming the timer.
 */
#include "timer_table.h"

#include "link/hex.h"

namespace fc {

namespace {

std::string twoDigits(int v) { return {char('0' + v / 10 % 10), char('0' + v % 10)}; }

// A plain decimal number, blanks around it allowed, no larger than max.
std::optional<int> fieldValue(const std::string& text, int max) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const size_t e = text.find_last_not_of(' ') + 1;
  int v = 0;
  // A blank between digits is refused like any other non-digit, while leading zeros pass.
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > max) return std::nullopt;  // also keeps long texts from overflowing
  }
  return v;
}

}  // namespace

TableBlock timerBlock() {
  return {"TimeT",        Memory::Eeprom,  map::eeTimeT, Memory::Eeprom, map::eeTimeT,
                            true,           kTimerCapacity,  kTimerRecordSize,
                            kTimerCapacity, 32,              false};
}

CellCodec timerCodec() {
  CellCodec c;
  c.entryBytes = kTimerRecordSize;
  c.cellsPerEntry = kTimerRows;
  c.show = [](const uint8_t* e, DisplayMode) {
    const TimerCells cells = unpackTimer({e[0], e[1], e[2]});
    return std::vector<std::string>(cells.begin(), cells.end());
  };
  c.parse = [](const std::vector<std::string>& cells, int firstCell) -> Checked<std::vector<uint8_t>> {
    TimerCells t;
    // Cells that were not supplied stay empty, and packTimer refuses them.
    for (size_t i = 0; i < t.size() && i < cells.size(); ++i) t[i] = cells[i];
    const auto r = packTimer(t);
    // Turns the cell index into a timer number: at four cells each, cell 12 starts timer 3.
    if (!r) return Checked<std::vector<uint8_t>>::refuse(timerRefusal(firstCell / kTimerRows));
    return std::vector<uint8_t>(r->begin(), r->end());
  };
  return c;
}

TimerCells unpackTimer(const TimerRecord& r) {
  // Bytes 9E 2D give hour 5 * 4 + 2 = 22, day 5 and minute 30.
  const int hour = (r[1] & 7) * 4 + (r[0] >> 6);
  return {ByteToHex(r[2]), twoDigits(r[1] >> 3), twoDigits(hour), twoDigits(r[0] & 0x3F)};
}

std::optional<TimerRecord> packTimer(const TimerCells& cells) {
  if (!isHexPair(cells[0])) return std::nullopt;
  const auto day = fieldValue(cells[1], kTimerDayMax);
  const auto hour = fieldValue(cells[2], kTimerHourMax);
  const auto minute = fieldValue(cells[3], kTimerMinuteMax);
  if (!day || !hour || !minute) return std::nullopt;
  // The field limits must fit 5 bits for day and hour and 6 for minute, or one field would spill
  // into another.
  return TimerRecord{uint8_t((*hour & 3) << 6 | *minute), uint8_t(*day << 3 | *hour >> 2),
                     HexToByte(cells[0])};
}

std::string timerRefusal(int column) { return "Ош: таймер " + std::to_string(column); }

}  // namespace fc
