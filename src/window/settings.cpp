/*
 * Resolves a device path or a COM number from 1 to 999; any other choice gives an empty string.
 */
#include "settings.h"

#include "link/serial_line.h"

namespace fc {

std::string Settings::devicePathFor(const std::string& choice) const {
  if (isDevicePath(choice)) return choice;
  int n = 0;
  for (char c : choice) {
    if (c < '0' || c > '9') return {};
    n = n * 10 + (c - '0');
    // Tested after each digit, so a long number cannot overflow n.
    if (n > 999) return {};
  }
  if (choice.empty() || n < 1) return {};
  auto it = comPaths.find(n);
  if (it != comPaths.end()) return it->second;
  return comDevicePath(n);
}

}  // namespace fc
