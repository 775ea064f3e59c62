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
#include <vector>

#include "sim/controller.h"
#include "sim/demo.h"
#include "sim/gateway.h"
#include "sim/memory_map.h"
#include "sim/serial_face.h"

namespace {

// The defaults in this text are written by hand: a change to kDefaultAddress or to the default
// seed must be repeated here.
const char* kUsage =
    "Usage: fire-sim --tcp PORT [OPTION...] [FAULT...] [WHEN...]\n"
    "       fire-sim --pty [--echo] [--nine-bit] [OPTION...] [FAULT...] [WHEN...]\n"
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
    "  --blank        an erased controller instead of the demo: its configuration,\n"
    "                 counts and key list read FF; identity, clock and events stay\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "Faults in the replies (any together; none: every reply is sound):\n"
    "  --no-reply              the controller stays silent\n"
    "  --bad-checksum          the last reply byte is wrong\n"
    "  --short-reply N         the last N bytes of the reply are left out\n"
    "  --slow-bytes MS         a pause of MS milliseconds before each byte sent\n"
    "  --disconnect-mid-reply  half the reply, then the gateway drops the connection\n"
    "                          (on the pty: half the reply only)\n"
    "  --garbage               junk of the reply's length that fails every check\n"
    "Which replies get them (default: every one):\n"
    "  --fault-from N          none before the Nth reply, counting from 1\n"
    "  --fault-every N         every Nth reply (the Nth, the 2Nth, ...; from --fault-from on)\n"
    "  --fault-share P         a share P (0 to 1) of them, drawn at random\n"
    "  --fault-seed N          the seed of that draw (default 1): the same seed, the same replies\n"
    "  --fault-count N         only the first N replies hit, then the faults end\n";

// What the command line asks for. The numbers are long because takeNumber fills them; their ranges
// are checked there, before main narrows them to the types the simulator takes.
struct Options {
  bool tcp = false;
  long port = 0;
  bool pty = false;
  bool echo = false;
  bool nineBit = false;
  long address = fc::sim::kDefaultAddress;
  // -1 means not given: takeNumber accepts only 0 to FF for --status, so no value from the user
  // can collide with it.
  long status = -1;
  long eventSeconds = 0;
  bool eventPerPoll = false;
  bool blank = false;
  fc::sim::Faults faults;
  bool anyFault = false;
};

// The whole string must be a number from 0 to max: empty text, trailing characters and overflow
// (through errno, hence cleared first) all fail, and out then keeps its old value. In base 16 both
// "1F" and "0x1F" give 31.
bool parseNumber(const char* s, int base, long max, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, base);
  if (!*s || *end || errno || v < 0 || v > max) return false;
  out = v;
  return true;
}

bool parseShare(const char* s, double& out) {
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // Written as a negated range test so that NaN, which strtod accepts and which fails every
  // comparison, is refused too.
  if (!*s || *end || !(v >= 0.0 && v <= 1.0)) return false;
  out = v;
  return true;
}

// An option with a number: where it goes, its range, and whether it is a
// fault by itself (the others only say which replies get the faults).
struct NumberFault {
  const char* name;
  long min, max;
  // Pointer to the member of Faults that the value goes to, so one loop in parseFault serves the
  // whole table. The fields are int, so max must fit an int.
  int fc::sim::Faults::*field;
  bool isFault;
};

// parseFault searches this table by name; a new numeric option needs a row here and its line in
// kUsage.
const NumberFault kNumberFaults[] = {
    {"--short-reply", 1, 255, &fc::sim::Faults::shortReply, true},
    {"--slow-bytes", 1, 60000, &fc::sim::Faults::slowByteMs, true},
    {"--fault-from", 1, 1000000000, &fc::sim::Faults::first, false},
    {"--fault-every", 1, 1000000, &fc::sim::Faults::everyNth, false},
    {"--fault-count", 1, 1000000000, &fc::sim::Faults::count, false},
};

// A fault that is simply on or off: naming the option sets the field to true, and no value
// follows.
struct FlagFault {
  const char* name;
  bool fc::sim::Faults::*field;
};

const FlagFault kFlagFaults[] = {
    {"--no-reply", &fc::sim::Faults::noReply},
    {"--bad-checksum", &fc::sim::Faults::badChecksum},
    {"--disconnect-mid-reply", &fc::sim::Faults::disconnectMidReply},
    {"--garbage", &fc::sim::Faults::garbage},
};

// The outcome of parse. main looks at help, then version, then error; with none of them set, the
// options can be used.
struct Parsed {
  bool help = false;
  bool version = false;
  std::string error;  // what is wrong, naming the option
};

// A value too long to quote whole is cut: the message must stay one line.
std::string quoted(const char* value) {
  std::string v(value);
  if (v.size() > 40) v = v.substr(0, 40) + "...";
  return "\"" + v + "\"";
}

// For --address this gives "a hex number 0 to FF", for --short-reply "a whole number 1 to 255".
std::string numberRange(long min, long max, bool hex) {
  char text[64];
  std::snprintf(text, sizeof text, hex ? "a hex number %lX to %lX" : "a whole number %ld to %ld", min, max);
  return text;
}

// The value of the option at argv[i], or an error naming it.
const char* valueOf(int argc, char** argv, int& i, Parsed& p) {
  // The next argument is taken whatever it looks like: in "--tcp --pty" the text "--pty" becomes
  // the port and is then refused as a number. i moves onto the value, so the loop in parse goes on
  // after it.
  if (i + 1 < argc) return argv[++i];
  p.error = std::string(argv[i]) + " needs a value";
  return nullptr;
}

bool takeNumber(int argc, char** argv, int& i, int base, long min, long max, long& out, Parsed& p) {
  // Copied before valueOf moves i, so that the message names the option and not its value.
  const std::string name = argv[i];
  const char* v = valueOf(argc, argv, i, p);
  if (!v) return false;
  // parseNumber knows only the upper limit, so a value below min has already been stored in out
  // when this fails. Callers must give up on false, as parse does.
  if (parseNumber(v, base, max, out) && out >= min) return true;
  p.error = name + " takes " + numberRange(min, max, base == 16) + ", not " + quoted(v);
  return false;
}

// 1: a fault option, taken; 0: not one; -1: one with a bad value.
int parseFault(int argc, char** argv, int& i, Options& o, Parsed& p, std::string& selector) {
  const std::string a = argv[i];
  for (const FlagFault& f : kFlagFaults) {
    if (a != f.name) continue;
    o.faults.*f.field = true;
    o.anyFault = true;
    return 1;
  }
  for (const NumberFault& f : kNumberFaults) {
    if (a != f.name) continue;
    long v = 0;
    if (!takeNumber(argc, argv, i, 10, f.min, f.max, v, p)) return -1;
    o.faults.*f.field = int(v);
    // Options such as --fault-every do not count as a fault; parse uses this to refuse a selection
    // with nothing to select for.
    o.anyFault = o.anyFault || f.isFault;
    // Only the first selector is remembered, as the error message names just one.
    if (!f.isFault && selector.empty()) selector = f.name;
    return 1;
  }
  if (a == "--fault-share") {
    const char* v = valueOf(argc, argv, i, p);
    if (!v) return -1;
    if (!parseShare(v, o.faults.share)) {
      p.error = a + " takes a share from 0 to 1, not " + quoted(v);
      return -1;
    }
    if (selector.empty()) selector = a;
    return 1;
  }
  // Unlike the selectors, a seed does not set selector, so it is accepted without any fault.
  if (a == "--fault-seed") {
    long v = 0;
    if (!takeNumber(argc, argv, i, 10, 0, 0xFFFFFFFFL, v, p)) return -1;
    o.faults.seed = uint32_t(v);
    return 1;
  }
  return 0;
}

// Reads the arguments from left to right and stops at the first error, --help or --version. A bad
// option before --help is therefore reported, while one after it is never seen.
Parsed parse(int argc, char** argv, Options& o) {
  Parsed p;
  std::string selector;  // the first option that picks replies for the faults
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      p.help = true;
      return p;
    } else if (a == "--version") {
      p.version = true;
      return p;
    } else if (a == "--tcp") {
      o.tcp = true;
      if (!takeNumber(argc, argv, i, 10, 0, 65535, o.port, p)) return p;
    } else if (a == "--pty") {
      o.pty = true;
    } else if (a == "--echo") {
      o.echo = true;
    } else if (a == "--nine-bit") {
      o.nineBit = true;
    } else if (a == "--address") {
      if (!takeNumber(argc, argv, i, 16, 0, 255, o.address, p)) return p;
    } else if (a == "--status") {
      if (!takeNumber(argc, argv, i, 16, 0, 255, o.status, p)) return p;
    } else if (a == "--events") {
      if (!takeNumber(argc, argv, i, 10, 0, 3600, o.eventSeconds, p)) return p;
    } else if (a == "--blank") {
      o.blank = true;
    } else if (a == "--event-per-poll") {
      o.eventPerPoll = true;
    } else if (const int f = parseFault(argc, argv, i, o, p, selector); f != 0) {
      if (f < 0) return p;
    } else {
      p.error = "unknown option " + quoted(argv[i]);
      return p;
    }
  }
  // Checked only after the loop, because the options may come in any order: "--fault-every 3
  // --no-reply" is as good as the reverse.
  if (o.tcp && o.pty) p.error = "--tcp and --pty cannot be used together";
  else if (!o.tcp && !o.pty) p.error = "give --tcp PORT or --pty";
  else if (!selector.empty() && !o.anyFault)
    p.error = selector + " says which replies get the faults, but no fault is given (--no-reply, --bad-checksum, ...)";
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  const Parsed p = parse(argc, argv, opt);
  if (p.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (p.version) {
    // FC_VERSION must be a string literal, since it is joined to the text at compile time.
    std::puts("fire-sim " FC_VERSION);
    return 0;
  }
  if (!p.error.empty()) {
    std::fprintf(stderr, "fire-sim: %s\nTry 'fire-sim --help' for the options.\n", p.error.c_str());
    // 2 stands for a bad command line, 1 further down for a face that could not start.
    return 2;
  }

  // Signals are taken synchronously, between clock ticks.
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  // Must come before a face starts its thread: threads inherit the mask, and a thread with these
  // signals unblocked could take one in place of sigtimedwait below.
  pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
  // A background start may have inherited SIGINT ignored; we want it.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  // A closed standard output must not end the peer.
  signal(SIGPIPE, SIG_IGN);

  fc::sim::Controller controller;
  if (opt.blank) {
    // All but the identity block, as an erased EEPROM and flash read.
    namespace map = fc::sim::map;
    // Fills 0x0000 to 0x00FA, 251 bytes, and stops short of the program id, address, version and
    // flash chip count at 0x00FB to 0x00FF.
    controller.write(fc::sim::Memory::Eeprom, 0, std::vector<uint8_t>(map::eeProgramId, 0xFF));
    // Goes on behind the identity block, from 0x0100 to the end of the EEPROM: 1024 - 256 = 768
    // bytes.
    controller.write(fc::sim::Memory::Eeprom, map::eeReact, std::vector<uint8_t>(map::kEepromSize - map::eeReact, 0xFF));
    // The 32 bytes before the first key record, which include the three-byte end pointer of the
    // key list.
    controller.write(fc::sim::Memory::Flash, 0, std::vector<uint8_t>(map::flKeys, 0xFF));
  } else {
    fc::sim::seedDemo(controller);
  }
  // Set after the memory is filled, so that the address from the command line has the last word.
  // All of this setup is done before a face starts and its thread begins to call the controller.
  controller.setBusAddress(uint8_t(opt.address));
  if (opt.anyFault) controller.setFaults(opt.faults);
  if (opt.status >= 0) controller.setStatus(uint8_t(opt.status));
  controller.setEventOnStatusRead(opt.eventPerPoll);
  fc::sim::DemoActivity activity(int(opt.eventSeconds));

  // Both faces keep a reference to the controller, so they are declared after it and destroyed
  // before it. Only the chosen one is started.
  fc::sim::Gateway gateway(controller);
  fc::sim::SerialFace serial(controller);
  if (opt.tcp) {
    if (!gateway.start(uint16_t(opt.port))) {
      std::fprintf(stderr, "fire-sim: cannot listen on 127.0.0.1:%ld: %s\n", opt.port,
                   std::strerror(errno));
      return 1;
    }
    // Prints the port really bound, which differs from opt.port when that is 0.
    std::printf("fire-sim: controller %02lX behind a gateway on 127.0.0.1:%u\n", opt.address,
                unsigned(gateway.port()));
  } else {
    if (!serial.start(opt.echo, opt.nineBit)) {
      std::fprintf(stderr, "fire-sim: cannot open a pseudo terminal: %s\n", std::strerror(errno));
      return 1;
    }
    // The path stands alone on its line, so a script can read it as it is.
    std::printf("%s\n", serial.slavePath().c_str());
  }
  // Into a pipe or a file, stdout is buffered in full; without the flush a waiting reader would
  // not see the port or the path while the simulator runs.
  std::fflush(stdout);

  const timespec tick{1, 0};
  while (true) {
    // Waits for a signal for one second at most. EAGAIN means the second passed without one, and
    // only then do the clock and the demo activity move on; any other failure just waits again.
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
