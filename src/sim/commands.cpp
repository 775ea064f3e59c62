// Loop devices, groups, outputs and keys of the simulated controller.
#include <algorithm>

#include "controller.h"
#include "memory_map.h"

namespace fc::sim {

namespace {

constexpr uint8_t kKeyWaiting = 0x09;  // status bits 3 and 0
constexpr uint8_t kRelayBit = 0x04;    // "r" of the device status
constexpr uint8_t kConflict = 0xFF;    // address write refused: the new place is taken

// Parameter number of a read or write code, and whether it writes.
struct ParamCode {
  int index;
  bool write;
};
std::optional<ParamCode> paramCode(uint8_t cmd) {
  if (cmd >= 36 && cmd <= 47) return ParamCode{(cmd - 36) / 2, cmd % 2 == 0};
  if (cmd == 58 || cmd == 59) return ParamCode{6, cmd == 58};
  return std::nullopt;
}

// Event codes the controller records for the commands it carries out.
enum EventCode : uint8_t {
  evForeignKey = 0x00,
  evGroupArmed = 0x03,
  evGroupDisarmed = 0x04,
  evNoRightArm = 0x05,
  evNoRightDisarm = 0x06,
  evRelayOn = 0x1C,
  evRelayOff = 0x1D,
  evAutoExt = 0x1E,
  evManualExt = 0x1F,
  evStartExt = 0x22,
  evPpOn = 0x29,
  evNoRightExt = 0x2C,
};

bool isExtinguishingType(uint8_t t) { return t >= 6 && t <= 8; }

}  // namespace

// ---- devices ----

void Controller::refreshDeviceState(int i) {
  const Device& d = m_devices[size_t(i)];
  uint8_t s = 0;
  if (m_ram[map::ramTipAd + i] != 0) {
    s = d.present ? uint8_t((d.condition & 0x0F) | (d.relay ? 0x40 : 0)) : 0x20;
  }
  if (m_ram[map::ramStsAd + i] != s) m_pendingDevices = true;
  m_ram[map::ramStsAd + i] = s;
}

Device Controller::device(int index) const {
  std::lock_guard lock(m_mutex);
  return m_devices.at(size_t(index));
}

void Controller::setDevice(int index, const Device& d) {
  std::lock_guard lock(m_mutex);
  m_devices.at(size_t(index)) = d;
  refreshDeviceState(index);
}

void Controller::presentKey(int index, const std::array<uint8_t, 4>& key) {
  std::lock_guard lock(m_mutex);
  std::copy(key.begin(), key.end(), m_ram.begin() + map::ramLastKey);
  m_devices.at(size_t(index)).status |= kKeyWaiting;
  m_pendingDevices = true;
}

void Controller::configureDevice(int index, uint8_t type, uint8_t group) {
  std::lock_guard lock(m_mutex);
  writeLocked(Memory::Eeprom, map::eeTipAd + uint32_t(index), {type});
  writeLocked(Memory::Eeprom, map::eeNgrAd + uint32_t(index), {group});
}

std::optional<std::vector<uint8_t>> Controller::deviceCommand(uint8_t cmd, const Bytes& p) {
  if (p.empty()) return std::nullopt;
  const auto param = paramCode(cmd);
  const bool needsSecond = (param && param->write) || cmd == 61;
  if (needsSecond && p.size() < 2) return std::nullopt;
  const int index = p[0];
  const bool twoBytes = param && !param->write;
  auto reply = [](std::vector<uint8_t> data) {
    uint8_t x = 0;
    for (uint8_t b : data) x ^= b;
    data.push_back(x);
    return data;
  };
  if (index >= kDeviceCount || !m_devices[size_t(index)].present) {
    return twoBytes ? reply({kNoAnswer, kNoAnswer}) : reply({kNoAnswer});
  }
  Device& d = m_devices[size_t(index)];
  if (param) {
    uint16_t& v = d.params[size_t(param->index)];
    if (!param->write) return reply({uint8_t(v & 0xFF), uint8_t(v >> 8)});
    // Only the low byte travels; the device answers its high byte.
    v = uint16_t((v & 0xFF00) | p[1]);
    return reply({uint8_t(v >> 8)});
  }
  switch (cmd) {
    case 32: return reply({d.automation});
    case 34: case 64: d.relay = true; break;
    case 35: case 65: d.relay = false; break;
    case 60: d.relay2 = true; break;
    case 63: d.relay2 = false; break;
    case 48: d.mode = 1; d.indication = true; break;
    case 49: d.mode = 0; d.indication = true; break;
    case 52: d.mode = 1; d.indication = false; break;
    case 53: d.mode = 0; d.indication = false; break;
    case 55: d.mode = 2; break;
    case 50: d.status &= uint8_t(~kKeyWaiting); break;
    case 51:
      d.status &= uint8_t(~kKeyWaiting);
      logEventLocked(evForeignKey, uint8_t(index));
      break;
    case 54: return reply({d.mode});
    case 62: return reply({d.passport});
    case 61: {
      // The device moves to the new address within its bank of 32.
      const int target = (index & 0x20) | (p[1] & 0x1F);
      if (target != index && m_devices[size_t(target)].present) return reply({kConflict});
      if (target != index) {
        m_devices[size_t(target)] = d;
        m_devices[size_t(index)] = Device{};
        refreshDeviceState(index);
        refreshDeviceState(target);
      }
      return reply({uint8_t(p[1] & 0x1F)});
    }
    default: break;  // 33, 56, 57: nothing changes but what the device reports
  }
  if (cmd == 34 || cmd == 35 || cmd == 64 || cmd == 65) {
    d.status = uint8_t((d.status & ~kRelayBit) | (d.relay ? kRelayBit : 0));
  }
  refreshDeviceState(index);
  return reply({d.status});
}

// ---- groups ----

uint8_t Controller::groupState(int g) const {
  std::lock_guard lock(m_mutex);
  return m_ram.at(map::ramStsGr + size_t(g));
}

void Controller::setGroupState(int g, uint8_t s) {
  std::lock_guard lock(m_mutex);
  m_ram.at(map::ramStsGr + size_t(g)) = s;
  m_pendingGroups = true;
}

void Controller::setGroupType(int g, uint8_t type) {
  std::lock_guard lock(m_mutex);
  writeLocked(Memory::Eeprom, map::eeTipGr + uint32_t(g), {type});
}

// A key after the group byte must be known, belong to the group and carry the
// right; without a key the service console acts with full rights.
bool Controller::keyAllows(const Bytes& p, int group, uint8_t rightBit) const {
  if (p.size() == 1) return true;
  if (p.size() < 5) return false;
  const auto k = findKeyLocked({p[1], p[2], p[3], p[4]});
  return k && (k->rights & 0x1F) == group && (k->rights & rightBit);
}

void Controller::groupCommand(uint8_t cmd, const Bytes& p) {
  const int g = p[0];
  if (g >= kGroupCount) return;  // no such group in the tables
  uint8_t& s = m_ram[map::ramStsGr + g];
  const uint8_t before = s;
  const bool ext = isExtinguishingType(m_ram[map::ramTipGr + g]);
  switch (cmd) {
    case 24:
      if (!keyAllows(p, g, 0x40)) return logEventLocked(evNoRightArm, uint8_t(g));
      s |= 0x80;
      logEventLocked(evGroupArmed, uint8_t(g));
      break;
    case 25:
      if (!keyAllows(p, g, 0x80)) return logEventLocked(evNoRightDisarm, uint8_t(g));
      s &= 0x7F;
      logEventLocked(evGroupDisarmed, uint8_t(g));
      break;
    case 27:
      if (!ext) return;
      s = uint8_t((s & 0xF0) | 4);
      logEventLocked(evStartExt, uint8_t(g));
      break;
    case 28:
    case 29:
      if (!ext) return;
      if (!keyAllows(p, g, 0x20)) return logEventLocked(evNoRightExt, uint8_t(g));
      s = cmd == 28 ? uint8_t(s | 0x40) : uint8_t(s & ~0x40);
      logEventLocked(cmd == 28 ? evAutoExt : evManualExt, uint8_t(g));
      break;
    case 31:
      if (!ext) return;
      s = uint8_t((s & 0xF0) | 7);
      logEventLocked(evPpOn, uint8_t(g));
      break;
    default: break;
  }
  if (s != before) m_pendingGroups = true;
}

// ---- outputs ----

void Controller::outputCommand(uint8_t selector) {
  uint8_t& out = m_ram[map::ramOutputs];
  const uint8_t before = out;
  if (selector <= 3) {
    // Bits 2-0: alarm, on, hidden.
    static constexpr uint8_t kLevels[4] = {0x00, 0x01, 0x04, 0x06};
    out = uint8_t((out & 0xF8) | kLevels[selector]);
  } else if (selector <= 0x0B) {
    const int relay = 3 + (selector - 4) / 2;  // 3 to 6, in bits 4 to 7
    const bool on = selector % 2 == 0;
    const uint8_t bit = uint8_t(0x10 << (relay - 3));
    out = on ? uint8_t(out | bit) : uint8_t(out & ~bit);
    if (out != before) logEventLocked(on ? evRelayOn : evRelayOff, uint8_t(relay));
  }
  if (out != before) m_pendingExternal = true;
}

uint8_t Controller::alarmOutput() const {
  std::lock_guard lock(m_mutex);
  const uint8_t b = m_ram[map::ramOutputs] & 0x07;
  return b == 0x06 ? 3 : b == 0x04 ? 2 : b == 0x01 ? 1 : 0;
}

bool Controller::relayOutput(int relay) const {
  std::lock_guard lock(m_mutex);
  if (relay < 3 || relay > 6) return false;
  return m_ram[map::ramOutputs] & (0x10 << (relay - 3));
}

void Controller::setExternalInputs(uint8_t b) {
  std::lock_guard lock(m_mutex);
  m_ram[map::ramExternal] = b;
  m_pendingExternal = true;
}

// ---- keys ----

std::optional<KeyRecord> Controller::findKeyLocked(const std::array<uint8_t, 4>& key) const {
  uint32_t end = 0;
  for (int i = 0; i < 3; ++i) end |= uint32_t(peek(Memory::Flash, map::flKeyListEnd + i)) << (8 * i);
  // A blank or broken end pointer must not send the search over the whole chip.
  end = std::min<uint32_t>(end, uint32_t(m_flash.size()));
  for (uint32_t a = map::flKeys; a + map::kKeyRecordSize <= end; a += map::kKeyRecordSize) {
    if (std::equal(key.begin(), key.end(), m_flash.begin() + a)) {
      KeyRecord r;
      r.key = key;
      r.rights = m_flash[a + 4];
      return r;
    }
  }
  return std::nullopt;
}

uint8_t Controller::keyRights(const std::array<uint8_t, 4>& key) const {
  std::lock_guard lock(m_mutex);
  const auto k = findKeyLocked(key);
  return k ? k->rights : 0;
}

void Controller::writeKeyList(const std::vector<KeyRecord>& keys) {
  std::lock_guard lock(m_mutex);
  Bytes data;
  for (const auto& k : keys) {
    data.insert(data.end(), k.key.begin(), k.key.end());
    data.push_back(k.rights);
  }
  writeLocked(Memory::Flash, map::flKeys, data);
  const uint32_t end = map::flKeys + uint32_t(data.size());
  writeLocked(Memory::Flash, map::flKeyListEnd,
              {uint8_t(end), uint8_t(end >> 8), uint8_t(end >> 16)});
  const uint32_t tabl = (end + 7) & ~7u;
  setPointerLocked(map::clkTabl, tabl);
  setPointerLocked(map::clkBeg, tabl);
  setPointerLocked(map::clkEnd, tabl);
}

}  // namespace fc::sim
