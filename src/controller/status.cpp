#include "status.h"

#include <cstdio>

#include "link/hex.h"
#include "link/memory_map.h"

namespace fc {

namespace {

const char* const kWeekdays[7] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};

std::string two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}

}  // namespace

std::string statusText(uint8_t s) {
  static const char* const levels[4] = {"тр-", "скр", "трв", "пож"};
  std::string out = levels[s >> 6];
  out += " -";
  out += (s & 0x08) ? " G" : " g";
  out += (s & 0x04) ? " A" : " a";
  out += (s & 0x02) ? " K" : " k";
  out += (s & 0x01) ? " S" : " s";
  return out;
}

std::string weekdayField(uint8_t wd) {
  if (wd >= 1 && wd <= 7) return std::string(kWeekdays[wd - 1]) + " ";
  return ByteToHex(wd) + " ";
}

std::string clockReadText(const std::array<uint8_t, 7>& b) {
  return ByteToHex(b[4]) + "." + ByteToHex(b[5]) + "." + ByteToHex(b[6]) + " " +
         weekdayField(b[3]) + ByteToHex(b[2]) + ":" + ByteToHex(b[1]) + ":" + ByteToHex(b[0]);
}

Request clockTimeRead() { return clockRead(map::clkTime, map::kClockTimeBytes); }

Request clockTimeWrite(const PcTime& t) {
  return clockWrite(map::clkTime, two(t.second) + two(t.minute) + two(t.hour) +
         ByteToHex(static_cast<uint8_t>(t.weekday)) + two(t.day) + two(t.month) + two(t.year));
}

std::string clockWrittenText(const PcTime& t, int wd) {
  std::string name = (wd >= 1 && wd <= 7) ? kWeekdays[wd - 1] : "  ";
  return two(t.day) + "." + two(t.month) + "." + two(t.year) + " " + name + " " + two(t.hour) +
         "." + two(t.minute) + "." + two(t.second);
}

}  // namespace fc
