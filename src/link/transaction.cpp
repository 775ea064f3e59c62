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

const std::string kPortClosed = "Порт закрыт";
const std::string kNoReply = "Нет ответа";
const std::string kBadChecksum = "Ошибка KS";
const std::string kOk = "O.Key";
const std::string kNoReplyTcp = "Нет ответа tcp";
const std::string kNoConnection = "Нет соединения";
const std::string kBadSpeed = "Неверная скорость";
const std::string kBadLength = "Ошибка длины";

// Decimal digits only, a positive value that fits an int.
bool parseSpeed(const std::string& text, int& speed) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const auto res = std::from_chars(text.data(), text.data() + text.size(), speed);
  return res.ec == std::errc() && res.ptr == text.data() + text.size() && speed > 0;
}

}  // namespace

bool Transaction::run() {
  ExchangeRecord rec;
  rec.time = std::chrono::system_clock::now();
  rec.link = m_link.portChoice;
  rec.ok = m_link.isTcp() ? runTcp(rec) : runSerial(rec);
  if (!rec.ok && !m_link.isTcp() && m_link.serial != nullptr && m_link.serial->lost()) serialLost();
  rec.status = m_link.status;
  if (m_observer) m_observer(rec);
  return rec.ok;
}

bool Transaction::run(const Request& request) {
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
  m_link.setStatus(kPortClosed);
}

bool Transaction::runSerial(ExchangeRecord& rec) {
  SerialLine* line = m_link.serial;
  if (!m_link.open || line == nullptr) {
    m_link.setStatus(kPortClosed);
    return false;
  }
  int speed = 0;
  if (!parseSpeed(m_link.speedText, speed)) {
    m_link.setStatus(kBadSpeed);
    return false;
  }
  const uint8_t code = m_state.currentCommand;
  m_state.payload = normalisePayload(code, m_state.payload, false);
  const Frame req = buildFrame(HexToByte(m_link.addressText), code, m_state.payload);
  if (req.payload.size() > kMaxPayloadBytes) {
    m_link.setStatus(kBadLength);
    return false;
  }

  if (!line->configure(speed, Parity::Mark)) {
    m_link.setStatus(kBadSpeed);  // the line does not take that speed; nothing was sent
    return false;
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
    m_link.setStatus(kNoReply);
    return false;
  }
  const bool echo = read(kProbeMs).has_value();
  const int byteMs = code == 1 ? kProbeMs : kByteMs;
  // The address byte must be on the wire before the ninth bit drops to SPACE.
  line->drain();
  line->setParity(Parity::Space);
  for (size_t i = 1; i < bytes.size(); ++i) {
    if (!write(bytes[i])) {
      m_link.setStatus(kNoReply);
      return false;
    }
  }
  if (echo) {
    for (int i = 0; i <= req.length; ++i) (void)read(byteMs);  // our own bytes; a gap is no error
  }

  const ReplyShape shape = serialReplyShape(req);
  auto& buf = m_state.replyBuffer;
  for (int i = 0; i <= shape.dataBytes; ++i) {
    const auto b = read(byteMs);
    if (!b) {
      m_link.setStatus(kNoReply);
      return false;
    }
    buf[static_cast<size_t>(i)] = *b;
  }
  if (!replyPasses(shape, req.checksum, buf.data())) {
    m_link.setStatus(kBadChecksum);
    return false;
  }
  m_link.setStatus(kOk);
  return true;
}

bool Transaction::runTcp(ExchangeRecord& rec) {
  if (!m_link.open) return false;  // status left as it is, nothing sent
  TcpClient* tcp = m_link.tcp;
  // A reconnection started by an earlier exchange may have completed since.
  if (tcp != nullptr && tcp->connecting()) tcp->pollConnected(0);
  if (tcp != nullptr && tcp->active()) tcp->discardPending();  // also notices a peer that left
  if (tcp == nullptr || !tcp->active()) {
    m_link.setStatus(kNoConnection);
    return false;
  }

  const uint8_t code = m_state.currentCommand;
  m_state.payload = normalisePayload(code, m_state.payload, true);
  const Frame req = buildFrame(HexToByte(m_link.addressText), code, m_state.payload);
  const ReplyShape shape = tcpReplyShape(req);
  const size_t expected = expectedCount(req, shape);
  if (req.payload.size() > kMaxPayloadBytes || expected > kMaxExpected) {
    m_link.setStatus(kBadLength);
    return false;
  }

  rec.sent = gatewayFrame(req);
  tcp->send(rec.sent);  // a failed send shows as the missing reply below

  Undoubler reply(expected);
  while (!reply.complete()) {
    if (!tcp->waitReadable(kTcpWaitMs)) {
      m_link.setStatus(kNoReplyTcp);
      if (!tcp->active()) tcp->reactivate(kReconnectMs);
      return false;
    }
    const auto chunk = tcp->readSome(expected);
    rec.received.insert(rec.received.end(), chunk.begin(), chunk.end());
    reply.feed(chunk);
  }

  auto& buf = m_state.replyBuffer;
  std::copy(reply.bytes().begin(), reply.bytes().end(), buf.begin());
  const size_t skip = tcpSkipCount(req);
  if (!replyPasses(shape, req.checksum, buf.data() + skip)) {
    m_link.setStatus(kBadChecksum);
    return false;
  }
  if (!shape.acknowledge && shape.dataBytes > 0) {
    std::memmove(buf.data(), buf.data() + skip, static_cast<size_t>(shape.dataBytes));
  }
  m_link.setStatus(std::string());
  return true;
}

}  // namespace fc
