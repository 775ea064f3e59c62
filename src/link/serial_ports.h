#pragma once
// The serial devices present on this machine, for the link box's list.
#include <string>
#include <vector>

namespace fc {

// Linux: every name in /dev/serial/by-id (the adapter's own name, stable
// across plugging), then ttyACM* and ttyUSB*, each in number order.
// Windows: the COM ports the system reports, as "\\.\COMn".
// devRoot stands in for "/dev" in tests; Windows ignores it.
std::vector<std::string> presentSerialDevices(const std::string& devRoot = "/dev");

}  // namespace fc
