// The console's link layer as a client process of its own, started and timed
// exactly as the minimal C clients are: the same requests, the same loop, the
// same figures. Usage: bench_link_client PORT|DEVICE COUNT
// A port: 16-byte EEPROM reads over TCP (as min_client). A device path: status
// reads on that serial line (as min_serial_client).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "link/serial_line.h"
#include "link/tcp_client.h"
#include "link/gateway_transport.h"
#include "link/serial_transport.h"
#include "link/transaction.h"

namespace {

double nowUs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_link_client PORT COUNT\n");
    return 2;
  }
  const std::string target = argv[1];
  const int count = std::atoi(argv[2]);
  const bool serial = !target.empty() && target[0] == '/';
  fc::TcpClient client;
  fc::PosixSerialLine line;
  fc::ConsoleState state;
  fc::GatewayTransport transport(client);
  fc::SerialTransport serialTransport;
  fc::LinkState link;
  link.open = true;
  if (serial) {
    if (!line.open(target)) {
      std::fprintf(stderr, "bench_link_client: cannot open %s\n", target.c_str());
      return 1;
    }
    link.name = target;
    serialTransport.setSpeed("9600");
    serialTransport.setLine(&line);
    link.transport = &serialTransport;
  } else {
    if (!client.startConnect("127.0.0.1", static_cast<uint16_t>(std::atoi(target.c_str()))) ||
        !client.pollConnected(2000)) {
      std::fprintf(stderr, "bench_link_client: no connection\n");
      return 1;
    }
    link.name = "TCP";
    link.transport = &transport;
  }
  fc::Transaction tx(state, link);
  int ok = 0;
  const double t0 = nowUs(CLOCK_MONOTONIC), c0 = nowUs(CLOCK_PROCESS_CPUTIME_ID);
  for (int i = 0; i < count; ++i) {
    state.currentCommand = serial ? 1 : 4;
    state.payload = serial ? "" : "100000";  // the status, or 16 EEPROM bytes at 000
    ok += tx.run() ? 1 : 0;
  }
  const double wall = nowUs(CLOCK_MONOTONIC) - t0, cpu = nowUs(CLOCK_PROCESS_CPUTIME_ID) - c0;
  std::printf("exchanges %d ok %d wall_us %.3f cpu_us %.3f\n", count, ok, wall / count, cpu / count);
  return ok == count ? 0 : 1;
}
