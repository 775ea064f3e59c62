// The Windows transports against a fire-sim running beside the test (started by
// scripts/test_windows.sh): its pty reached as a COM port, its gateway through
// Winsock. Without the environment that names them the tests skip.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "link/console_state.h"
#include "link/frames.h"
#include "link/hex.h"
#include "link/gateway_transport.h"
#include "link/link_state.h"
#include "link/serial_line.h"
#include "link/serial_transport.h"
#include "link/tcp_client.h"
#include "link/transaction.h"
#include "sim/controller.h"
#include "sim/gateway.h"

namespace fc::test {
namespace {

// FC_PEER_COM: a "fire-sim --pty" behind that COM number; FC_PEER_COM_ECHO:
// one with --echo --nine-bit; FC_PEER_COM_NINE_BIT: one with --nine-bit only;
// FC_PEER_TCP: a "fire-sim --tcp" port.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string hexOf(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) s += ByteToHex(b);
  return s;
}

const std::vector<uint8_t> kData = {0xFF, 0x00, 0xFF, 0xFF, 0x12, 0xFE, 0x01, 0xFF};

struct Exchanger {
  ConsoleState state;
  LinkState link;
  Transaction tx{state, link};

  bool run(uint8_t code, const std::string& payload) {
    state.currentCommand = code;
    state.payload = payload;
    return tx.run();
  }
  std::vector<uint8_t> reply(size_t n) const {
    return {state.replyBuffer.begin(), state.replyBuffer.begin() + static_cast<long>(n)};
  }
  // A COM link to fire-sim (address 03) on an opened line.
  void useSerial(Win32SerialLine& line, const std::string& com) {
    link.name = com;
    link.open = true;
    link.address = 0x03;
    serial.setSpeed("9600");
    serial.setLine(&line);
    link.transport = &serial;
  }
  // A gateway link on a connected client.
  void useTcp(TcpClient& tcp) {
    gateway.emplace(tcp);
    link.transport = &*gateway;
    link.open = true;
  }

  SerialTransport serial;
  std::optional<GatewayTransport> gateway;
};

// A write and a read back of each memory, 0xFF bytes included.
void roundTripEachMemory(Exchanger& ex, const std::string& okText) {
  struct Case { uint8_t write, read; std::string addr; };
  for (const Case& c : {Case{5, 4, "2001"}, Case{3, 2, "7800"}, Case{7, 6, "F0FF01"}, Case{9, 8, "20"}}) {
    ASSERT_TRUE(ex.run(c.write, c.addr + hexOf(kData))) << ex.link.status << " code " << int(c.write);
    EXPECT_EQ(ex.link.status, okText);
    ASSERT_TRUE(ex.run(c.read, "08" + c.addr)) << ex.link.status << " code " << int(c.read);
    EXPECT_EQ(ex.reply(kData.size()), kData) << "code " << int(c.read);
  }
}

enum class Line { Plain, Echo, NineBit };

const char* lineVariable(Line l) {
  switch (l) {
    case Line::Plain: return "FC_PEER_COM";
    case Line::Echo: return "FC_PEER_COM_ECHO";
    case Line::NineBit: return "FC_PEER_COM_NINE_BIT";
  }
  return "";
}

class PeerSerial : public ::testing::TestWithParam<Line> {
 protected:
  void SetUp() override {
    const std::string com = env(lineVariable(GetParam()));
    if (com.empty()) GTEST_SKIP() << "no fire-sim COM port given";
    path = comDevicePath(std::atoi(com.c_str()));
    ASSERT_TRUE(line.open(path)) << path;
    ex.useSerial(line, com);
  }

  std::string path;
  Win32SerialLine line;
  Exchanger ex;
};

TEST_P(PeerSerial, WritesAndReadsMemoryWithTheEchoProbe) {
  roundTripEachMemory(ex, "O.Key");
  ASSERT_TRUE(ex.run(1, ""));  // the 20 ms reads of the status request
  EXPECT_EQ(ex.link.status, "O.Key");
}

TEST_P(PeerSerial, SilentAddressTimesOut) {
  ex.link.address = 0x04;
  for (uint8_t code : {1, 4}) {
    ex.state.payload = "010000";
    EXPECT_FALSE(ex.run(code, "010000")) << int(code);
    EXPECT_EQ(ex.link.status, "Нет ответа") << int(code);
  }
  ex.link.address = 0x03;
  EXPECT_TRUE(ex.run(1, "")) << ex.link.status;
}

TEST_P(PeerSerial, ReadsWithoutDataReturnNoByte) {
  ASSERT_TRUE(line.configure(9600, Parity::Mark));
  line.purge();
  // A zero timeout must not turn into "wait for ever".
  EXPECT_EQ(line.readByte(0), std::nullopt);
  EXPECT_EQ(line.readByte(20), std::nullopt);
  EXPECT_TRUE(line.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Lines, PeerSerial, ::testing::Values(Line::Plain, Line::Echo),
                         [](const auto& info) { return info.param == Line::Echo ? "Echo" : "Plain"; });

// The simulated bus answers only a frame whose address byte went out with
// MARK and whose other bytes went out with SPACE. (The echo line checks the
// same in every exchange above; without echo the far end must take the
// address byte within the probe time, which a loaded machine may miss, so
// only this test relies on it.)
class PeerParity : public PeerSerial {};

TEST_P(PeerParity, OnlyMarkThenSpaceIsAnswered) {
  const std::vector<uint8_t> status = {0x03, 0x02, 0x01, 0x03 ^ 0x02 ^ 0x01};
  auto send = [&](Parity first, Parity rest) {
    if (!line.configure(9600, first)) return false;
    line.purge();
    if (!line.writeByte(status[0])) return false;
    // As the transaction does: the probe time lets the far end take the
    // address byte under the parity it was sent with.
    EXPECT_EQ(line.readByte(20), std::nullopt);
    if (!line.drain() || !line.setParity(rest)) return false;
    for (size_t i = 1; i < status.size(); ++i) {
      if (!line.writeByte(status[i])) return false;
    }
    return true;
  };
  struct Case { Parity first, rest; bool answered; };
  for (const Case& c : {Case{Parity::Space, Parity::Space, false}, Case{Parity::Mark, Parity::Mark, false},
                        Case{Parity::Mark, Parity::Space, true}}) {
    ASSERT_TRUE(send(c.first, c.rest)) << "Windows error " << ::GetLastError();
    const auto b = line.readByte(300);
    EXPECT_EQ(b.has_value(), c.answered) << int(c.first) << int(c.rest);
    if (b) {
      EXPECT_EQ(line.readByte(300), *b) << "one status byte and its checksum";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, PeerParity, ::testing::Values(Line::NineBit));

TEST(PeerSerialOpen, MissingPortOrPlainFileIsRefused) {
  Win32SerialLine line;
  EXPECT_FALSE(line.open(comDevicePath(19)));  // no such port in the test prefix
  const char* file = "peer_link_test_plain.txt";
  if (FILE* f = std::fopen(file, "w")) std::fclose(f);
  EXPECT_FALSE(line.open(file)) << "a plain file has no line state";
  std::remove(file);
  EXPECT_FALSE(line.isOpen());
  EXPECT_FALSE(line.configure(9600, Parity::Mark));
  EXPECT_FALSE(line.writeByte(1));
  EXPECT_EQ(line.readByte(10), std::nullopt);
}

// The reason is shown in the window and printed by fire-cli, both of which
// take it as UTF-8: on a Windows whose code page is not UTF-8 (1251 on a
// Russian one) the system's text must come converted, not in that code page.
TEST(PeerSerialOpen, TheReasonForAFailedOpenIsUtf8) {
  Win32SerialLine line;
  const std::string path = comDevicePath(19);
  ASSERT_FALSE(line.open(path));
  const std::string& why = line.openError();
  ASSERT_GT(why.size(), path.size() + 2) << why;
  EXPECT_EQ(why.rfind(path + ": ", 0), 0u) << why;
  EXPECT_GT(::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, why.data(), int(why.size()), nullptr, 0), 0)
      << "not UTF-8 (code page " << ::GetACP() << "): " << why;
  EXPECT_EQ(why.find('\r'), std::string::npos);
  EXPECT_EQ(why.find('\n'), std::string::npos);
}

TEST(PeerSerialOpen, ComNumbersAboveNineUseTheDevicePrefix) {
  EXPECT_EQ(comDevicePath(5), "\\\\.\\COM5");
  EXPECT_EQ(comDevicePath(12), "\\\\.\\COM12");
}

TEST(PeerSerialOpen, ADevicePathIsTakenAsItStands) {
  struct Case { const char* choice; bool path; };
  const Case cases[] = {{"\\\\.\\COM5", true}, {"\\\\.\\COM12", true}, {"COM5", false},
                        {"5", false}, {"TCP", false}, {"", false}, {"\\\\", false}};
  for (const auto& c : cases) EXPECT_EQ(isDevicePath(c.choice), c.path) << c.choice;
}

class PeerTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string port = env("FC_PEER_TCP");
    if (port.empty()) GTEST_SKIP() << "no fire-sim gateway given";
    gatewayPort = static_cast<uint16_t>(std::atoi(port.c_str()));
    ASSERT_TRUE(tcp.startConnect("127.0.0.1", gatewayPort));
    ASSERT_TRUE(tcp.pollConnected(2000));
    ex.useTcp(tcp);
  }

  uint16_t gatewayPort = 0;
  TcpClient tcp;
  Exchanger ex;
};

TEST_F(PeerTcp, WritesAndReadsMemoryWithStuffBytes) { roundTripEachMemory(ex, ""); }

TEST_F(PeerTcp, SilentAddressTimesOutAndTheLinkStaysUsable) {
  ex.link.address = 0x04;
  EXPECT_FALSE(ex.run(4, "010000"));
  EXPECT_EQ(ex.link.status, "Нет ответа tcp");
  EXPECT_TRUE(tcp.active());
  ex.link.address = 0x03;
  EXPECT_TRUE(ex.run(1, "")) << ex.link.status;
}

TEST_F(PeerTcp, ClosedThenReactivated) {
  tcp.close();
  EXPECT_FALSE(ex.run(1, ""));
  EXPECT_EQ(ex.link.status, "Нет соединения");
  ASSERT_TRUE(tcp.reactivate(2000));
  EXPECT_TRUE(ex.run(1, "")) << ex.link.status;
}

TEST_F(PeerTcp, WaitWithoutDataEndsAndKeepsTheConnection) {
  EXPECT_FALSE(tcp.waitReadable(50));
  EXPECT_TRUE(tcp.active());
  EXPECT_TRUE(tcp.readSome(16).empty());
  EXPECT_TRUE(tcp.active());
}

// A port on which nothing listens: bound and released again.
uint16_t closedPort() {
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::closesocket(s);
  return ntohs(a.sin_port);
}

TEST(PeerTcpConnect, RefusedAndBadAddressFail) {
  TcpClient tcp;
  EXPECT_FALSE(tcp.startConnect("not an address", 1001));
  EXPECT_FALSE(tcp.active());
  const uint16_t port = closedPort();
  const bool started = tcp.startConnect("127.0.0.1", port);
  if (started) {
    EXPECT_FALSE(tcp.pollConnected(2000));
  }
  EXPECT_FALSE(tcp.active());
  EXPECT_FALSE(tcp.connecting()) << "a refused connect leaves no socket behind";
  EXPECT_FALSE(tcp.send({1, 2, 3}));
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// The simulated controller's gateway on Winsock, in this process: what the
// window's demo mode runs on Windows.
class WinsockGateway : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gateway.start(0));
    ASSERT_TRUE(tcp.startConnect("127.0.0.1", gateway.port()));
    ASSERT_TRUE(tcp.pollConnected(2000));
    ex.useTcp(tcp);
  }

  sim::Controller controller;
  sim::Gateway gateway{controller};
  TcpClient tcp;
  Exchanger ex;
};

TEST_F(WinsockGateway, MemoryRoundTrip) {
  ASSERT_TRUE(ex.run(7, "F0FF01" + hexOf(kData))) << ex.link.status;
  EXPECT_EQ(controller.read(sim::Memory::Flash, 0x1FFF0, kData.size()), kData);
  ASSERT_TRUE(ex.run(6, "08F0FF01")) << ex.link.status;
  EXPECT_EQ(ex.reply(kData.size()), kData);
}

TEST_F(WinsockGateway, FaultsGiveTheirStatusAndTheLinkRecovers) {
  struct Case { const char* name; sim::Faults f; const char* status; };
  auto faults = [](auto set) { sim::Faults f; set(f); f.count = 1; return f; };
  const Case cases[] = {
      {"no reply", faults([](auto& f) { f.noReply = true; }), "Нет ответа tcp"},
      {"bad checksum", faults([](auto& f) { f.badChecksum = true; }), "Ошибка KS"},
      // The peer drops the connection: Winsock must notice, and the next
      // exchange finds the gateway dialled again.
      {"disconnect", faults([](auto& f) { f.disconnectMidReply = true; }), "Нет ответа tcp"},
  };
  controller.write(sim::Memory::Eeprom, 0, {1, 2, 3, 4});
  for (const auto& c : cases) {
    controller.setFaults(c.f);
    EXPECT_FALSE(ex.run(4, "040000")) << c.name;
    EXPECT_EQ(ex.link.status, c.status) << c.name;
    controller.clearFaults();
    bool again = ex.run(4, "040000");
    if (!again) again = ex.run(4, "040000");  // a reconnect may still be completing
    EXPECT_TRUE(again) << c.name << ": " << ex.link.status;
    EXPECT_EQ(ex.reply(4), (std::vector<uint8_t>{1, 2, 3, 4})) << c.name;
  }
}

// A client that sends and never reads fills the gateway's socket: the next
// client must still be served, and the gateway must still stop.
TEST_F(WinsockGateway, AClientThatStopsReadingHoldsNothing) {
  const SOCKET stuck = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(stuck, INVALID_SOCKET);
  const int small = 4096;
  ::setsockopt(stuck, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(gateway.port());
  ASSERT_EQ(::connect(stuck, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  u_long nonBlocking = 1;
  ::ioctlsocket(stuck, FIONBIO, &nonBlocking);
  const std::vector<uint8_t> request = gatewayFrame(buildFrame(ex.link.address, 4, "100000"));
  // Requests until the gateway takes no more: it is then blocked on its
  // answers. Half a second without a byte taken counts as blocked.
  const DWORD giveUp = ::GetTickCount() + 30'000;
  DWORD lastTaken = ::GetTickCount();
  size_t queued = 0;
  while (::GetTickCount() - lastTaken < 500 && ::GetTickCount() < giveUp) {
    const int n = ::send(stuck, reinterpret_cast<const char*>(request.data()), int(request.size()), 0);
    if (n > 0) {
      queued += size_t(n);
      lastTaken = ::GetTickCount();
    } else {
      ::Sleep(5);
    }
  }
  ASSERT_LT(::GetTickCount(), giveUp) << "the gateway kept reading " << queued << " bytes";

  tcp.close();
  ASSERT_TRUE(tcp.startConnect("127.0.0.1", gateway.port()));
  ASSERT_TRUE(tcp.pollConnected(2000));
  bool served = ex.run(4, "040000");
  if (!served) served = ex.run(4, "040000");  // the first may meet the old client's drop
  EXPECT_TRUE(served) << ex.link.status;
  ::closesocket(stuck);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// FC_PEER_VANISH_COM: a fire-sim pty of its own behind that COM number, and
// FC_PEER_VANISH_PID its process, which the test ends as an adapter is
// pulled out.
bool endUnixProcess(const std::string& pid) {
  // Wine starts a Unix program as it starts a Windows one, but gives no
  // process handle to wait on: the test watches the line instead.
  std::string cmd = "/bin/kill " + pid;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  return ::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
}

TEST(PeerSerialVanish, AGoneDeviceClosesTheLine) {
  const std::string com = env("FC_PEER_VANISH_COM");
  const std::string pid = env("FC_PEER_VANISH_PID");
  if (com.empty() || pid.empty()) GTEST_SKIP() << "no fire-sim to end";
  Win32SerialLine line;
  ASSERT_TRUE(line.open(comDevicePath(std::atoi(com.c_str()))));
  Exchanger ex;
  ex.useSerial(line, com);
  ASSERT_TRUE(ex.run(1, "")) << ex.link.status;
  EXPECT_FALSE(line.lost());
  ASSERT_TRUE(endUnixProcess(pid)) << "Windows error " << ::GetLastError();
  // Status requests (20 ms each when unanswered) until the line finds the device gone.
  for (int i = 0; i < 200 && ex.link.open; ++i) (void)ex.run(1, "");
  EXPECT_TRUE(line.lost());
  EXPECT_FALSE(ex.link.open) << "the transaction closed the link";
  EXPECT_EQ(ex.link.status, "Порт закрыт");
  EXPECT_FALSE(ex.run(1, ""));
  EXPECT_EQ(ex.link.status, "Порт закрыт");
}

}  // namespace
}  // namespace fc::test
