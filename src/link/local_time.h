#pragma once
// The local calendar time of a moment, the same on every platform the
// program builds for (localtime_r is POSIX, localtime_s its Windows twin).
#include <ctime>

namespace fc {

inline std::tm localTimeOf(std::time_t t) {
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return tm;
}

}  // namespace fc
