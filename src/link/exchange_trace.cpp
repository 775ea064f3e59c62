#include "exchange_trace.h"

#include <cstdio>
#include <ctime>

#include "hex.h"

namespace fc {

namespace {

std::string hexBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) out += ByteToHex(b);
  return out;
}

std::tm localTime(std::time_t t) {
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return tm;
}

}  // namespace

std::string exchangeTraceLine(const ExchangeRecord& r) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(r.time.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  const std::tm tm = localTime(secs);
  char when[80];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return std::string(when) + " " + r.link + " out=" + hexBytes(r.sent) + " in=" + hexBytes(r.received) +
         " status=\"" + r.status + "\"";
}

}  // namespace fc
