#pragma once
// TCP face of the simulated controller: a serial gateway on 127.0.0.1 with
// the controller behind it. One client at a time; a new client replaces the
// old one. For each request it sends "OK" CR after each parity escape, the
// line echo of the request, then the controller's reply, every 0xFF doubled.
// On POSIX what one read of the client brings back leaves in one write, and
// paced bytes go out on a timer. On both, sockets are non-blocking and no
// client can hold the gateway: one that stops reading is dropped when a new
// client knocks or the gateway stops.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "controller.h"

namespace fc::sim {

class GatewayStream;
struct GatewayEvent;

class Gateway {
 public:
  explicit Gateway(Controller& c) : m_controller(c) {}
  ~Gateway() { stop(); }
  Gateway(const Gateway&) = delete;
  Gateway& operator=(const Gateway&) = delete;

  // Binds 127.0.0.1 only; port 0 takes a free port.
  bool start(uint16_t port = 0);
  uint16_t port() const { return m_port; }
  void stop();

 private:
  // What goes back for one event of a client's stream.
  struct Answer {
    std::vector<uint8_t> bytes;  // already doubled
    int slowByteMs = 0;
    bool closeAfter = false;  // a reply cut off: the connection drops after it
  };
  Answer answer(const GatewayEvent& ev);

  void run();
  // POSIX: a connected client and its queue of output.
  class Client;
  void serve(Client& client, const uint8_t* data, size_t size);
  // Windows: answers what a client sent; false when the client is to be dropped.
  bool serveBytes(int fd, GatewayStream& stream, const uint8_t* data, size_t size);
  bool sendBytes(int fd, const std::vector<uint8_t>& bytes, int slowByteMs);

  Controller& m_controller;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  int m_listen = -1;
  int m_wake[2] = {-1, -1};  // wakes the POSIX server thread
  uint16_t m_port = 0;
};

}  // namespace fc::sim
