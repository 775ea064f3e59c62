#include "timer_table.h"

#include "link/hex.h"

namespace fc {

namespace {

std::string twoDigits(int v) { return {char('0' + v / 10 % 10), char('0' + v % 10)}; }

// A plain decimal number, blanks around it allowed, no larger than max.
std::optional<int> fieldValue(const std::string& text, int max) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const size_t e = text.find_last_not_of(' ') + 1;
  int v = 0;
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > max) return std::nullopt;  // also keeps long texts from overflowing
  }
  return v;
}

bool twoHexDigits(const std::string& t) {
  return t.size() == 2 && hexDigitValue(t[0]) >= 0 && hexDigitValue(t[1]) >= 0;
}

}  // namespace

const StoredTable& timerTable() {
  static const StoredTable t{map::eeTimerCount, map::eeTimeT, kTimerCapacity, kTimerRecordSize};
  return t;
}

TimerCells unpackTimer(const TimerRecord& r) {
  const int hour = (r[1] & 7) * 4 + (r[0] >> 6);
  return {ByteToHex(r[2]), twoDigits(r[1] >> 3), twoDigits(hour), twoDigits(r[0] & 0x3F)};
}

std::optional<TimerRecord> packTimer(const TimerCells& cells) {
  if (!twoHexDigits(cells[0])) return std::nullopt;
  const auto day = fieldValue(cells[1], kTimerDayMax);
  const auto hour = fieldValue(cells[2], kTimerHourMax);
  const auto minute = fieldValue(cells[3], kTimerMinuteMax);
  if (!day || !hour || !minute) return std::nullopt;
  return TimerRecord{uint8_t((*hour & 3) << 6 | *minute), uint8_t(*day << 3 | *hour >> 2),
                     HexToByte(cells[0])};
}

std::string timerRefusal(int column) { return "Ош: таймер " + std::to_string(column); }

Checked<std::vector<std::vector<uint8_t>>> packTimers(const std::vector<TimerCells>& columns) {
  std::vector<std::vector<uint8_t>> out;
  for (size_t c = 0; c < columns.size(); ++c) {
    const auto r = packTimer(columns[c]);
    if (!r) return Checked<std::vector<std::vector<uint8_t>>>::refuse(timerRefusal(int(c)));
    out.emplace_back(r->begin(), r->end());
  }
  return out;
}

}  // namespace fc
