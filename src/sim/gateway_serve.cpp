#include "gateway.h"
#include "gateway_stream.h"

namespace fc::sim {

namespace {

const std::vector<uint8_t> kOk = {'O', 'K', '\r'};

}  // namespace

Gateway::Answer Gateway::answer(const GatewayEvent& ev) {
  if (ev.kind == GatewayEvent::ParityAck) return {kOk};
  const ReplyPlan plan = m_controller.respond(ev.frame);
  // The line echo comes back first: the gateway hears its own sending.
  std::vector<uint8_t> out = ev.frame;
  std::vector<uint8_t> reply = plan.bytes.value_or(std::vector<uint8_t>{});
  if (plan.disconnectMidReply) reply.resize(reply.size() / 2);
  out.insert(out.end(), reply.begin(), reply.end());
  return {doubleStuff(out), plan.slowByteMs, plan.disconnectMidReply};
}

}  // namespace fc::sim
