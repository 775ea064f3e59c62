// Whatever a gateway sends back, an exchange ends with one of its status
// texts, never writes past the reply buffer and leaves the link usable.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "link/catalogue.h"
#include "link/gateway_transport.h"
#include "link/hex.h"
#include "link/tcp_client.h"
#include "link/transaction.h"
#include "loopback_gateway.h"

namespace fc::test {

TEST(RandomReplies, EveryExchangeEndsWithAStatusText) {
  std::mt19937 rng(20261230);
  auto byte = [&rng] { return static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng() & 0xFF); };
  LoopbackGateway gateway([&](const std::vector<uint8_t>&, const std::vector<uint8_t>&) {
    GatewayAnswer a;
    if (rng() % 20 == 0) {
      // A peer that drops the line part way.
      for (unsigned i = rng() % 20; i > 0; --i) a.bytes.push_back(byte());
      a.closeAfter = true;
      return a;
    }
    // Enough bytes to complete any reply even after undoubling, so no
    // exchange waits out its timeout.
    for (int i = 0; i < 520 + static_cast<int>(rng() % 200); ++i) a.bytes.push_back(byte());
    return a;
  });

  TcpClient client;
  ASSERT_TRUE(client.startConnect("127.0.0.1", gateway.port()));
  ASSERT_TRUE(client.pollConnected(2000));
  ConsoleState state;
  LinkState link;
  GatewayTransport transport(client);
  link.name = "TCP";
  link.open = true;
  link.transport = &transport;
  Transaction tx(state, link);

  const auto& catalogue = commandCatalogue();
  const std::set<std::string> texts = {"", "Ошибка KS", "Нет ответа tcp", "Нет соединения",
                                       "Ошибка длины"};
  int passed = 0;
  for (int i = 0; i < 300; ++i) {
    state.currentCommand = rng() % 8 == 0 ? static_cast<uint8_t>(rng()) : catalogue[rng() % catalogue.size()].code;
    state.payload.clear();
    for (unsigned n = rng() % 140; n > 0; --n) state.payload += ByteToHex(byte());
    link.address = byte();
    passed += tx.run();
    ASSERT_TRUE(texts.count(link.status)) << "exchange " << i << ": " << link.status;
    if (!client.active() && !client.connecting()) {
      ASSERT_TRUE(client.reactivate(1000));
    }
  }
  // Random bytes pass a check now and then (an acknowledge matches 1 in 256);
  // what matters is that every exchange ended and said how.
  EXPECT_LT(passed, 300);
}

}  // namespace fc::test
