#pragma once
// The time a transport's wait may still take before its deadline.
#include <chrono>

namespace fc {

// Milliseconds left, rounded up so that a wait never ends before the
// deadline; 0 once it has passed.
inline int remainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace fc
