// The transaction against the simulated controller: over its TCP gateway and
// over its pty serial face, with each injected fault.
#include <gtest/gtest.h>

#include <memory>

#include "link/console_state.h"
#include "link/gateway_transport.h"
#include "link/link_state.h"
#include "link/serial_line.h"
#include "link/serial_transport.h"
#include "link/tcp_client.h"
#include "link/transaction.h"
#include "sim/controller.h"
#include "sim/gateway.h"
#include "sim/serial_face.h"

namespace fc::test {

namespace {

enum class Face { Tcp, Serial, SerialEcho };

std::string faceName(Face f) {
  switch (f) {
    case Face::Tcp: return "Tcp";
    case Face::Serial: return "Serial";
    case Face::SerialEcho: return "SerialEcho";
  }
  return "?";
}

void PrintTo(Face f, std::ostream* os) { *os << faceName(f); }

}  // namespace

// One simulated controller sits behind the face named by the parameter, and the same Transaction
// drives it each time. Members are destroyed in reverse order, so keep sim above the faces that
// use it, and the client, line, state and link above the objects built on them.
class SimEndToEnd : public ::testing::TestWithParam<Face> {
 protected:
  // The gateway is started on port 0 and asked for its real port before dialling. The address 0x03
  // is the one the simulator answers to; OtherAddressIsSilent shows that 0x04 gets nothing.
  void SetUp() override {
    link.address = 0x03;
    link.open = true;
    if (GetParam() == Face::Tcp) {
      gateway = std::make_unique<sim::Gateway>(sim);
      ASSERT_TRUE(gateway->start(0));
      ASSERT_TRUE(tcp.startConnect("127.0.0.1", gateway->port()));
      ASSERT_TRUE(tcp.pollConnected(1000));
      link.name = "TCP";
      link.transport = &gatewayLink;
    } else {
      face = std::make_unique<sim::SerialFace>(sim);
      ASSERT_TRUE(face->start(GetParam() == Face::SerialEcho));
      ASSERT_TRUE(serial.open(face->slavePath()));
      link.name = face->slavePath();
      // A speed has to be set even on a pty, because an exchange with an empty speed ends as
      // BadSpeed.
      serialTransport.setSpeed("19200");
      serialTransport.setLine(&serial);
      link.transport = &serialTransport;
    }
  }
  // The console's ends close before the simulator's faces stop. Just one of gateway and face was
  // created, hence the null checks.
  void TearDown() override {
    tcp.close();
    serial.close();
    if (gateway) gateway->stop();
    if (face) face->stop();
  }
  bool tcpLink() const { return GetParam() == Face::Tcp; }
  ResultCode noReply() const { return tcpLink() ? ResultCode::NoReplyTcp : ResultCode::NoReply; }

  Result exchange(uint8_t code, const std::string& payload) { return tx.run(Request{code, payload}); }
  // Copies the first n bytes of the buffer without checking that so many arrived, so check the
  // exchange's result first.
  std::vector<uint8_t> reply(size_t n) const {
    return {state.replyBuffer.begin(), state.replyBuffer.begin() + static_cast<long>(n)};
  }

  sim::Controller sim;
  std::unique_ptr<sim::Gateway> gateway;
  std::unique_ptr<sim::SerialFace> face;
  TcpClient tcp;
  PosixSerialLine serial;
  GatewayTransport gatewayLink{tcp};
  SerialTransport serialTransport{serial};
  ConsoleState state;
  LinkState link;
  Transaction tx{state, link};
};

// Addresses go low byte first, so "F0FF01" means 0x01FFF0. The data hold 0xFF at the start, as a
// pair and at the end, the places where the gateway's doubling could go wrong.
TEST_P(SimEndToEnd, ReadsAndWritesEachMemoryIncludingStuffBytes) {
  struct Case { sim::Memory m; uint8_t read, write; std::string addr; uint32_t at; };
  const Case cases[] = {{sim::Memory::Eeprom, 4, 5, "2001", 0x120},
                        {sim::Memory::Ram, 2, 3, "7800", 0x78},
                        {sim::Memory::Flash, 6, 7, "F0FF01", 0x1FFF0},
                        {sim::Memory::Clock, 8, 9, "20", 0x20}};
  const std::vector<uint8_t> data = {0xFF, 0x00, 0xFF, 0xFF, 0x12, 0xFE, 0x01, 0xFF};
  for (const auto& c : cases) {
    std::string hex;
    for (uint8_t b : data) {
      static const char* d = "0123456789ABCDEF";
      hex += d[b >> 4];
      hex += d[b & 15];
    }
    ASSERT_TRUE(exchange(c.write, c.addr + hex)) << link.status << " write " << int(c.write);
    // Looking into the simulator directly keeps a write error from being hidden by a read that
    // makes the same mistake.
    EXPECT_EQ(sim.read(c.m, c.at, data.size()), data);
    ASSERT_TRUE(exchange(c.read, "08" + c.addr)) << link.status;
    EXPECT_EQ(reply(data.size()), data) << "read " << int(c.read);
  }
}

TEST_P(SimEndToEnd, OneAndTwoByteReplies) {
  sim.setStatus(0x4D);
  // The leftover text is not even hex, yet the exchange must pass, because command 1 drops its
  // payload.
  ASSERT_TRUE(exchange(1, "leftover 12"));
  EXPECT_EQ(state.replyBuffer[0], 0x4D);
  EXPECT_EQ(state.payload, "") << "command 1 sends no payload";
  sim::Device d = sim.device(5);
  d.present = true;
  d.params[2] = 0x1234;
  sim.setDevice(5, d);
  ASSERT_TRUE(exchange(41, "05"));
  EXPECT_EQ(reply(2), (std::vector<uint8_t>{0x34, 0x12})) << "low byte first";
}

TEST_P(SimEndToEnd, OtherAddressIsSilent) {
  link.address = 0x04;
  EXPECT_EQ(exchange(4, "010000").code(), noReply());
}

// Each fault runs on a link that has already been through the earlier ones, so a fault that left
// stray bytes behind would also spoil the cases after it.
TEST_P(SimEndToEnd, EachFaultGivesItsStatusAndTheLinkRecovers) {
  struct Case { const char* name; sim::Faults f; ResultCode tcp, serial; };
  // Builds a fresh Faults for each row, so no setting carries over from one case to the next.
  auto faults = [](auto set) { sim::Faults f; set(f); f.count = 1; return f; };
  const Case cases[] = {
      {"no reply", faults([](auto& f) { f.noReply = true; }), ResultCode::NoReplyTcp, ResultCode::NoReply},
      {"bad checksum", faults([](auto& f) { f.badChecksum = true; }), ResultCode::BadChecksum,
       ResultCode::BadChecksum},
      {"short", faults([](auto& f) { f.shortReply = 2; }), ResultCode::NoReplyTcp, ResultCode::NoReply},
      {"garbage", faults([](auto& f) { f.garbage = true; }), ResultCode::BadChecksum, ResultCode::BadChecksum},
      {"slow", faults([](auto& f) { f.slowByteMs = 5; }), ResultCode::Ok, ResultCode::Ok},
      {"disconnect", faults([](auto& f) { f.disconnectMidReply = true; }), ResultCode::NoReplyTcp,
       ResultCode::NoReply},
  };
  sim.write(sim::Memory::Eeprom, 0, {1, 2, 3, 4});
  for (const auto& c : cases) {
    sim.setFaults(c.f);
    EXPECT_EQ(exchange(4, "040000").code(), tcpLink() ? c.tcp : c.serial) << c.name;
    EXPECT_EQ(link.status, resultText(tcpLink() ? c.tcp : c.serial, tcpLink())) << c.name;
    sim.clearFaults();
    // The next exchange works again: after a disconnect the gateway was re-dialled.
    bool again = exchange(4, "040000");
    // Only TCP gets a second try; a serial link has nothing to re-dial and must work at the first
    // attempt.
    if (!again && tcpLink()) again = exchange(4, "040000");  // a reconnect may still be completing
    EXPECT_TRUE(again) << c.name << ": " << link.status;
    // Comparing the data as well shows that no late byte of the faulty reply was taken for the new
    // one.
    EXPECT_EQ(reply(4), (std::vector<uint8_t>{1, 2, 3, 4})) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, SimEndToEnd,
                         ::testing::Values(Face::Tcp, Face::Serial, Face::SerialEcho),
                         [](const auto& info) { return faceName(info.param); });

}  // namespace fc::test
