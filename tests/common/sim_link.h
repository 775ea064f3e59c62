#pragma once
// The transaction over TCP loopback to the simulated controller, without a
// window, and the requests the controller saw decoded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/gateway_transport.h"
#include "link/tcp_client.h"
#include "link/transaction.h"
#include "sim/controller.h"
#include "sim/gateway.h"

namespace fc::test {

// One request as the controller decoded it.
struct SeenRequest {
  uint8_t code;
  std::vector<uint8_t> payload;
  bool operator==(const SeenRequest&) const = default;
};

// The frames the controller saw since its last clearLog: address, length,
// code, payload, checksum; shorter frames are left out.
inline std::vector<SeenRequest> seenRequests(const sim::Controller& sim) {
  std::vector<SeenRequest> out;
  for (const auto& f : sim.requests()) {
    if (f.size() < 4) continue;
    out.push_back({f[2], std::vector<uint8_t>(f.begin() + 3, f.end() - 1)});
  }
  return out;
}

inline std::vector<uint8_t> seenCodes(const sim::Controller& sim) {
  std::vector<uint8_t> out;
  for (const auto& r : seenRequests(sim)) out.push_back(r.code);
  return out;
}

// Replies fail their check from the `first`th one after this call on (1: the
// next), `count` of them (-1: every one from there).
constexpr int kEveryReply = -1;
inline void failReplies(sim::Controller& sim, int first = 1, int count = 1) {
  sim::Faults f;
  f.badChecksum = true;
  f.first = first;
  f.count = count;
  sim.setFaults(f);
}

class SimLink : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway = std::make_unique<sim::Gateway>(sim);
    ASSERT_TRUE(gateway->start(0));
    ASSERT_TRUE(tcp.startConnect("127.0.0.1", gateway->port()));
    ASSERT_TRUE(tcp.pollConnected(2000));
    link.transport = &transport;
    link.open = true;
  }
  void TearDown() override {
    tcp.close();
    gateway->stop();
  }

  sim::Controller sim;
  std::unique_ptr<sim::Gateway> gateway;
  TcpClient tcp;
  GatewayTransport transport{tcp};
  ConsoleState state;
  LinkState link;
  Transaction tx{state, link};
};

}  // namespace fc::test
