/*
 * Builds the one-line Russian summary of an exchange from its record and command number.
 */
#include "exchange_hint.h"

#include <ctime>

#include "link/hex.h"
#include "link/local_time.h"

namespace fc {

namespace {

// The size given is the full one even when the bytes are cut: 40 bytes read as "40 байт:", the
// first 32 in hex, then the ellipsis.
std::string bytesText(const std::vector<uint8_t>& b) {
  std::string s = std::to_string(b.size()) + " байт";
  if (b.empty()) return s;
  s += ":";
  for (size_t i = 0; i < b.size() && i < kHintBytesShown; ++i) {
    s += ' ';
    s += ByteToHex(b[i]);
  }
  if (b.size() > kHintBytesShown) s += " …";
  return s;
}

std::string clockText(std::chrono::system_clock::time_point t) {
  const std::tm tm = localTimeOf(std::chrono::system_clock::to_time_t(t));
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

}  // namespace

std::string exchangeHint(const ExchangeRecord& r, int command) {
  std::string s = "Обмен " + clockText(r.time) + ": команда " + std::to_string(command);
  s += ", отправлено " + bytesText(r.sent);
  s += "; принято " + bytesText(r.received);
  // A failure without a status text shows "?", so the error part is not left blank.
  s += r.ok ? "; успешно" : "; ошибка: " + (r.status.empty() ? std::string("?") : r.status);
  return s;
}

}  // namespace fc
