#include "device_address.h"

#include "link/hex.h"

namespace fc {

uint8_t deviceIndexOf(long long deviceAddress) {
  const long long n = deviceAddress < 100 ? deviceAddress : deviceAddress - 68;
  return static_cast<uint8_t>(static_cast<unsigned long long>(n) & 0xFF);
}

std::string devicePayloadOf(long long deviceAddress) {
  return ByteToHex(deviceIndexOf(deviceAddress));
}

long long spinDeviceUp(long long n) {
  ++n;
  if (n == 32) n = 100;
  if (n > 131) n = 0;
  return n;
}

long long spinDeviceDown(long long n) {
  if (n == 0) n = 132;
  if (n == 100) n = 32;
  return n - 1;
}

}  // namespace fc
