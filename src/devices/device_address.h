#pragma once
// The device number the engineer types (0-31 and 100-131 in use) and the one
// byte that stands for it on the wire and in the controller's device tables.
#include <cstdint>
#include <string>

namespace fc {

// Below 100 the number itself, from 100 on the number less 68; both modulo
// 256. Numbers outside the two ranges are sent as computed, unchecked.
uint8_t deviceIndexOf(long long deviceAddress);
// The one-byte device payload: two upper-case hex digits.
std::string devicePayloadOf(long long deviceAddress);

// The spinner walks 0..31, 100..131 and wraps at both ends; from a typed
// number outside the ranges it steps by one.
long long spinDeviceUp(long long n);
long long spinDeviceDown(long long n);

}  // namespace fc
