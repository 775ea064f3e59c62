#pragma once
// The request over TCP to a serial gateway: one frame with the parity
// escapes, 0xFF doubled, the reply taken from behind the gateway's own bytes.
#include "frames.h"
#include "tcp_client.h"
#include "transport.h"

namespace fc {

class GatewayTransport final : public Transport {
 public:
  explicit GatewayTransport(TcpClient& tcp) : m_tcp(tcp) {}

  bool tcp() const override { return true; }
  ResultCode exchange(Exchange& x) override;

 private:
  TcpClient& m_tcp;
  // Kept from one exchange to the next for their storage.
  Frame m_frame;
  Undoubler m_reply;
};

}  // namespace fc
