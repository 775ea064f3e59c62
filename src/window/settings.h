#pragma once
// Settings read at start (never written): what the engineer's site needs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fc {

struct Settings {
  std::string gatewayIp = "192.168.0.100";  // default gateway; tests never use it
  // Key numbers the device cycle answers as own (eight hex digits each).
  std::vector<std::string> acceptedKeyNumbers = {"00000001", "00000002"};
  uint16_t bootGuard = 0x55AA;   // word the boot loader expects before it takes over
  std::map<int, std::string> comPaths;  // COM number -> device path
  // The event journal: every event line shown, kept in a file.
  bool journalEnabled = true;
  std::string journalFile;          // empty: the user's data folder
  int journalRotateMb = 10;         // a new file past this size; 0: one file without bound
  int journalKeep = 5;              // earlier files kept beside the current one

  // COM n is /dev/ttyS<n-1> (Windows: \\.\COMn) unless the settings say
  // otherwise; a device path ("/dev/ttyUSB0", "\\.\COM5") is taken as it stands.
  std::string devicePathFor(const std::string& choice) const;
};

}  // namespace fc
