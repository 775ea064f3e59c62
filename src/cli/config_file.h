#pragma once
// The controller's whole configuration as one value, its text file (written
// for people to read and diff, read back with every line checked) and the
// differences between two of them in the window's terms.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/memory_map.h"

namespace fc::cli {

constexpr int kConfigFormatVersion = 1;

// The areas a restore writes, in the order it writes them.
enum class Area { Devices, Groups, Reactions, Timers, Options, Extinguishing, Keys, Identity };
constexpr Area kConfigAreas[] = {Area::Devices, Area::Groups,        Area::Reactions, Area::Timers,
                                 Area::Options, Area::Extinguishing, Area::Keys};
const char* areaName(Area a);
std::optional<Area> areaByName(const std::string& name);

using KeyBytes = std::array<uint8_t, map::kKeyRecordBytes>;

struct Configuration {
  // Header: where and when the file was made.
  std::string tool;     // "fire-cli 1.0.0"
  std::string link;     // "tcp 127.0.0.1:1001", "com 3", "device /dev/ttyUSB0"
  std::string address;  // two hex digits
  std::string saved;    // "2026-12-30 17:45:12", the PC's local time

  // For the record only: never compared, written only when asked for.
  std::array<uint8_t, map::kIdentityBytes> identity{};  // EEPROM 0x00FB..0x00FF
  std::array<uint8_t, map::kClockTimeBytes> clock{};
  bool hasIdentity = false;
  bool hasClock = false;

  uint8_t deviceCount = 0, groupCount = 0, reactionCount = 0, timerCount = 0;
  uint8_t options = 0, lineNumber = 0;
  std::array<uint8_t, map::kDevices> deviceTypes{}, deviceGroups{};  // entry order, bank 0 first
  std::array<uint8_t, map::kGroups> groupStates{}, groupTypes{}, groupDelays{};  // stored states
  // As many as the stored count says, never more than the table holds.
  std::vector<std::array<uint8_t, map::kReactionBytes>> reactions;
  std::vector<std::array<uint8_t, map::kTimerBytes>> timers;
  std::array<uint8_t, map::kGroups> routeTimes{};
  int32_t keyListEnd = int32_t(map::flKeys);
  std::vector<KeyBytes> keys;  // the whole records below the end

  bool operator==(const Configuration&) const = default;
};

// Device number of a table entry: 0 to 31, then 100 to 131.
int deviceNumberOfEntry(int entry);
// Entries a stored count covers in a table of `capacity` entries.
int coveredEntries(uint8_t count, int capacity);
// Whether the end pointer is one a key list can have: the first record on,
// whole records only, and inside the 24-bit flash.
bool keyListEndUsable(int32_t end);

// The file text, every line ending in LF.
std::string formatConfiguration(const Configuration& c);

struct ConfigError {
  int line = 0;  // 1-based; 0 for the file as a whole (a section missing)
  std::string message;
};
// The whole text checked; the first fault found, by line.
std::optional<ConfigError> parseConfiguration(const std::string& text, Configuration& out);

// One entry that differs, in the window's terms.
struct Difference {
  Area area;
  std::string entry;       // "device 105", "reaction 5", "count"
  std::string field;       // "type", "Ист", ... ; empty for a whole entry
  std::string file;        // as the window shows it
  std::string controller;
  std::string fileHex;     // the raw bytes
  std::string controllerHex;
};
// The differences of the given areas (identity and clock are never compared).
std::vector<Difference> compareConfigurations(const Configuration& file, const Configuration& controller,
                                              const std::vector<Area>& areas);
// "device 105: type "Ох" in the file, "Тп" in the controller"
std::string differenceText(const Difference& d);

}  // namespace fc::cli
