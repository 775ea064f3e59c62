#include "transaction.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "frames.h"
#include "hex.h"
#include "serial_line.h"
#include "tcp_client.h"

namespace fc {

namespace {

constexpr int kProbeMs = 20;         // echo probe, and every read of command 1
constexpr int kByteMs = 1000;        // every other serial read after the probe
constexpr int kTcpWaitMs = 1000;     // silence that ends a TCP reply
constexpr int kReconnectMs = 1000;   // a lost gateway gets one short attempt

// Decimal digits only, a positive value that fits an int.
bool parseSpeed(const std::string& text, int& speed) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const auto res = std::from_chars(text.data(), text.data() + text.size(), speed);
  return res.ec == std::errc() && res.ptr == text.data() + text.size() && speed > 0;
}

}  // namespace

Result Transaction::run() {
  // The record keeps its storage from one exchange to the next, so that an
  // exchange allocates nothing once the first has sized it. A run from inside
  // a callback of this one gets a record of its own.
  ExchangeRecord nested;
  const bool outer = !m_running;
  ExchangeRecord& rec = outer ? m_record : nested;
  m_running = true;
  struct Leave {
    bool& running;
    bool outer;
    ~Leave() {
      if (outer) running = false;
    }
  } leave{m_running, outer};
  rec.time = std::chrono::system_clock::now();
  rec.link = m_link.portChoice;
  rec.sent.clear();
  rec.received.clear();
  rec.status.clear();
  const bool tcp = m_link.isTcp();
  rec.result = tcp ? runTcp(rec) : runSerial(rec);
  if (rec.result != ResultCode::Ok && !tcp && m_link.serial != nullptr && m_link.serial->lost()) {
    serialLost();
    rec.result = ResultCode::PortClosed;
  }
  rec.ok = rec.result == ResultCode::Ok;
  if (writesStatus(rec.result)) m_link.setStatus(std::string(resultText(rec.result, tcp)));
  rec.status = m_link.status;
  if (m_observer) m_observer(rec);
  return rec.result;
}

Result Transaction::run(const Request& request) {
  m_state.currentCommand = request.code;
  m_state.payload = request.payload;
  return run();
}

// A vanished device is a closed port, not a bad reply or a bad speed; it
// stays closed until "Порт" opens it again.
void Transaction::serialLost() {
  m_link.open = false;
  m_link.serial = nullptr;
  if (m_link.onSerialLost) m_link.onSerialLost();
}

ResultCode Transaction::runSerial(ExchangeRecord& rec) {
  SerialLine* line = m_link.serial;
  if (!m_link.open || line == nullptr) {
    return ResultCode::PortClosed;
  }
  int speed = 0;
  if (!parseSpeed(m_link.speedText, speed)) {
    return ResultCode::BadSpeed;
  }
  const uint8_t code = m_state.currentCommand;
  normalisePayloadInPlace(code, m_state.payload, false);
  const Frame req = buildFrame(HexToByte(m_link.addressText), code, m_state.payload);
  if (req.payload.size() > kMaxPayloadBytes) {
    return ResultCode::BadLength;
  }

  if (!line->configure(speed, Parity::Mark)) {
    return ResultCode::BadSpeed;  // the line does not take that speed; nothing was sent
  }
  // Purged after the new settings: a late byte or the noise of the change
  // must not pass for an echo.
  line->purge();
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

  if (!write(bytes.front())) {
    return ResultCode::NoReply;
  }
  const bool echo = read(kProbeMs).has_value();
  const int byteMs = code == 1 ? kProbeMs : kByteMs;
  // The address byte must be on the wire before the ninth bit drops to SPACE.
  line->drain();
  line->setParity(Parity::Space);
  // The rest in one go: one system call instead of one per byte. The record
  // keeps what it always showed: the bytes up to the one that failed.
  uint8_t rest[kMaxPayloadBytes + 3];  // length, command, payload, checksum
  const size_t restCount = bytes.size() - 1;
  for (size_t i = 0; i < restCount; ++i) rest[i] = bytes[i + 1].value;
  const size_t written = line->writeBytes(rest, restCount);
  rec.sent.insert(rec.sent.end(), rest, rest + std::min(written + 1, restCount));
  if (written < restCount) {
    return ResultCode::NoReply;
  }
  if (echo) {
    for (int i = 0; i <= req.length; ++i) (void)read(byteMs);  // our own bytes; a gap is no error
  }

  const ReplyShape shape = serialReplyShape(req);
  auto& buf = m_state.replyBuffer;
  for (int i = 0; i <= shape.dataBytes; ++i) {
    const auto b = read(byteMs);
    if (!b) {
      return ResultCode::NoReply;
    }
    buf[static_cast<size_t>(i)] = *b;
  }
  if (!replyPasses(shape, req.checksum, buf.data())) {
    return ResultCode::BadChecksum;
  }
  return ResultCode::Ok;
}

ResultCode Transaction::runTcp(ExchangeRecord& rec) {
  if (!m_link.open) return ResultCode::LinkClosed;
  TcpClient* tcp = m_link.tcp;
  // A reconnection started by an earlier exchange may have completed since.
  if (tcp != nullptr && tcp->connecting()) tcp->pollConnected(0);
  // Dropping stale bytes also notices a peer that left. A peer still sending
  // after that would mix its bytes into the reply: nothing goes out to it.
  const bool quiet = tcp == nullptr || !tcp->active() || tcp->discardPending();
  if (tcp == nullptr || !tcp->active()) {
    return ResultCode::NoConnection;
  }
  if (!quiet) return ResultCode::NoReplyTcp;

  const uint8_t code = m_state.currentCommand;
  normalisePayloadInPlace(code, m_state.payload, true);
  // Nothing below calls out of the link layer, so the kept frame and reply
  // buffers cannot be taken by another exchange meanwhile.
  Frame& req = m_frame;
  buildFrame(HexToByte(m_link.addressText), code, m_state.payload, req);
  const ReplyShape shape = tcpReplyShape(req);
  const size_t expected = expectedCount(req, shape);
  if (req.payload.size() > kMaxPayloadBytes || expected > kMaxExpected) {
    return ResultCode::BadLength;
  }

  gatewayFrame(req, rec.sent);
  tcp->send(rec.sent);  // a failed send shows as the missing reply below

  Undoubler& reply = m_reply;
  reply.reset(expected);
  rec.received.reserve(expected);
  uint8_t chunk[kMaxExpected];
  while (!reply.complete()) {
    if (!tcp->waitReadable(kTcpWaitMs)) {
      if (!tcp->active()) tcp->reactivate(kReconnectMs);
      return ResultCode::NoReplyTcp;
    }
    const size_t n = tcp->readSome(chunk, expected);
    rec.received.insert(rec.received.end(), chunk, chunk + n);
    reply.feed(chunk, n);
  }

  auto& buf = m_state.replyBuffer;
  std::copy(reply.bytes().begin(), reply.bytes().end(), buf.begin());
  const size_t skip = tcpSkipCount(req);
  if (!replyPasses(shape, req.checksum, buf.data() + skip)) {
    return ResultCode::BadChecksum;
  }
  if (!shape.acknowledge && shape.dataBytes > 0) {
    std::memmove(buf.data(), buf.data() + skip, static_cast<size_t>(shape.dataBytes));
  }
  return ResultCode::Ok;
}

}  // namespace fc
