#include "controller.h"

#include <algorithm>

#include "memory_map.h"

namespace fc::sim {

namespace {

// Copies of EEPROM tables the controller works from; a write to the EEPROM
// takes effect at once, as after a restart of the real controller.
struct WorkingCopy {
  uint16_t ee;
  uint16_t size;
  uint16_t ram;
};
constexpr WorkingCopy kWorkingCopies[] = {
    {map::eeStsGr, 32, map::ramStsGr}, {map::eeTipAd, 64, map::ramTipAd},
    {map::eeNgrAd, 64, map::ramNgrAd}, {map::eeTipGr, 32, map::ramTipGr},
    {map::eeTdeGr, 32, map::ramTdeGr}, {map::eeReact, 384, map::ramReact},
    {map::eeTimeT, 96, map::ramTimeT},
};

bool covers(uint32_t addr, size_t n, uint32_t begin, uint32_t size) {
  return n > 0 && addr < begin + size && begin < addr + n;
}

uint8_t xorOf(const std::vector<uint8_t>& b, size_t n) {
  uint8_t x = 0;
  for (size_t i = 0; i < n && i < b.size(); ++i) x ^= b[i];
  return x;
}

std::vector<uint8_t> withChecksum(std::vector<uint8_t> data) {
  data.push_back(xorOf(data, data.size()));
  return data;
}

}  // namespace

Controller::Controller() {
  m_eeprom[map::eeProgramId] = 0x12;
  m_eeprom[map::eeProgramId + 1] = 0x34;
  m_eeprom[map::eeAddress] = m_address;
  m_eeprom[map::eeVersion] = 0x21;
  m_eeprom[map::eeFlashChips] = 8;
  resizeFlash(8);
  // An empty key list with an empty event table behind it.
  m_flash[map::flKeyListEnd] = 0x20;
  m_flash[map::flKeyListEnd + 1] = 0x00;
  m_flash[map::flKeyListEnd + 2] = 0x00;
  setPointerLocked(map::clkTabl, map::flKeys);
  setPointerLocked(map::clkBeg, map::flKeys);
  setPointerLocked(map::clkEnd, map::flKeys);
  // Monday 1 January 2024, midnight.
  const uint8_t clk[7] = {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x24};
  std::copy(clk, clk + 7, m_clock.begin());
  m_ram[map::ramBattery] = 0xCC;  // 12.0 V
  for (int i = 0; i < 4; ++i) m_ram[map::ramLineStatus + i] = 0x40;
}

// ---- memories ----

uint8_t* Controller::cell(Memory m, uint32_t addr) {
  switch (m) {
    case Memory::Ram: return &m_ram[addr % m_ram.size()];
    case Memory::Eeprom: return &m_eeprom[addr % m_eeprom.size()];
    case Memory::Clock: return &m_clock[addr % m_clock.size()];
    case Memory::Flash: return addr < m_flash.size() ? &m_flash[addr] : nullptr;
  }
  return nullptr;
}

uint8_t Controller::peek(Memory m, uint32_t addr) const {
  // Missing flash chips read as erased.
  const uint8_t* c = const_cast<Controller*>(this)->cell(m, addr);
  return c ? *c : 0xFF;
}

void Controller::poke(Memory m, uint32_t addr, uint8_t v) {
  if (uint8_t* c = cell(m, addr)) *c = v;
}

void Controller::resizeFlash(int chips) {
  chips = std::clamp(chips, 0, map::kMaxFlashChips);
  m_flash.resize(size_t(chips) * map::kFlashChipSize, 0xFF);
}

void Controller::writeLocked(Memory m, uint32_t addr, const Bytes& data) {
  for (size_t i = 0; i < data.size(); ++i) poke(m, addr + uint32_t(i), data[i]);
  const size_t n = data.size();
  if (m == Memory::Eeprom) {
    for (const auto& w : kWorkingCopies) {
      for (size_t i = 0; i < n; ++i) {
        const uint32_t a = (addr + uint32_t(i)) % map::kEepromSize;
        if (a >= w.ee && a < uint32_t(w.ee + w.size)) m_ram[w.ram + (a - w.ee)] = data[i];
      }
    }
    auto touched = [&](uint32_t begin, uint32_t size) {
      for (size_t i = 0; i < n; ++i) {
        const uint32_t a = (addr + uint32_t(i)) % map::kEepromSize;
        if (a >= begin && a < begin + size) return true;
      }
      return false;
    };
    if (touched(map::eeTipAd, 128)) {
      for (int d = 0; d < kDeviceCount; ++d) refreshDeviceState(d);
      m_pendingDevices = true;
    }
    if (touched(map::eeStsGr, 32) || touched(map::eeTipGr, 32)) m_pendingGroups = true;
    // The controller follows its identity block.
    if (touched(map::eeAddress, 1)) m_address = m_eeprom[map::eeAddress];
    if (touched(map::eeFlashChips, 1)) resizeFlash(m_eeprom[map::eeFlashChips]);
  } else if (m == Memory::Clock) {
    // Moving Beg means the console has caught up: an overrun is over, unless
    // the same write sets End's top byte itself.
    const bool begWritten = covers(addr, n, map::clkBeg, 3);
    const bool endTopWritten = covers(addr, n, map::clkEnd + 2, 1);
    if (begWritten && !endTopWritten) m_clock[map::clkEnd + 2] &= uint8_t(~map::kWrapFlag);
  } else if (m == Memory::Ram) {
    if (covers(addr, n, map::ramExternal, 2)) m_pendingExternal = true;
  }
}

void Controller::noteBusRead(Memory m, uint32_t addr, size_t n) {
  if (m != Memory::Ram) return;
  if (covers(addr, n, map::ramExternal, 2)) m_pendingExternal = false;
  if (covers(addr, n, map::ramStsAd, kDeviceCount)) m_pendingDevices = false;
  if (covers(addr, n, map::ramStsGr, kGroupCount)) m_pendingGroups = false;
}

std::vector<uint8_t> Controller::read(Memory m, uint32_t addr, size_t n) const {
  std::lock_guard lock(m_mutex);
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = peek(m, addr + uint32_t(i));
  return out;
}

void Controller::write(Memory m, uint32_t addr, const std::vector<uint8_t>& data) {
  std::lock_guard lock(m_mutex);
  writeLocked(m, addr, data);
}

int Controller::flashChips() const {
  std::lock_guard lock(m_mutex);
  return int(m_flash.size() / map::kFlashChipSize);
}

uint8_t Controller::busAddress() const {
  std::lock_guard lock(m_mutex);
  return m_address;
}

void Controller::setBusAddress(uint8_t a) {
  std::lock_guard lock(m_mutex);
  writeLocked(Memory::Eeprom, map::eeAddress, {a});
}

// ---- status ----

uint8_t Controller::derivedStatusLocked() const {
  uint8_t level = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    const uint8_t cond = m_ram[map::ramStsGr + g] & 0x0F;
    if (cond == 2) level = std::max<uint8_t>(level, 3);
    if (cond == 1) level = std::max<uint8_t>(level, m_ram[map::ramTipGr + g] == 1 ? 1 : 2);
  }
  const uint32_t beg = pointerLocked(map::clkBeg) & map::kPointerMask;
  const uint32_t end = pointerLocked(map::clkEnd);
  const bool events = (end & map::kPointerMask) != beg || (end >> 16) & map::kWrapFlag;
  return uint8_t(level << 6) | (m_pendingGroups ? 0x08 : 0) | (m_pendingDevices ? 0x04 : 0) |
         (m_pendingExternal ? 0x02 : 0) | (events ? 0x01 : 0);
}

uint8_t Controller::status() const {
  std::lock_guard lock(m_mutex);
  return m_forcedStatus ? *m_forcedStatus : derivedStatusLocked();
}

void Controller::setStatus(uint8_t s) {
  std::lock_guard lock(m_mutex);
  m_forcedStatus = s;
}

void Controller::releaseStatus() {
  std::lock_guard lock(m_mutex);
  m_forcedStatus.reset();
}

void Controller::setEventOnStatusRead(bool on) {
  std::lock_guard lock(m_mutex);
  m_eventOnStatusRead = on;
}

// ---- boot ----

bool Controller::bootMode() const {
  std::lock_guard lock(m_mutex);
  return m_boot;
}

uint16_t Controller::bootGuard() const {
  std::lock_guard lock(m_mutex);
  return m_bootGuard;
}

void Controller::setBootGuard(uint16_t g) {
  std::lock_guard lock(m_mutex);
  m_bootGuard = g;
}

// ---- requests ----

std::optional<std::vector<uint8_t>> Controller::handle(const std::vector<uint8_t>& request) {
  return respond(request).bytes;
}

ReplyPlan Controller::respond(const std::vector<uint8_t>& request) {
  std::lock_guard lock(m_mutex);
  if (m_logLimit > 0) {
    if (m_log.size() >= m_logLimit) m_log.pop_front();
    m_log.push_back(request);
  }
  ReplyPlan plan;
  if (request.size() < 4 || request.size() != size_t(request[1]) + 2) return plan;
  if (xorOf(request, request.size() - 1) != request.back()) return plan;
  if (request[0] != m_address) return plan;
  const Bytes payload(request.begin() + 3, request.end() - 1);
  plan.bytes = dispatch(request[2], payload, request.back());
  if (!plan.bytes || !m_faultsOn || !faultHitsLocked()) return plan;

  Bytes& r = *plan.bytes;
  if (m_faults.noReply) {
    plan.bytes.reset();
  } else {
    if (m_faults.garbage) {
      // Junk of the same length whose check can never pass.
      const uint8_t cks = request.back();
      for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(0xA5 ^ (i * 0x3B));
      r.back() = uint8_t(xorOf(r, r.size() - 1) ^ 0x5A);
      if (r.size() == 1 && r[0] == cks) r[0] ^= 0x5A;
    }
    if (m_faults.badChecksum) r.back() ^= 0x01;
    const size_t drop = size_t(std::clamp(m_faults.shortReply, 0, int(r.size())));
    r.resize(r.size() - drop);
    plan.slowByteMs = m_faults.slowByteMs;
    plan.disconnectMidReply = m_faults.disconnectMidReply;
  }
  if (m_faults.count > 0 && --m_faults.count == 0) m_faultsOn = false;
  return plan;
}

std::optional<std::vector<uint8_t>> Controller::dispatch(uint8_t cmd, const Bytes& p,
                                                         uint8_t requestChecksum) {
  const Bytes ack{requestChecksum};
  switch (cmd) {
    case 1:
      if (m_eventOnStatusRead) logEventLocked(0x19, 0);  // a timer event
      return withChecksum({m_forcedStatus ? *m_forcedStatus : derivedStatusLocked()});
    case 2: return memoryRead(Memory::Ram, p);
    case 4: return memoryRead(Memory::Eeprom, p);
    case 6: return memoryRead(Memory::Flash, p);
    case 8: return memoryRead(Memory::Clock, p);
    case 3: return memoryWrite(Memory::Ram, p) ? std::optional(ack) : std::nullopt;
    case 5: return memoryWrite(Memory::Eeprom, p) ? std::optional(ack) : std::nullopt;
    case 7: return memoryWrite(Memory::Flash, p) ? std::optional(ack) : std::nullopt;
    case 9: return memoryWrite(Memory::Clock, p) ? std::optional(ack) : std::nullopt;
    case 24: case 25: case 27: case 28: case 29: case 31:
      if (p.empty()) return std::nullopt;
      groupCommand(cmd, p);
      return ack;
    case 26:
      if (p.empty()) return std::nullopt;
      outputCommand(p[0]);
      return ack;
    case 30: {
      uint8_t rights = 0;
      if (p.size() >= 4) {
        if (auto k = findKeyLocked({p[0], p[1], p[2], p[3]})) rights = k->rights;
      }
      return withChecksum({rights});
    }
    case 162:
      if (p.size() >= 2 && (p[0] | (p[1] << 8)) == m_bootGuard) m_boot = true;
      return ack;
    case 163:
      m_boot = false;
      return ack;
    default:
      if (cmd >= 32 && cmd <= 65) return deviceCommand(cmd, p);
      // Codes outside the command set get no answer.
      return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> Controller::memoryRead(Memory m, const Bytes& p) {
  const size_t width = m == Memory::Flash ? 3 : m == Memory::Clock ? 1 : 2;
  if (p.size() < 1 + width) return std::nullopt;
  uint32_t addr = 0;
  for (size_t i = 0; i < width; ++i) addr |= uint32_t(p[1 + i]) << (8 * i);
  const size_t n = p[0];
  Bytes data(n);
  for (size_t i = 0; i < n; ++i) data[i] = peek(m, addr + uint32_t(i));
  noteBusRead(m, addr, n);
  return withChecksum(std::move(data));
}

bool Controller::memoryWrite(Memory m, const Bytes& p) {
  const size_t width = m == Memory::Flash ? 3 : m == Memory::Clock ? 1 : 2;
  if (p.size() < width) return false;
  uint32_t addr = 0;
  for (size_t i = 0; i < width; ++i) addr |= uint32_t(p[i]) << (8 * i);
  writeLocked(m, addr, Bytes(p.begin() + long(width), p.end()));
  return true;
}

std::vector<std::vector<uint8_t>> Controller::requests() const {
  std::lock_guard lock(m_mutex);
  return {m_log.begin(), m_log.end()};
}

void Controller::clearLog() {
  std::lock_guard lock(m_mutex);
  m_log.clear();
}

void Controller::setRequestLogLimit(size_t frames) {
  std::lock_guard lock(m_mutex);
  m_logLimit = frames;
  while (m_log.size() > m_logLimit) m_log.pop_front();
}

void Controller::setFaults(const Faults& f) {
  std::lock_guard lock(m_mutex);
  m_faults = f;
  m_faultsOn = f.count != 0;
  m_faultReplies = 0;
  m_faultRandom.seed(f.seed);
}

bool Controller::faultHitsLocked() {
  ++m_faultReplies;
  if (m_faultReplies < uint64_t(std::max(m_faults.first, 1))) return false;
  const uint64_t fromFirst = m_faultReplies - uint64_t(std::max(m_faults.first, 1)) + 1;
  if (m_faults.everyNth > 1 && fromFirst % uint64_t(m_faults.everyNth) != 0) return false;
  if (m_faults.share >= 1.0) return true;
  // 24 bits of the generator: the same seed picks the same replies on every platform.
  return double(m_faultRandom() >> 8) / double(1u << 24) < m_faults.share;
}

void Controller::clearFaults() {
  std::lock_guard lock(m_mutex);
  m_faults = Faults{};
  m_faultsOn = false;
}

}  // namespace fc::sim
