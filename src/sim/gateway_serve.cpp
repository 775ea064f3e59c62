#include "gateway.h"
#include "gateway_stream.h"

namespace fc::sim {

namespace {

const std::vector<uint8_t> kOk = {'O', 'K', '\r'};

}  // namespace

bool Gateway::serveBytes(int fd, GatewayStream& stream, const uint8_t* data, size_t size) {
  for (const GatewayEvent& ev : stream.feed(data, size)) {
    if (ev.kind == GatewayEvent::ParityAck) {
      if (!sendBytes(fd, kOk, 0)) return false;
      continue;
    }
    const ReplyPlan plan = m_controller.respond(ev.frame);
    // The line echo comes back first: the gateway hears its own sending.
    std::vector<uint8_t> out = ev.frame;
    std::vector<uint8_t> reply = plan.bytes.value_or(std::vector<uint8_t>{});
    if (plan.disconnectMidReply) reply.resize(reply.size() / 2);
    out.insert(out.end(), reply.begin(), reply.end());
    if (!sendBytes(fd, doubleStuff(out), plan.slowByteMs) || plan.disconnectMidReply) return false;
  }
  return true;
}

}  // namespace fc::sim
