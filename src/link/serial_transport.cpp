#include "serial_transport.h"

#include <algorithm>
#include <charconv>

#include "frames.h"

namespace fc {

namespace {

constexpr int kProbeMs = 20;   // echo probe, and every read of command 1
constexpr int kByteMs = 1000;  // every other read after the probe

// Decimal digits only, a positive value that fits an int.
std::optional<int> parseSpeed(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int speed = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), speed);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || speed <= 0) return std::nullopt;
  return speed;
}

}  // namespace

void SerialTransport::setSpeed(std::string_view text) { m_speed = parseSpeed(text); }

ResultCode SerialTransport::exchange(Exchange& x) {
  m_lost = false;
  if (m_line == nullptr) return ResultCode::PortClosed;
  const ResultCode result = send(x, m_line);
  // A vanished device is a closed port, not a bad reply or a bad speed.
  if (result != ResultCode::Ok && m_line->lost()) {
    m_line = nullptr;
    m_lost = true;
    return ResultCode::PortClosed;
  }
  return result;
}

ResultCode SerialTransport::send(Exchange& x, SerialLine* line) {
  if (!m_speed) return ResultCode::BadSpeed;
  const uint8_t code = x.code;
  normalisePayloadInPlace(code, x.payload, false);
  const Frame req = buildFrame(x.address, code, x.payload);
  if (req.payload.size() > kMaxPayloadBytes) return ResultCode::BadLength;

  if (!line->configure(*m_speed, Parity::Mark)) {
    return ResultCode::BadSpeed;  // the line does not take that speed; nothing was sent
  }
  // Purged after the new settings: a late byte or the noise of the change
  // must not pass for an echo.
  line->purge();
  ExchangeRecord& rec = x.record;
  const auto bytes = serialBytes(req);
  auto write = [&](const SerialByte& sb) {
    rec.sent.push_back(sb.value);
    return line->writeByte(sb.value);
  };
  auto read = [&](int timeoutMs) {
    const auto b = line->readByte(timeoutMs);
    if (b) rec.received.push_back(*b);
    return b;
  };

  if (!write(bytes.front())) return ResultCode::NoReply;
  const bool echo = read(kProbeMs).has_value();
  const int byteMs = code == 1 ? kProbeMs : kByteMs;
  // The address byte must be on the wire before the ninth bit drops to SPACE.
  // A line that cannot do either would send the rest as address bytes, or
  // turn the address into data: then nothing more goes out.
  if (!line->drain() || !line->setParity(Parity::Space)) return ResultCode::NoReply;
  // The rest in one go: one system call instead of one per byte. The record
  // keeps what it always showed: the bytes up to the one that failed.
  uint8_t rest[kMaxPayloadBytes + 3];  // length, command, payload, checksum
  const size_t restCount = bytes.size() - 1;
  for (size_t i = 0; i < restCount; ++i) rest[i] = bytes[i + 1].value;
  const size_t written = line->writeBytes(rest, restCount);
  rec.sent.insert(rec.sent.end(), rest, rest + std::min(written + 1, restCount));
  if (written < restCount) return ResultCode::NoReply;
  if (echo) {
    for (int i = 0; i <= req.length; ++i) (void)read(byteMs);  // our own bytes; a gap is no error
  }

  const ReplyShape shape = serialReplyShape(req);
  auto& buf = x.reply;
  for (int i = 0; i <= shape.dataBytes; ++i) {
    const auto b = read(byteMs);
    if (!b) return ResultCode::NoReply;
    buf[static_cast<size_t>(i)] = *b;
  }
  if (!replyPasses(shape, req.checksum, buf.data())) return ResultCode::BadChecksum;
  return ResultCode::Ok;
}

}  // namespace fc
