#pragma once
// Command line of fire-cli.
#include <cstdint>
#include <string>
#include <vector>

namespace fc::cli {

enum class LinkKind { None, Tcp, Com, Device };

struct Options {
  LinkKind link = LinkKind::None;
  std::string host;       // --tcp
  uint16_t port = 0;
  int com = 0;            // --com
  std::string device;     // --device
  std::string speed;      // empty: the link's default
  std::string address;    // empty: the link's default; else two upper-case hex digits
  std::string traceFile;
  bool json = false;      // --json: what is printed, as JSON
  int timeoutMs = 1000;   // --timeout: the wait for the TCP connection
  std::vector<std::string> command;  // the command word and its arguments
};

enum class Parse { Ok, Help, Version, Error };

// error is set when the result is Error.
Parse parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// The link defaults of the window: TCP address 03 at 19200 bit/s, a COM port
// or device address 10 at 9600 bit/s.
std::string defaultAddress(LinkKind link);
std::string defaultSpeed(LinkKind link);

std::string helpText();
std::string usageLine();

}  // namespace fc::cli
