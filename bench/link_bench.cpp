// Link layer throughput: TCP through an in-process loopback gateway, and the
// serial transport over a pty pair with a controller on the far end.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <thread>

#include "../tests/link/loopback_gateway.h"
#include "../tests/link/reply_bytes.h"
#include "bare_tcp_link.h"
#include "link/frames.h"
#include "link/serial_line.h"
#include "link/tcp_client.h"
#include "link/hex.h"
#include "link/gateway_transport.h"
#include "link/serial_transport.h"
#include "link/transaction.h"
#include "sim/controller.h"
#include "sim/gateway.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread: the console's own work, without the time
// it sleeps waiting for the peer.
double threadCpuUs() {
  // This clock advances only while the calling thread runs, so a value means something only as the
  // difference of two calls on the same thread.
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}
using Bytes = std::vector<uint8_t>;

using fc::test::withXor;

double usSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// The handler times its own work so that it can be taken out of the mean. What remains still holds
// wake-ups and loopback hops, which is why the thread's CPU time is measured beside it.
void benchTcp(int count) {
  // The handler adds to this with a separate load and store, so the sum is right only while no two
  // handler calls overlap.
  std::atomic<double> peerUs{0};
  fc::test::LoopbackGateway gateway([&](const Bytes&, const Bytes& req) {
    const auto t0 = Clock::now();
    Bytes data(16);
    // The data runs from 0xF0 to 0xFF, so each reply ends its data with 0xFF, the byte that
    // min_client.c has to treat specially when it comes as a pair.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xF0 + i);
    fc::test::GatewayAnswer a{fc::test::gatewayStream(req, withXor(data))};
    peerUs = peerUs + usSince(t0);
    return a;
  });
  fc::bench::BareTcpLink bare;
  if (!bare.open(gateway.port())) {
    std::printf("tcp: no connection to the loopback gateway\n");
    return;
  }
  // The names bind to the members in declaration order, so a member added to or moved in
  // BareTcpLink must be followed here. They are references: what is written to state is what tx
  // reads.
  auto& [client, state, transport, link, tx] = bare;
  int ok = 0;
  const auto t0 = Clock::now();
  const double cpu0 = threadCpuUs();
  for (int i = 0; i < count; ++i) {
    state.currentCommand = 6;
    state.payload = "10 00 10 00";
    // A failed exchange is left out of ok but does not stop the loop, and its time still counts in
    // the mean.
    ok += tx.run();
  }
  // Read before the wall clock, as cpu0 was read after it, so the CPU interval lies within the
  // wall interval.
  const double cpuPerUs = (threadCpuUs() - cpu0) / count;
  const double totalUs = usSince(t0);
  const double perUs = totalUs / count;
  const double peerPerUs = peerUs.load() / count;
  std::printf("tcp loopback: %d exchanges (%d ok), 16-byte flash reads\n", count, ok);
  std::printf("  exchanges per second      : %.0f\n", count / (totalUs / 1e6));
  std::printf("  mean time per exchange    : %.1f us\n", perUs);
  std::printf("  gateway's time (handler)  : %.1f us\n", peerPerUs);
  std::printf("  total minus gateway       : %.1f us (includes the loopback hops and thread wake-ups)\n",
              perUs - peerPerUs);
  std::printf("  console's own CPU time    : %.1f us per exchange (its thread, system calls included)\n",
              cpuPerUs);
}

// The same reads through the simulated controller's gateway.
void benchSimTcp(int count) {
  fc::sim::Controller controller;
  fc::sim::Gateway gateway(controller);
  if (!gateway.start(0)) {
    std::printf("sim gateway: did not start\n");
    return;
  }
  fc::bench::BareTcpLink bare;
  if (!bare.open(gateway.port())) {
    std::printf("sim gateway: no connection\n");
    return;
  }
  auto& [client, state, transport, link, tx] = bare;
  // The simulated controller has its own bus address, so the link takes it from there instead of
  // relying on a default.
  link.address = controller.busAddress();
  int ok = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < count; ++i) {
    state.currentCommand = 4;
    state.payload = "10 00 00";
    ok += tx.run();
  }
  const double totalUs = usSince(t0);
  std::printf("tcp to the simulated gateway: %d exchanges (%d ok), 16-byte EEPROM reads\n", count, ok);
  std::printf("  exchanges per second      : %.0f\n", count / (totalUs / 1e6));
  std::printf("  mean time per exchange    : %.1f us (controller model included)\n", totalUs / count);
}

// The far end of the pty: one controller without echo, answering each
// request as it completes.
void serialController(int fd, std::atomic<bool>& stop) {
  // Kept across reads, because one read may bring part of a request or more than one.
  Bytes req;
  while (!stop) {
    // The wait is limited to 50 ms so that stop is noticed even when no request comes.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    uint8_t buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    req.insert(req.end(), buf, buf + n);
    while (req.size() >= 2 && req.size() >= static_cast<size_t>(req[1]) + 2) {
      // An EEPROM read with payload 10 00 00 has L = 5 and is 7 bytes long. Its fourth byte, 0x10,
      // asks for 16 data bytes; any command other than 4 gets the single byte 0x42. The address is
      // not checked.
      const size_t len = static_cast<size_t>(req[1]) + 2;  // address, L, command, payload, checksum
      const Bytes one(req.begin(), req.begin() + static_cast<std::ptrdiff_t>(len));
      req.erase(req.begin(), req.begin() + static_cast<std::ptrdiff_t>(len));
      const Bytes reply = one[2] == 4 ? withXor(Bytes(one[3], 0x5A)) : withXor({0x42});
      (void)!::write(fd, reply.data(), reply.size());
    }
  }
}

void benchSerial(int count, int speed) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::printf("serial: no pty\n");
    return;
  }
  // Raw mode turns off the terminal's echo, line buffering and character translation, which would
  // otherwise alter binary frames or send them back.
  termios tio{};
  ::tcgetattr(master, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(master, TCSANOW, &tio);
  fc::PosixSerialLine line;
  if (!line.open(::ptsname(master))) {
    std::printf("serial: cannot open the pty\n");
    ::close(master);
    return;
  }
  std::atomic<bool> stop{false};
  // The thread borrows master and stop by reference, so both must outlive it.
  std::thread far([&] { serialController(master, stop); });

  fc::ConsoleState state;
  fc::SerialTransport serialTransport;
  fc::LinkState link;
  link.name = "1";
  link.open = true;
  link.address = 0x10;
  // The speed does not slow a pty down; it matters below for working out the byte times of a real
  // line.
  serialTransport.setSpeed(std::to_string(speed));
  serialTransport.setLine(&line);
  link.transport = &serialTransport;
  fc::Transaction tx(state, link);

  struct Case {
    const char* name;
    uint8_t code;
    const char* payload;
    // Counts the address, L, command, payload and checksum: 5 for a one-byte payload, 7 for three.
    // The reply count is the data plus its checksum.
    int requestBytes;
    int replyBytes;
  };
  const Case cases[] = {{"device status (33)", 33, "05", 5, 2}, {"16-byte EEPROM read (4)", 4, "10 00 00", 7, 17}};
  for (const auto& c : cases) {
    int ok = 0;
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
      state.currentCommand = c.code;
      state.payload = c.payload;
      ok += tx.run();
    }
    const double perMs = usSince(t0) / 1000.0 / count;
    // This is the status left by the last exchange, which need not be one that failed.
    if (ok < count) std::printf("  last status: %s\n", link.status.c_str());
    // 11 bit times per byte: start, 8 data, parity, stop.
    const double bytesMs = (c.requestBytes + c.replyBytes) * 11.0 * 1000.0 / speed;
    std::printf("serial pty, %d bit/s, no echo, %s: %d exchanges (%d ok)\n", speed, c.name, count, ok);
    std::printf("  mean time per exchange    : %.2f ms\n", perMs);
    // At 19200 bit/s the status read takes (5 + 2) * 11 * 1000 / 19200 = 4.01 ms of byte times,
    // giving a minimum of 24.01 ms; the EEPROM read takes 13.75 ms, giving 33.75 ms.
    std::printf("  protocol minimum          : %.2f ms (20 ms probe + %.2f ms of byte times)\n", 20.0 + bytesMs,
                bytesMs);
    std::printf("  over the 20 ms probe      : %.2f ms (a pty moves bytes at once: no byte times)\n", perMs - 20.0);
  }
  // The thread must have ended before master is closed, since it polls and reads that descriptor;
  // the join may wait out one 50 ms poll.
  stop = true;
  far.join();
  line.close();
  ::close(master);
}

}  // namespace

int main(int argc, char** argv) {
  const int tcpCount = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int serialCount = argc > 2 ? std::atoi(argv[2]) : 50;
  // A count that is zero, negative or not a number falls back to the default, which also keeps the
  // divisions by count valid.
  benchTcp(tcpCount > 0 ? tcpCount : 5000);
  benchSimTcp(tcpCount > 0 ? tcpCount : 5000);
  benchSerial(serialCount > 0 ? serialCount : 50, 19200);
  return 0;
}
