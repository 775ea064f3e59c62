// The event ring in the flash, its pointers in the clock chip, and the clock.
#include <algorithm>

#include "controller.h"
#include "memory_map.h"

namespace fc::sim {

namespace {

int fromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
uint8_t toBcd(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

// Record layout: details, source, then the time packed into bytes 3 to 6.
std::array<uint8_t, 8> stamped(const std::array<uint8_t, 64>& clk, uint8_t code, uint8_t source,
                               uint8_t d0, uint8_t d1) {
  const int sec = fromBcd(clk[0]), min = fromBcd(clk[1]), hour = fromBcd(clk[2]);
  const int day = fromBcd(clk[4]), month = fromBcd(clk[5]), year = fromBcd(clk[6]);
  return {d0,
          d1,
          source,
          uint8_t((year % 10) << 4 | (month & 0x0F)),
          uint8_t((day & 0x1F) << 3 | ((hour >> 2) & 0x07)),
          uint8_t((hour & 0x03) << 6 | (min & 0x3F)),
          uint8_t(sec & 0x3F),
          code};
}

}  // namespace

uint32_t Controller::pointerLocked(uint8_t a) const {
  return uint32_t(m_clock[a]) | uint32_t(m_clock[a + 1]) << 8 | uint32_t(m_clock[a + 2]) << 16;
}

void Controller::setPointerLocked(uint8_t a, uint32_t v) {
  m_clock[a] = uint8_t(v);
  m_clock[a + 1] = uint8_t(v >> 8);
  m_clock[a + 2] = uint8_t(v >> 16);
}

// The end of the flash, as far as the pointers can address it.
uint32_t Controller::ringTopLocked() const {
  return std::min<uint32_t>(uint32_t(m_flash.size()), map::kPointerMask + 1);
}

EventPointers Controller::eventPointers() const {
  std::lock_guard lock(m_mutex);
  EventPointers p;
  p.tabl = pointerLocked(map::clkTabl) & map::kPointerMask;
  p.beg = pointerLocked(map::clkBeg) & map::kPointerMask;
  const uint32_t end = pointerLocked(map::clkEnd);
  p.end = end & map::kPointerMask;
  p.wrapped = (end >> 16) & map::kWrapFlag;
  return p;
}

void Controller::resetEvents(uint32_t tabl) {
  std::lock_guard lock(m_mutex);
  tabl &= map::kPointerMask;
  setPointerLocked(map::clkTabl, tabl);
  setPointerLocked(map::clkBeg, tabl);
  setPointerLocked(map::clkEnd, tabl);
}

bool Controller::appendEvent(const std::array<uint8_t, 8>& record) {
  std::lock_guard lock(m_mutex);
  return appendEventLocked(record);
}

bool Controller::appendEventLocked(const std::array<uint8_t, 8>& record) {
  const uint32_t top = ringTopLocked();
  const uint32_t tabl = pointerLocked(map::clkTabl) & map::kPointerMask;
  const uint32_t beg = pointerLocked(map::clkBeg) & map::kPointerMask;
  const uint32_t endRaw = pointerLocked(map::clkEnd);
  bool wrapped = (endRaw >> 16) & map::kWrapFlag;
  uint32_t end = endRaw & map::kPointerMask;
  const uint32_t slot = map::kEventRecordSize;
  if (tabl + slot > top) return false;
  // A pointer that leaves no whole slot below the top starts over at Tabl.
  if (end < tabl || end + slot > top) end = tabl;
  std::copy(record.begin(), record.end(), m_flash.begin() + end);
  end += slot;
  if (end + slot > top) end = tabl;
  // Catching up with Beg means every slot is unread: the oldest is now at End.
  if (end == beg) wrapped = true;
  setPointerLocked(map::clkEnd, end | (wrapped ? uint32_t(map::kWrapFlag) << 16 : 0));
  return true;
}

std::array<uint8_t, 8> Controller::eventRecord(uint8_t code, uint8_t source, uint8_t d0,
                                               uint8_t d1) const {
  std::lock_guard lock(m_mutex);
  return stamped(m_clock, code, source, d0, d1);
}

void Controller::logEventLocked(uint8_t code, uint8_t source, uint8_t d0, uint8_t d1) {
  appendEventLocked(stamped(m_clock, code, source, d0, d1));
}

std::tm Controller::clockLocked() const {
  std::tm t{};
  t.tm_sec = fromBcd(m_clock[0]);
  t.tm_min = fromBcd(m_clock[1]);
  t.tm_hour = fromBcd(m_clock[2]);
  t.tm_wday = m_clock[3] % 7;  // 7 = Sunday
  t.tm_mday = fromBcd(m_clock[4]);
  t.tm_mon = fromBcd(m_clock[5]) - 1;
  t.tm_year = 100 + fromBcd(m_clock[6]);
  return t;
}

void Controller::setClockLocked(const std::tm& t) {
  m_clock[0] = toBcd(t.tm_sec);
  m_clock[1] = toBcd(t.tm_min);
  m_clock[2] = toBcd(t.tm_hour);
  m_clock[3] = uint8_t(t.tm_wday == 0 ? 7 : t.tm_wday);
  m_clock[4] = toBcd(t.tm_mday);
  m_clock[5] = toBcd(t.tm_mon + 1);
  m_clock[6] = toBcd(t.tm_year % 100);
}

std::tm Controller::clock() const {
  std::lock_guard lock(m_mutex);
  return clockLocked();
}

void Controller::setClock(const std::tm& t) {
  std::lock_guard lock(m_mutex);
  setClockLocked(t);
}

void Controller::advanceClock(int seconds) {
  std::lock_guard lock(m_mutex);
  for (int i = 0; i < seconds; ++i) tickSecondLocked();
}

// One second of the clock chip: each BCD field counts and carries into the
// next, and the weekday register steps 1..7 at midnight on its own. The chip
// derives nothing from the date, so a weekday or a date written to it stays
// as written (a zero date counts on from 00), as the console must see it.
void Controller::tickSecondLocked() {
  auto step = [this](int at, int first, int last) {
    const int v = fromBcd(m_clock[size_t(at)]) + 1;
    const bool carry = v > last;
    m_clock[size_t(at)] = toBcd(carry ? first : v);
    return carry;
  };
  if (!step(0, 0, 59) || !step(1, 0, 59) || !step(2, 0, 23)) return;
  m_clock[3] = uint8_t(m_clock[3] >= 7 ? 1 : m_clock[3] + 1);
  const int month = fromBcd(m_clock[5]);
  const int year = fromBcd(m_clock[6]);
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = month < 1 || month > 12 ? 31 : month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
  if (!step(4, 1, days) || !step(5, 1, 12)) return;
  step(6, 0, 99);
}

}  // namespace fc::sim
