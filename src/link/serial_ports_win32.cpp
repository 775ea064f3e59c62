#include "serial_ports.h"

#include <windows.h>

#include <algorithm>

namespace fc {

std::vector<std::string> presentSerialDevices(const std::string&) {
  std::vector<int> numbers;
  HKEY key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      char name[256];
      DWORD nameLen = sizeof name;
      BYTE data[64];
      DWORD dataLen = sizeof data - 1;
      DWORD type = 0;
      const LONG r = ::RegEnumValueA(key, i, name, &nameLen, nullptr, &type, data, &dataLen);
      if (r == ERROR_MORE_DATA) continue;
      if (r != ERROR_SUCCESS) break;
      if (type != REG_SZ) continue;
      data[dataLen] = 0;
      const std::string port(reinterpret_cast<const char*>(data));
      if (port.size() > 3 && _strnicmp(port.c_str(), "COM", 3) == 0) {
        int n = 0;
        bool digits = true;
        for (size_t k = 3; k < port.size() && port[k] != '\0'; ++k) {
          if (port[k] < '0' || port[k] > '9' || n > 9999) digits = false;
          else n = n * 10 + (port[k] - '0');
        }
        if (digits && n > 0) numbers.push_back(n);
      }
    }
    ::RegCloseKey(key);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<std::string> out;
  for (int n : numbers) out.push_back("\\\\.\\COM" + std::to_string(n));
  return out;
}

}  // namespace fc
