// fire-sim: the simulated controller as a stand-alone peer, behind a TCP
// gateway on 127.0.0.1 or on a pseudo terminal.
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sim/controller.h"
#include "sim/demo.h"
#include "sim/gateway.h"
#include "sim/serial_face.h"

namespace {

const char* kUsage =
    "Usage: fire-sim --tcp PORT [--address HEX]\n"
    "       fire-sim --pty [--echo] [--nine-bit] [--address HEX]\n"
    "\n"
    "Runs a simulated controller with a demo state until SIGINT or SIGTERM.\n"
    "  --tcp PORT     serve a serial gateway on 127.0.0.1:PORT (0 = any free port)\n"
    "  --pty          open a pseudo terminal and print its device path\n"
    "  --echo         on the pty, echo every received byte (a bus that hears itself)\n"
    "  --nine-bit     on the pty, take the line's parity setting as the ninth bit:\n"
    "                 a frame starts only at a byte sent with MARK\n"
    "  --address HEX  the controller's bus address (default 03)\n"
    "  --status HEX   answer every status read with this word (each area asked for)\n"
    "  --events SEC   now and then an alarm, a key, a fault: one every SEC seconds\n"
    "  --event-per-poll  a new event before every status read\n"
    "  --help         this text\n";

struct Options {
  bool tcp = false;
  long port = 0;
  bool pty = false;
  bool echo = false;
  bool nineBit = false;
  long address = fc::sim::kDefaultAddress;
  long status = -1;
  long eventSeconds = 0;
  bool eventPerPoll = false;
};

bool parseNumber(const char* s, int base, long max, long& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, base);
  if (!*s || *end || v < 0 || v > max) return false;
  out = v;
  return true;
}

// 0 ok, 1 help shown, 2 error
int parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 1;
    } else if (a == "--tcp" && hasValue) {
      o.tcp = true;
      if (!parseNumber(argv[++i], 10, 65535, o.port)) return 2;
    } else if (a == "--pty") {
      o.pty = true;
    } else if (a == "--echo") {
      o.echo = true;
    } else if (a == "--nine-bit") {
      o.nineBit = true;
    } else if (a == "--address" && hasValue) {
      if (!parseNumber(argv[++i], 16, 255, o.address)) return 2;
    } else if (a == "--status" && hasValue) {
      if (!parseNumber(argv[++i], 16, 255, o.status)) return 2;
    } else if (a == "--events" && hasValue) {
      if (!parseNumber(argv[++i], 10, 3600, o.eventSeconds)) return 2;
    } else if (a == "--event-per-poll") {
      o.eventPerPoll = true;
    } else {
      return 2;
    }
  }
  return o.tcp != o.pty ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  const int p = parse(argc, argv, opt);
  if (p == 1) return 0;
  if (p == 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  // Signals are taken synchronously, between clock ticks.
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
  // A background start may have inherited SIGINT ignored; we want it.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);

  fc::sim::Controller controller;
  fc::sim::seedDemo(controller);
  controller.setBusAddress(uint8_t(opt.address));
  if (opt.status >= 0) controller.setStatus(uint8_t(opt.status));
  controller.setEventOnStatusRead(opt.eventPerPoll);
  fc::sim::DemoActivity activity(int(opt.eventSeconds));

  fc::sim::Gateway gateway(controller);
  fc::sim::SerialFace serial(controller);
  if (opt.tcp) {
    if (!gateway.start(uint16_t(opt.port))) {
      std::fprintf(stderr, "fire-sim: cannot listen on 127.0.0.1:%ld: %s\n", opt.port,
                   std::strerror(errno));
      return 1;
    }
    std::printf("fire-sim: controller %02lX behind a gateway on 127.0.0.1:%u\n", opt.address,
                unsigned(gateway.port()));
  } else {
    if (!serial.start(opt.echo, opt.nineBit)) {
      std::fprintf(stderr, "fire-sim: cannot open a pseudo terminal: %s\n", std::strerror(errno));
      return 1;
    }
    std::printf("%s\n", serial.slavePath().c_str());
  }
  std::fflush(stdout);

  const timespec tick{1, 0};
  while (true) {
    const int s = sigtimedwait(&sigs, nullptr, &tick);
    if (s == SIGINT || s == SIGTERM) break;
    if (s < 0 && errno == EAGAIN) {
      controller.advanceClock(1);
      activity.second(controller);
    }
  }
  gateway.stop();
  serial.stop();
  return 0;
}
