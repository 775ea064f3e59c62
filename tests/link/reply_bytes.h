#pragma once
// A controller's data reply: the data bytes followed by their XOR.
#include <cstdint>
#include <vector>

namespace fc::test {

inline std::vector<uint8_t> withXor(std::vector<uint8_t> data) {
  uint8_t x = 0;
  for (uint8_t b : data) x ^= b;
  data.push_back(x);
  return data;
}

}  // namespace fc::test
