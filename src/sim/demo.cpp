#include "demo.h"

#include "memory_map.h"

namespace fc::sim {

namespace {

struct DemoDevice {
  int index;
  uint8_t passport;  // what the device reports
  uint8_t type;      // what the controller has configured
  uint8_t group;
  bool present;
  uint8_t condition;
  bool relay;
  std::array<uint16_t, 7> params;
};

// Positions 32 and up are the devices 100 and up.
constexpr DemoDevice kDevices[] = {
    {0, 1, 1, 1, true, 0, false, {0x0010, 0x0005, 0x001E, 0, 0, 0, 0}},
    {1, 2, 2, 1, true, 0, false, {0x0003, 0x0001, 0, 0, 0, 0, 0}},
    {2, 3, 3, 2, true, 1, false, {0x0117, 0x0028, 0x0005, 0x0032, 0x0000, 0, 0}},
    {3, 0, 32, 2, true, 0, true, {0x0020, 0x000A, 0x0014, 0x0030, 0x0002, 0x0003, 0x0001}},
    {4, 0, 33, 2, false, 0, false, {}},
    {5, 13, 13, 3, true, 0, false, {0x0008, 0x0004, 0, 0, 0, 0, 0}},
    {6, 9, 9, 3, true, 3, false, {0x0040, 0x0002, 0x0004, 0, 0, 0, 0x0001}},
    {33, 8, 8, 3, true, 0, false, {0x00C8, 0x00CC, 0, 0, 0, 0, 0}},
    {40, 10, 10, 1, true, 0, false, {0x0080, 0, 0, 0, 0, 0, 0}},
};

struct DemoGroup {
  int group;
  uint8_t type;
  uint8_t state;
  uint8_t delay;
};
constexpr DemoGroup kGroups[] = {
    {0, 1, 0x00, 0x00},
    {1, 2, 0x80, 0x10},
    {2, 4, 0x00, 0x00},
    {3, 6, 0x40, 0x1E},
};

const KeyRecord kKeys[] = {
    {{0x00, 0x00, 0x00, 0x01}, 0xE1},
    {{0x00, 0x00, 0x00, 0x02}, 0x42},
    {{0x12, 0x34, 0x56, 0x78}, 0xC3},
};

struct DemoEvent {
  uint8_t code;
  uint8_t source;
  uint8_t d0;
  uint8_t d1;
};
constexpr DemoEvent kEvents[] = {
    {0x11, 0, 0x00, 0x00},  // mains present
    {0x02, 1, 0x00, 0x01},  // key touched at device 1
    {0x03, 1, 0x00, 0x01},  // group 1 armed
    {0x0A, 1, 0x00, 0x00},  // line short circuit
    {0x30, 4, 0x00, 0x00},  // device 4 fault
    {0x1E, 3, 0x00, 0x00},  // group 3 to automatic extinguishing
};

}  // namespace

void seedDemo(Controller& c, std::time_t now) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  c.setClock(local);

  for (const auto& d : kDevices) {
    c.configureDevice(d.index, d.type, d.group);
    Device dev;
    dev.present = d.present;
    dev.passport = d.passport;
    dev.params = d.params;
    dev.condition = d.condition;
    dev.relay = d.relay;
    dev.status = d.relay ? 0x04 : 0x00;
    dev.mode = d.group == 1 ? 1 : 0;
    c.setDevice(d.index, dev);
  }
  c.write(Memory::Eeprom, map::eeDeviceCount, {uint8_t(std::size(kDevices))});

  for (const auto& g : kGroups) {
    c.setGroupType(g.group, g.type);
    c.write(Memory::Eeprom, map::eeStsGr + uint32_t(g.group), {g.state});
    c.write(Memory::Eeprom, map::eeTdeGr + uint32_t(g.group), {g.delay});
    c.setGroupState(g.group, g.state);
  }
  c.write(Memory::Eeprom, map::eeGroupCount, {uint8_t(std::size(kGroups))});
  c.write(Memory::Eeprom, map::eeRouteTime + 3, {30});
  c.write(Memory::Eeprom, map::eeOptions, {0x05});
  c.write(Memory::Eeprom, map::eeLineNumber, {1});

  // Two reactions and one timer (day 10, 10:30).
  c.write(Memory::Eeprom, map::eeReact, {0x0F, 0x01, 0x03, 0x05, 0x10, 0x02, 0x04, 0x0A});
  c.write(Memory::Eeprom, map::eeReactionCount, {2});
  c.write(Memory::Eeprom, map::eeTimeT, {0x9E, 0x52, 0x7F});
  c.write(Memory::Eeprom, map::eeTimerCount, {1});

  c.write(Memory::Ram, map::ramExternal, {0x00, 0x00});
  c.write(Memory::Ram, map::ramLineStatus, {0x40, 0x40, 0x0C, 0x40});

  c.writeKeyList({std::begin(kKeys), std::end(kKeys)});
  for (const auto& e : kEvents) c.appendEvent(c.eventRecord(e.code, e.source, e.d0, e.d1));
}

namespace {

// Who takes part: device 0 in the armed group 1, device 1 with its reader,
// device 6 on the loop, the first external input.
constexpr int kAlarmDevice = 0;
constexpr int kAlarmGroup = 1;
constexpr uint8_t kArmed = 0x80;
constexpr uint8_t kGroupAlarm = 0x01;
constexpr int kReaderDevice = 1;
constexpr int kFaultDevice = 6;
constexpr uint8_t kConditionFault = 1;
constexpr uint8_t kConditionTriggered = 3;

void setCondition(Controller& c, int index, uint8_t condition) {
  Device d = c.device(index);
  d.condition = condition;
  c.setDevice(index, d);
}

void record(Controller& c, uint8_t code, uint8_t source, uint8_t d0 = 0, uint8_t d1 = 0) {
  c.appendEvent(c.eventRecord(code, source, d0, d1));
}

}  // namespace

void DemoActivity::second(Controller& c) {
  if (m_every <= 0 || ++m_seconds % m_every != 0) return;
  happen(c);
}

void DemoActivity::happen(Controller& c) {
  switch (m_step++ % 4) {
    case 0:  // a detector triggers in the armed group
      setCondition(c, kAlarmDevice, kConditionTriggered);
      c.setGroupState(kAlarmGroup, kArmed | kGroupAlarm);
      record(c, 0x0F, kAlarmGroup);  // an alarm names its group
      break;
    case 1:  // a key is held to the reader
      c.presentKey(kReaderDevice, {0x00, 0x00, 0x00, 0x02});
      record(c, 0x02, kReaderDevice, 0x00, 0x02);
      break;
    case 2:  // a device goes faulty and an input opens
      setCondition(c, kFaultDevice, kConditionFault);
      c.setExternalInputs(0x01);
      record(c, 0x30, kFaultDevice);
      break;
    default:  // everything back to normal
      setCondition(c, kAlarmDevice, 0);
      setCondition(c, kFaultDevice, 0);
      c.setGroupState(kAlarmGroup, kArmed);
      c.setExternalInputs(0x00);
      record(c, 0x12, kAlarmDevice);
      break;
  }
}

}  // namespace fc::sim
