#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/frames.h"
#include "link/gateway_transport.h"
#include "link/loopback_gateway.h"
#include "reply_bytes.h"
#include "link/tcp_client.h"
#include "link/transaction.h"

namespace fc {
namespace {

using test::GatewayAnswer;
using test::gatewayStream;
using test::LoopbackGateway;
using Bytes = std::vector<uint8_t>;

using test::withXor;

class TcpTransaction : public ::testing::Test {
 protected:
  void SetUp() override {
    connectTo(gateway.port());
    ASSERT_TRUE(gateway.waitForConnections(1));
  }

  void connectTo(uint16_t port) {
    ASSERT_TRUE(client.startConnect("127.0.0.1", port));
    ASSERT_TRUE(client.pollConnected(2000));
    link.name = "TCP";
    link.open = true;
    link.address = 0x03;
    link.transport = &transport;
    tx.setObserver([this](const ExchangeRecord& r) { records.push_back(r); });
  }

  bool send(uint8_t code, std::string payload) {
    state.currentCommand = code;
    state.payload = std::move(payload);
    return tx.run();
  }

  // Script for the next exchanges; the default is a well-behaved controller.
  std::function<GatewayAnswer(const Bytes&, const Bytes&)> script;
  LoopbackGateway gateway{[this](const Bytes& f, const Bytes& r) {
    return script ? script(f, r) : GatewayAnswer{gatewayStream(r, {r.back()})};
  }};
  TcpClient client;
  GatewayTransport transport{client};
  ConsoleState state;
  LinkState link;
  Transaction tx{state, link};
  std::vector<ExchangeRecord> records;

  // The code the last exchange left in its record.
  ResultCode lastResult() const {
    EXPECT_FALSE(records.empty());
    return records.empty() ? ResultCode::LinkClosed : records.back().result;
  }
};

TEST_F(TcpTransaction, FlashReadSkipsPrefixAndMovesData) {
  Bytes data;
  for (int i = 0; i < 16; ++i) data.push_back(static_cast<uint8_t>(0xF0 + i));  // 0xFF among them
  script = [&](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, withXor(data))}; };
  ASSERT_TRUE(send(6, "10 00 10 00"));
  EXPECT_EQ(link.status, "");
  EXPECT_TRUE(std::equal(data.begin(), data.end(), state.replyBuffer.begin()));
  ASSERT_EQ(gateway.frames().size(), 1u);
  EXPECT_EQ(gateway.frames()[0], gatewayFrame(buildFrame(0x03, 6, "10001000")));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].sent, gateway.frames()[0]);
  EXPECT_TRUE(records[0].ok);
  EXPECT_EQ(records[0].link, "TCP");
  // 31 undoubled bytes; the one 0xFF data byte and nothing else came doubled
  EXPECT_EQ(records[0].received.size(), 32u);
}

// The transaction reuses its record's storage: a short exchange after a long
// one must not keep bytes of it, and an exchange run from the observer must
// not overwrite the record the observer is still reading.
TEST_F(TcpTransaction, EachRecordHoldsOnlyItsOwnExchange) {
  script = [](const Bytes&, const Bytes& r) {
    Bytes data(16, 0x11);
    return GatewayAnswer{gatewayStream(r, withXor(data))};
  };
  ASSERT_TRUE(send(6, "10 00 10 00"));
  script = nullptr;
  ASSERT_TRUE(send(5, "0001"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].sent, gateway.frames().at(1));
  // address, L, code, 00 01, checksum; then the acknowledge
  EXPECT_EQ(records[1].received, gatewayStream({0x03, 0x04, 0x05, 0x00, 0x01, 0x03}, {0x03}));

  Bytes outerAfterNested;
  bool nestedOk = false;
  tx.setObserver([&](const ExchangeRecord& r) {
    if (r.sent != gateway.frames().back() || !outerAfterNested.empty()) return;
    if (r.sent == gatewayFrame(buildFrame(0x03, 5, "0002"))) {
      nestedOk = send(5, "0003");
      outerAfterNested = r.sent;
    }
  });
  ASSERT_TRUE(send(5, "0002"));
  EXPECT_TRUE(nestedOk);
  EXPECT_EQ(outerAfterNested, gatewayFrame(buildFrame(0x03, 5, "0002")));
}

TEST_F(TcpTransaction, StuffedRequestAndAcknowledge) {
  // Payload FF 00 01 FF from address FF: checksum 0xFF, doubled in the frame.
  link.address = 0xFF;
  ASSERT_TRUE(send(7, "FF0001FF"));
  const Bytes frame = gateway.frames().at(0);
  EXPECT_EQ(frame.size(), 18u + 4 + 3);
  EXPECT_EQ(frame[7], 0xFF);
  EXPECT_EQ(frame[8], 0xFF);  // start of the second escape, the address went once
}

TEST_F(TcpTransaction, AcknowledgeChecksAgainstRequestChecksum) {
  script = [](const Bytes&, const Bytes& r) {
    return GatewayAnswer{gatewayStream(r, {static_cast<uint8_t>(r.back() ^ 0x01)})};
  };
  EXPECT_FALSE(send(5, "0001"));
  EXPECT_EQ(lastResult(), ResultCode::BadChecksum);
  script = nullptr;
  EXPECT_TRUE(send(5, "0001"));
  EXPECT_EQ(link.status, "");
}

TEST_F(TcpTransaction, ReadOfZeroBytesWantsZero) {
  script = [](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, {r.back()})}; };
  EXPECT_FALSE(send(4, "000000"));  // the checksum echo is not 0
  EXPECT_EQ(lastResult(), ResultCode::BadChecksum);
  script = [](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, {0x00})}; };
  EXPECT_TRUE(send(4, "000000"));
}

TEST_F(TcpTransaction, UnknownCodeWantsOneZeroByte) {
  script = [](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, {0x00})}; };
  EXPECT_TRUE(send(100, "05"));
}

TEST_F(TcpTransaction, BadDataChecksum) {
  script = [](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, {0x12, 0x34, 0x00})}; };
  EXPECT_FALSE(send(37, "01"));
  EXPECT_EQ(lastResult(), ResultCode::BadChecksum);
}

TEST_F(TcpTransaction, BytesBeyondTheReplyAreDroppedBeforeTheNext) {
  script = [](const Bytes&, const Bytes& r) {
    Bytes s = gatewayStream(r, withXor({0x42}));
    s.insert(s.end(), {0xDE, 0xAD, 0xFF});  // stray bytes after the reply
    return GatewayAnswer{s};
  };
  ASSERT_TRUE(send(33, "01"));
  EXPECT_EQ(state.replyBuffer[0], 0x42);
  // Make sure the strays have arrived, then a clean exchange must not see them.
  ASSERT_TRUE(client.waitReadable(2000));
  script = [](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, withXor({0x24}))}; };
  ASSERT_TRUE(send(33, "01"));
  EXPECT_EQ(state.replyBuffer[0], 0x24);
}

// A reply whose last byte is a 0xFF (here the data checksum) comes with the
// second half of that pair a little later, as a gateway passing the serial
// line's bytes on as they come does. That half belongs to this reply: taken as
// the first byte of the next one, it shifted every reply after it.
TEST_F(TcpTransaction, LastDoubledByteArrivingLateStaysWithItsReply) {
  struct Case {
    const char* what;
    uint8_t code;
    std::string payload;
    Bytes reply;
  };
  const Case cases[] = {
      {"data checksum FF", 33, "01", withXor({0xFF})},
      {"acknowledge of checksum FF", 7, "FF0001FF", {}},  // from address FF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    link.address = c.code == 7 ? 0xFF : 0x03;
    script = [&c](const Bytes&, const Bytes& r) {
      Bytes s = gatewayStream(r, c.reply.empty() ? Bytes{r.back()} : c.reply);
      EXPECT_EQ(s.back(), 0xFF);
      s.pop_back();
      return GatewayAnswer{s, false, {0xFF}, 20};
    };
    ASSERT_TRUE(send(c.code, c.payload));
    link.address = 0x03;
    script = [](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, withXor({0x24}))}; };
    ASSERT_TRUE(send(33, "01")) << link.status;
    EXPECT_EQ(state.replyBuffer[0], 0x24);
  }
}

// A gateway that does not double the last 0xFF still gives a whole reply.
TEST_F(TcpTransaction, LastByteFFNotDoubledStillPasses) {
  script = [](const Bytes&, const Bytes& r) {
    Bytes s = gatewayStream(r, withXor({0xFF}));
    s.pop_back();
    return GatewayAnswer{s};
  };
  ASSERT_TRUE(send(33, "01"));
  EXPECT_EQ(state.replyBuffer[0], 0xFF);
  script = nullptr;
  EXPECT_TRUE(send(5, "0001"));
}

// More stale bytes than one read takes (a late answer to a long read, or
// several): all of them go, and the next exchange sees only its own reply.
TEST_F(TcpTransaction, ManyStaleBytesAreAllDropped) {
  script = [](const Bytes&, const Bytes& r) {
    Bytes s = gatewayStream(r, withXor({0x42}));
    s.insert(s.end(), 3000, 0x5A);
    return GatewayAnswer{s};
  };
  ASSERT_TRUE(send(33, "01"));
  ASSERT_TRUE(client.waitReadable(2000));  // one send on loopback: the whole block is there
  script = [](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, withXor({0x24}))}; };
  ASSERT_TRUE(send(33, "01"));
  EXPECT_EQ(state.replyBuffer[0], 0x24);
}

TEST_F(TcpTransaction, PeerClosingMidReplyReconnects) {
  script = [](const Bytes&, const Bytes& r) {
    Bytes s = gatewayStream(r, withXor({0x42}));
    s.resize(s.size() - 2);
    return GatewayAnswer{s, true};
  };
  EXPECT_FALSE(send(33, "01"));
  EXPECT_EQ(lastResult(), ResultCode::NoReplyTcp);
  EXPECT_TRUE(gateway.waitForConnections(2));
  EXPECT_TRUE(client.active());
  EXPECT_TRUE(link.open);  // the indicator is the window's business
  script = nullptr;
  EXPECT_TRUE(send(5, "0001"));
}

TEST_F(TcpTransaction, SilenceEndsTheExchange) {
  script = [](const Bytes&, const Bytes& r) {
    Bytes s = gatewayStream(r, withXor({0x42}));
    s.resize(s.size() - 1);  // the checksum never comes
    return GatewayAnswer{s};
  };
  EXPECT_FALSE(send(33, "01"));
  EXPECT_EQ(lastResult(), ResultCode::NoReplyTcp);
  EXPECT_TRUE(client.active());  // still connected: no new attempt
  EXPECT_EQ(gateway.connections(), 1);
}

TEST_F(TcpTransaction, PeerGoneBeforeTheExchange) {
  gateway.dropClient();
  EXPECT_FALSE(send(33, "01"));
  EXPECT_EQ(lastResult(), ResultCode::NoConnection);
  EXPECT_TRUE(gateway.frames().empty());
}

TEST_F(TcpTransaction, InactiveSocket) {
  client.close();
  EXPECT_FALSE(send(33, "01"));
  EXPECT_EQ(lastResult(), ResultCode::NoConnection);
  link.transport = nullptr;
  link.status = "x";
  EXPECT_FALSE(send(33, "01"));
  EXPECT_EQ(lastResult(), ResultCode::NoConnection);
  EXPECT_TRUE(gateway.frames().empty());
}

TEST_F(TcpTransaction, ClosedIndicatorSendsNothingAndKeepsStatus) {
  link.open = false;
  link.status = "Соед. разорвано";
  EXPECT_FALSE(send(33, "01"));
  EXPECT_EQ(link.status, "Соед. разорвано");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].ok);
  EXPECT_TRUE(records[0].sent.empty());
}

TEST_F(TcpTransaction, OversizedExchangesAreRefused) {
  // 248 data bytes after 4 payload bytes: E = 263 would not fit the count.
  EXPECT_FALSE(send(6, "F8000000"));
  EXPECT_EQ(lastResult(), ResultCode::BadLength);
  EXPECT_FALSE(send(7, std::string(254 * 2, '0')));
  EXPECT_EQ(lastResult(), ResultCode::BadLength);
  EXPECT_TRUE(gateway.frames().empty());
  // The largest read that fits: E = 255.
  Bytes data(240, 0x11);
  script = [&](const Bytes&, const Bytes& r) { return GatewayAnswer{gatewayStream(r, withXor(data))}; };
  EXPECT_TRUE(send(6, "F0000000"));
  EXPECT_EQ(state.replyBuffer[239], 0x11);
}

TEST_F(TcpTransaction, CodeOneAndBootExitSendNoPayload) {
  script = [](const Bytes&, const Bytes& r) {
    return GatewayAnswer{r[2] == 1 ? gatewayStream(r, withXor({0x80})) : gatewayStream(r, {r.back()})};
  };
  EXPECT_TRUE(send(1, "AABB"));
  EXPECT_EQ(state.replyBuffer[0], 0x80);
  EXPECT_TRUE(send(163, "AABB"));
  EXPECT_EQ(state.payload, "");
  const auto frames = gateway.frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].size(), 18u);
  EXPECT_EQ(frames[1].size(), 18u);
}

TEST(TcpClient, BadAddressAndRefusedPort) {
  TcpClient c;
  EXPECT_FALSE(c.startConnect("not-an-address", 1001));
  EXPECT_FALSE(c.active());
  EXPECT_FALSE(c.startConnect("127.0.0.1.5", 1001));

  // A port that was just free: nobody listens there.
  uint16_t port = 0;
  {
    LoopbackGateway g([](const Bytes&, const Bytes&) { return GatewayAnswer{}; });
    port = g.port();
  }
  if (c.startConnect("127.0.0.1", port)) {
    EXPECT_FALSE(c.pollConnected(2000));
  }
  EXPECT_FALSE(c.active());
  EXPECT_FALSE(c.send({1, 2, 3}));
  EXPECT_FALSE(c.waitReadable(0));
  EXPECT_TRUE(c.readSome(10).empty());
  EXPECT_FALSE(c.reactivate(100));
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// A peer that sends without pause from the moment it accepts until stopped
// (or until a cap, so that a client stuck reading cannot hang the test).
class Flooder {
 public:
  Flooder() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 1);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] {
      const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      std::vector<uint8_t> block(4096, 0x55);
      const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!m_stop && c >= 0) {
        if (std::chrono::steady_clock::now() > cap) {
          m_capped = true;
          break;
        }
        pollfd p{c, POLLOUT, 0};
        if (::poll(&p, 1, 10) > 0) (void)!::send(c, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      if (c >= 0) ::close(c);
    });
  }
  ~Flooder() {
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
  }
  uint16_t port() const { return m_port; }
  bool capped() const { return m_capped; }

 private:
  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_capped{false};
  std::thread m_thread;
};

// A gateway that never stops sending: the stale-byte read must not follow it
// for ever. Each exchange ends while the flood still runs, and fails. When the
// flood is seen still coming after the drop, nothing is sent and the outcome
// is a missing reply; whether it is seen depends on the flooder being
// scheduled in that instant, so a send followed by a failed check of the
// flood's bytes is taken too.
TEST(TcpFlood, ExchangeEndsWhileThePeerKeepsSending) {
  Flooder flood;
  TcpClient client;
  ASSERT_TRUE(client.startConnect("127.0.0.1", flood.port()));
  ASSERT_TRUE(client.pollConnected(2000));
  ASSERT_TRUE(client.waitReadable(2000));  // the flood has started
  ConsoleState state;
  LinkState link;
  GatewayTransport transport{client};
  link.name = "TCP";
  link.open = true;
  link.address = 0x03;
  link.transport = &transport;
  Transaction tx{state, link};
  std::vector<ExchangeRecord> records;
  tx.setObserver([&](const ExchangeRecord& r) { records.push_back(r); });
  for (int i = 0; i < 3; ++i) {
    state.currentCommand = 4;
    state.payload = "100000";
    const ResultCode rc = tx.run().code();
    EXPECT_NE(rc, ResultCode::Ok);
    EXPECT_NE(rc, ResultCode::NoConnection);
    if (rc == ResultCode::NoReplyTcp) {
      EXPECT_EQ(link.status, "Нет ответа tcp");
    }
  }
  EXPECT_FALSE(flood.capped());
  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records) {
    // Nothing sent means the flood was seen, and then the reply is missing.
    if (r.sent.empty()) {
      EXPECT_TRUE(r.received.empty());
    }
  }
  EXPECT_TRUE(client.active());
}

}  // namespace
}  // namespace fc
