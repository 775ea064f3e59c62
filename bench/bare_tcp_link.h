#pragma once
// The link layer alone over TCP loopback: a transaction on a connected
// client, no window.
#include <cstdint>

#include "link/gateway_transport.h"
#include "link/tcp_client.h"
#include "link/transaction.h"

namespace fc::bench {

struct BareTcpLink {
  TcpClient client;
  ConsoleState state;
  GatewayTransport transport{client};
  LinkState link;
  Transaction tx{state, link};
  // Connects to 127.0.0.1:port; false if that fails within 2 s.
  bool open(uint16_t port) {
    if (!client.startConnect("127.0.0.1", port) || !client.pollConnected(2000)) return false;
    link.name = "TCP";
    link.open = true;
    link.transport = &transport;
    return true;
  }
};

}  // namespace fc::bench
