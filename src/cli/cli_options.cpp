/*
 * Turns the argument list into an Options value in one pass from left to right, and holds the help
 * texts and the defaults that depend on the link. Values are checked as they are met, and the
 * first bad one ends the pass with a message. The pass keeps its state in the Options it fills: a
 * set link means a link option was seen, a non-empty command means the command word was seen. The
 * caller therefore has to hand in a fresh Options, and after an error it may be partly filled.
 */
#include "cli_options.h"

#include <cctype>

namespace fc::cli {

namespace {

// The limit of nine digits keeps the later std::stol in range even where long has 32 bits:
// 999999999 is below 2147483647. Signs, blanks and the empty string are refused too, so std::stol
// cannot throw on a string that passed.
bool allDigits(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // have for non-ASCII bytes.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Four decimal parts of 0 to 255, no leading zeros: the only hosts the TCP
// link can connect to. Anything else (a name, a typo) is refused here as a
// usage error instead of failing later as a missing gateway.
bool isIpv4(const std::string& host) {
  // Each turn of the loop reads one part and the dot after it. "1.2.3" ends with parts at 3 and is
  // refused; "1.2.3." finds an empty fourth part.
  int parts = 0;
  size_t i = 0;
  while (true) {
    const size_t from = i;
    while (i < host.size() && std::isdigit(static_cast<unsigned char>(host[i])) && i - from < 3) ++i;
    // A part stops after three digits, so in "1.2.3.1234" the fourth is read as 123 and the 4 left
    // over fails the test for a dot below.
    const size_t len = i - from;
    // The test for an empty part has to come first: std::stoi throws on an empty string. With one
    // to three digits it cannot overflow.
    if (len == 0 || (len > 1 && host[from] == '0') || std::stoi(host.substr(from, len)) > 255) return false;
    ++parts;
    if (i == host.size()) return parts == 4;
    if (host[i] != '.' || parts == 4) return false;
    ++i;
  }
}

bool parseTcp(const std::string& text, Options& o) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!isIpv4(text.substr(0, colon))) return false;
  const std::string port = text.substr(colon + 1);
  if (!allDigits(port)) return false;
  const long p = std::stol(port);
  if (p < 1 || p > 65535) return false;
  // Host and port are stored after all checks have passed, so a refused value leaves both as they
  // were.
  o.host = text.substr(0, colon);
  o.port = static_cast<uint16_t>(p);
  return true;
}

}  // namespace

std::string usageLine() {
  return "usage: fire-cli (--tcp HOST:PORT | --com N | --device PATH) [--speed N] [--address HEX]\n"
         "                [--trace FILE] [--timeout MS] [--json] COMMAND [ARGS]   (fire-cli --help tells more)\n";
}

// The text repeats values held elsewhere: the speeds and addresses of defaultSpeed and
// defaultAddress, and the 1000 ms of Options::timeoutMs. A change there has to be made here as
// well.
std::string helpText() {
  return "Usage: fire-cli (--tcp HOST:PORT | --com N | --device PATH) [--speed N] [--address HEX]\n"
         "                [--trace FILE] [--timeout MS] [--json] COMMAND [ARGS]\n"
         "\n"
         "Talks to one controller, as the console window does, and prints what it answers.\n"
         "\n"
         "Link (one of):\n"
         "  --tcp HOST:PORT  a serial gateway at an IPv4 address\n"
         "  --com N          COM port N (Windows \\\\.\\COMN, Linux /dev/ttyS<N-1>)\n"
         "  --device PATH    a serial device by its path (/dev/ttyUSB0, \\\\.\\COM5)\n"
         "Options:\n"
         "  --speed N        line speed in bit/s (default 9600 on a serial line, 19200 over TCP)\n"
         "  --address HEX    controller address, two hex digits (default 10 on a serial line,\n"
         "                   03 over TCP)\n"
         "  --trace FILE     append one line per exchange: time, link, bytes out, bytes in, status\n"
         "  --timeout MS     how long to wait for the TCP connection (default 1000)\n"
         "  --json           print one JSON object instead of text (events: one per line)\n"
         "  --help           this text\n"
         "  --version        the version\n"
         "\n"
         "Commands:\n"
         "  status                      the status word: its hex byte and decoded flags\n"
         "  clock                       the controller's clock, as dd.mm.yy wd hh:mm:ss\n"
         "  read ee|ram|flash|ds ADDR N N bytes from ADDR (hex) of the EEPROM, RAM, external\n"
         "                              flash or clock chip, as hex bytes on one line\n"
         "  write ee|ram|flash|ds ADDR HEX\n"
         "                              the bytes HEX (pairs of hex digits, blanks allowed) to ADDR\n"
         "  raw CODE [PAYLOADHEX]       one exchange with command CODE (decimal, or hex as 0x..);\n"
         "                              prints the reply bytes as hex\n"
         "  backup FILE                 the whole configuration into FILE (written whole or not at all)\n"
         "  verify FILE                 what differs between FILE and the controller (exit 4 if any)\n"
         "  restore FILE [--areas LIST] [--identity]\n"
         "                              FILE's configuration into the controller, read back and\n"
         "                              compared; LIST of devices,groups,reactions,timers,options,\n"
         "                              extinguishing,keys (default all); --identity writes the\n"
         "                              address and chip count too. Unread events are saved in\n"
         "                              FILE.events before the key list is written\n"
         "  events [--follow] [--peek] [--csv]\n"
         "                              the unread events, one a line, then marked read; --peek\n"
         "                              leaves them unread, --follow polls until Ctrl+C, --csv as CSV\n"
         "  keys list | keys write FILE the key list; a new one from a key file\n"
         "  tables                      every table as the window's grids show them (text mode)\n"
         "  clock set [now | DD.MM.YY HH:MM:SS]\n"
         "                              the controller's clock, from the PC's or as given\n"
         "  search [--from HEX]         the controller's address: status tried at each address\n"
         "Options may stand after the command too.\n"
         "N is decimal (or hex as 0x..). Longer reads and writes go as several exchanges of\n"
         "at most 128 bytes; a flash write is split at its 128-byte pages, as the window does.\n"
         "Memory ends: ee 3FF, ram FFF, ds 3F, flash FFFFFF.\n"
         "\n"
         "Exit status: 0 done; 1 the link could not be opened or an exchange failed (its status\n"
         "text is printed on standard error, e.g. \"Нет ответа\"), or standard output could not\n"
         "be written; 2 a usage error or a bad file (FILE:LINE: why), nothing sent; 4 verify or\n"
         "restore found differences.\n"
         "\n"
         "Examples:\n"
         "  fire-cli --tcp 127.0.0.1:1001 status\n"
         "  fire-cli --com 3 read ee 0 16\n"
         "  fire-cli --device /dev/ttyUSB0 --address 12 write ram 78 \"01 02 03\"\n"
         "  fire-cli --tcp 127.0.0.1:1001 backup site.conf\n"
         "  fire-cli --com 3 verify site.conf || echo \"differs or failed: $?\"\n"
         "  fire-cli restore site.conf --areas reactions,timers --tcp 127.0.0.1:1001\n";
}

// Whatever is not Tcp gets the serial default, LinkKind::None included.
std::string defaultAddress(LinkKind link) { return link == LinkKind::Tcp ? "03" : "10"; }
std::string defaultSpeed(LinkKind link) { return link == LinkKind::Tcp ? "19200" : "9600"; }

Parse parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  // Sets the message and yields Parse::Error in one step, so a check can return it directly.
  auto fail = [&](const std::string& why) {
    error = why;
    return Parse::Error;
  };
  // The link options may stand before or after the command; after the
  // command word, other "--" words are the command's own.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Tested ahead of everything else in the turn, so it also works after the command word and
    // without a link. An error in an earlier argument still comes first, and a "--help" standing
    // as another option's value is taken as that value.
    if (a == "--help" || a == "-h") return Parse::Help;
    if (a == "--version") return Parse::Version;
    const bool inCommand = !o.command.empty();
    // A prefix test: rfind with position 0 can match at the start alone. Words with a single dash,
    // except -h, count as command words.
    if (a.rfind("--", 0) != 0) {
      o.command.push_back(a);
      continue;
    }
    if (a == "--json") {
      o.json = true;
      continue;
    }
    // Named before its value is looked for: "--verbose" needs none, it is unknown.
    if (a != "--tcp" && a != "--com" && a != "--device" && a != "--speed" && a != "--address" &&
        a != "--trace" && a != "--timeout") {
      // In "restore f --areas keys" both "--areas" and "keys" end up in the command, the second as
      // a plain word on the next turn.
      if (inCommand) {
        o.command.push_back(a);
        continue;
      }
      return fail("unknown option " + a);
    }
    if (i + 1 >= args.size()) return fail(a + " needs a value");
    // The next argument is taken whatever it looks like, and advancing i keeps it from being read
    // as an option itself: "--device --json" gives the path "--json".
    const std::string& v = args[++i];
    const bool linkOption = a == "--tcp" || a == "--com" || a == "--device";
    // A second link option is refused even when it repeats the first, as in "--com 3 --com 3". The
    // other options may be repeated, and the last value stands.
    if (linkOption && o.link != LinkKind::None) return fail("give one of --tcp, --com, --device");
    if (a == "--tcp") {
      if (!parseTcp(v, o)) return fail("--tcp wants HOST:PORT, not \"" + v + "\"");
      o.link = LinkKind::Tcp;
    } else if (a == "--com") {
      // allDigits has to stay first, since it is what makes the std::stol calls after it unable to
      // throw.
      if (!allDigits(v) || std::stol(v) < 1 || std::stol(v) > 255) return fail("--com wants 1 to 255");
      o.com = static_cast<int>(std::stol(v));
      o.link = LinkKind::Com;
    } else if (a == "--device") {
      if (v.empty()) return fail("--device wants a path");
      o.device = v;
      o.link = LinkKind::Device;
    } else if (a == "--speed") {
      // The speed stays a string as typed; the number is worked out just to refuse zero, including
      // forms like "000".
      if (!allDigits(v) || std::stol(v) == 0) return fail("--speed wants a number of bit/s");
      o.speed = v;
    } else if (a == "--timeout") {
      if (!allDigits(v) || std::stol(v) < 1 || std::stol(v) > 600000) return fail("--timeout wants 1 to 600000 ms");
      o.timeoutMs = static_cast<int>(std::stol(v));
    } else if (a == "--address") {
      // With a length of one or two, the first and the last character are the whole string, so
      // these two tests cover it.
      if (v.empty() || v.size() > 2 || !std::isxdigit(static_cast<unsigned char>(v[0])) ||
          !std::isxdigit(static_cast<unsigned char>(v.back()))) {
        return fail("--address wants one or two hex digits");
      }
      // Brings the address to two upper-case digits, as Options promises: "a" becomes "0A".
      o.address = v.size() == 1 ? "0" + v : v;
      for (char& c : o.address) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
      o.traceFile = v;  // --trace
    }
  }
  // These checks wait for the end of the loop because the link may be given after the command.
  if (o.link == LinkKind::None) return fail("give one of --tcp, --com, --device");
  if (o.command.empty()) return fail("no command given");
  return Parse::Ok;
}

}  // namespace fc::cli
