#include "gateway_transport.h"

#include <algorithm>
#include <cstring>

namespace fc {

namespace {

constexpr int kTcpWaitMs = 1000;    // silence that ends a reply
constexpr int kReconnectMs = 1000;  // a lost gateway gets one short attempt

}  // namespace

ResultCode GatewayTransport::exchange(Exchange& x) {
  TcpClient& tcp = m_tcp;
  // A reconnection started by an earlier exchange may have completed since.
  if (tcp.connecting()) tcp.pollConnected(0);
  // Dropping stale bytes also notices a peer that left. A peer still sending
  // after that would mix its bytes into the reply: nothing goes out to it.
  const bool quiet = !tcp.active() || tcp.discardPending();
  if (!tcp.active()) return ResultCode::NoConnection;
  if (!quiet) return ResultCode::NoReplyTcp;

  const uint8_t code = x.code;
  normalisePayloadInPlace(code, x.payload, true);
  // Nothing below calls out of the link layer, so the kept frame and reply
  // buffers cannot be taken by another exchange meanwhile.
  Frame& req = m_frame;
  buildFrame(x.address, code, x.payload, req);
  const ReplyShape shape = tcpReplyShape(req);
  const size_t expected = expectedCount(req, shape);
  if (req.payload.size() > kMaxPayloadBytes || expected > kMaxExpected) return ResultCode::BadLength;

  ExchangeRecord& rec = x.record;
  gatewayFrame(req, rec.sent);
  tcp.send(rec.sent);  // a failed send shows as the missing reply below

  Undoubler& reply = m_reply;
  reply.reset(expected);
  rec.received.reserve(expected);
  uint8_t chunk[kMaxExpected];
  while (!reply.complete()) {
    if (!tcp.waitReadable(kTcpWaitMs)) {
      if (!tcp.active()) tcp.reactivate(kReconnectMs);
      return ResultCode::NoReplyTcp;
    }
    const size_t n = tcp.readSome(chunk, expected);
    rec.received.insert(rec.received.end(), chunk, chunk + n);
    reply.feed(chunk, n);
  }
  // A reply ending in a doubled 0xFF is whole before the second half comes.
  // Left in the socket, that half would arrive after the next exchange had
  // dropped what was pending and be taken as the first byte of its reply.
  if (reply.halfPending() && tcp.waitReadable(kTcpWaitMs)) {
    const size_t n = tcp.readSome(chunk, 1);
    rec.received.insert(rec.received.end(), chunk, chunk + n);
    reply.feed(chunk, n);
  }

  auto& buf = x.reply;
  std::copy(reply.bytes().begin(), reply.bytes().end(), buf.begin());
  const size_t skip = tcpSkipCount(req);
  if (!replyPasses(shape, req.checksum, buf.data() + skip)) return ResultCode::BadChecksum;
  if (!shape.acknowledge && shape.dataBytes > 0) {
    std::memmove(buf.data(), buf.data() + skip, static_cast<size_t>(shape.dataBytes));
  }
  return ResultCode::Ok;
}

}  // namespace fc
