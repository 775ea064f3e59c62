#include "exchange_trace.h"

#include <cstdio>
#include <ctime>

#include "hex.h"
#include "local_time.h"

namespace fc {

namespace {

std::string hexBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) out += ByteToHex(b);
  return out;
}

std::string stamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  const std::tm tm = localTimeOf(secs);
  char when[80];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return when;
}

}  // namespace

std::string exchangeTraceLine(const ExchangeRecord& r) {
  return stamp(r.time) + " " + r.link + " out=" + hexBytes(r.sent) + " in=" + hexBytes(r.received) +
         " status=\"" + r.status + "\"";
}

std::string openFailureTraceLine(std::chrono::system_clock::time_point when, const std::string& link,
                                 const std::string& reason) {
  return stamp(when) + " " + link + " open failed: " + reason;
}

}  // namespace fc
