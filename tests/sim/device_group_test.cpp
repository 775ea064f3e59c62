// Loop devices, groups, keys and outputs as the console's commands reach them.
#include <gtest/gtest.h>

#include "sim/controller.h"
#include "sim/memory_map.h"
#include "sim_wire.h"

using fc::sim::Controller;
using fc::sim::Device;
using fc::sim::Memory;
using simtest::Bytes;
using simtest::frame;

namespace {

// Data bytes of a reply, checksum dropped.
Bytes data(Controller& c, uint8_t cmd, const Bytes& payload) {
  auto r = c.handle(frame(0x03, cmd, payload));
  if (!r || r->empty()) return {};
  return Bytes(r->begin(), r->end() - 1);
}

class SimDevices : public testing::Test {
 protected:
  void SetUp() override {
    Device d;
    d.present = true;
    d.passport = 13;
    d.params = {0x1234, 0, 0, 0, 0, 0, 0xBEEF};
    c.setDevice(37, d);  // device 105
    c.configureDevice(37, 33, 4);
  }
  Controller c;
};

TEST_F(SimDevices, AbsentPositionsAnswerNoAnswer) {
  EXPECT_EQ(data(c, 62, {0x00}), Bytes{fc::sim::kNoAnswer});
  EXPECT_EQ(data(c, 37, {0x00}), (Bytes{0x80, 0x80}));
  EXPECT_EQ(data(c, 33, {0x50}), Bytes{fc::sim::kNoAnswer});  // beyond the 64 positions
  // A configured device that does not answer shows in its state byte.
  c.configureDevice(3, 32, 1);
  EXPECT_EQ(c.read(Memory::Ram, 0x0103, 1)[0], 0x20);
}

TEST_F(SimDevices, ParametersTravelLowByteFirstAndWritesTakeTheLowByte) {
  EXPECT_EQ(data(c, 37, {37}), (Bytes{0x34, 0x12}));
  EXPECT_EQ(data(c, 59, {37}), (Bytes{0xEF, 0xBE}));
  EXPECT_EQ(data(c, 36, {37, 0x56}), Bytes{0x12});  // answers the high byte
  EXPECT_EQ(c.device(37).params[0], 0x1256);
  EXPECT_EQ(data(c, 58, {37, 0x00}), Bytes{0xBE});
  EXPECT_EQ(c.device(37).params[6], 0xBE00);
  // A write without its value byte is not understood.
  EXPECT_FALSE(c.handle(frame(0x03, 36, {37})).has_value());
}

TEST_F(SimDevices, RelayModeAndPassport) {
  EXPECT_EQ(data(c, 62, {37}), Bytes{13});
  data(c, 34, {37});
  EXPECT_TRUE(c.device(37).relay);
  EXPECT_EQ(c.read(Memory::Ram, 0x0100 + 37, 1)[0] & 0x40, 0x40);
  EXPECT_EQ(data(c, 35, {37}), Bytes{0x00});
  EXPECT_EQ(c.read(Memory::Ram, 0x0100 + 37, 1)[0] & 0x40, 0x00);
  data(c, 52, {37});
  EXPECT_EQ(data(c, 54, {37}), Bytes{0x01});
  data(c, 49, {37});
  EXPECT_EQ(data(c, 54, {37}), Bytes{0x00});
  data(c, 60, {37});
  EXPECT_TRUE(c.device(37).relay2);
}

TEST_F(SimDevices, KeyAtAReaderWaitsForTheAnswer) {
  c.presentKey(37, {0xDE, 0xAD, 0xBE, 0xEF});
  EXPECT_EQ(data(c, 33, {37}), Bytes{0x09});
  EXPECT_EQ(data(c, 2, {4, 0x80, 0x00}), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
  data(c, 50, {37});
  EXPECT_EQ(data(c, 33, {37}), Bytes{0x00});
}

TEST_F(SimDevices, AddressWriteMovesTheDeviceWithinItsBank) {
  EXPECT_EQ(data(c, 61, {37, 0x01}), Bytes{0x01});
  EXPECT_FALSE(c.device(37).present);
  EXPECT_TRUE(c.device(33).present);
  // The new place is taken: refused, nothing moves.
  Device other;
  other.present = true;
  c.setDevice(34, other);
  EXPECT_EQ(data(c, 61, {33, 0x22}), Bytes{0xFF});
  EXPECT_TRUE(c.device(33).present);
}

TEST(SimGroups, ArmAndDisarmWithAndWithoutKeys) {
  Controller c;
  c.writeKeyList({{{0x00, 0x00, 0x00, 0x01}, 0xC5},   // arm and disarm, group 5
                  {{0x00, 0x00, 0x00, 0x02}, 0x85}});  // disarm only
  EXPECT_EQ(data(c, 30, {0x00, 0x00, 0x00, 0x01}), Bytes{0xC5});
  EXPECT_EQ(data(c, 30, {0x00, 0x00, 0x00, 0x09}), Bytes{0x00});

  c.handle(frame(0x03, 24, {5}));
  EXPECT_EQ(c.groupState(5) & 0x80, 0x80);
  c.handle(frame(0x03, 25, {5, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(c.groupState(5) & 0x80, 0x00);
  c.handle(frame(0x03, 24, {5, 0x00, 0x00, 0x00, 0x02}));  // no right to arm
  EXPECT_EQ(c.groupState(5) & 0x80, 0x00);
  c.handle(frame(0x03, 24, {4, 0x00, 0x00, 0x00, 0x01}));  // another group's key
  EXPECT_EQ(c.groupState(4) & 0x80, 0x00);
  EXPECT_TRUE(c.handle(frame(0x03, 24, {64})).has_value());  // no such group, still answered
}

// What a refused command leaves in the event ring: the code of the right that was missing.
TEST(SimGroups, ARefusedArmOrDisarmRecordsTheRightThatWasMissing) {
  struct Case {
    uint8_t cmd;
    uint8_t rights;  // of key 00000001
    uint8_t code;    // the event recorded
  };
  const Case cases[] = {
      {24, 0x85, 0x05},  // arm without the arm right: "НетПравПост"
      {25, 0x45, 0x06},  // disarm without the disarm right: "НетПравСнят"
      {24, 0x46, 0x05},  // a key of another group
      {25, 0x86, 0x06},
  };
  for (const Case& k : cases) {
    Controller c;
    c.writeKeyList({{{0x00, 0x00, 0x00, 0x01}, k.rights}});
    const uint32_t at = c.eventPointers().end;
    c.handle(frame(0x03, k.cmd, {5, 0x00, 0x00, 0x00, 0x01}));
    ASSERT_EQ(c.eventPointers().end, at + 8) << int(k.cmd);
    const Bytes r = c.read(Memory::Flash, at, 8);
    EXPECT_EQ(r[7], k.code) << int(k.cmd) << " rights " << int(k.rights);
    EXPECT_EQ(r[2], 5);  // the group
  }
}

TEST(SimGroups, ExtinguishingCommandsActOnExtinguishingGroupsOnly) {
  Controller c;
  c.setGroupType(3, 6);
  c.handle(frame(0x03, 28, {3}));
  EXPECT_EQ(c.groupState(3), 0x40);
  c.handle(frame(0x03, 27, {3}));
  EXPECT_EQ(c.groupState(3), 0x44);
  c.handle(frame(0x03, 29, {3}));
  EXPECT_EQ(c.groupState(3), 0x04);
  c.handle(frame(0x03, 27, {2}));  // a plain group
  EXPECT_EQ(c.groupState(2), 0x00);
}

TEST(SimOutputs, SelectorsSwitchAlarmOutputsAndRelays) {
  Controller c;
  c.handle(frame(0x03, 26, {0x03}));
  EXPECT_EQ(c.alarmOutput(), 3);
  c.handle(frame(0x03, 26, {0x0A}));
  EXPECT_TRUE(c.relayOutput(6));
  c.handle(frame(0x03, 26, {0x04}));
  EXPECT_EQ(c.read(Memory::Ram, 0x007A, 1)[0], 0x96);
  c.handle(frame(0x03, 26, {0x0B}));
  c.handle(frame(0x03, 26, {0x00}));
  EXPECT_FALSE(c.relayOutput(6));
  EXPECT_TRUE(c.relayOutput(3));
  EXPECT_EQ(c.alarmOutput(), 0);
}

}  // namespace
