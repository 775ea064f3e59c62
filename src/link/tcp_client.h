#pragma once
// Small TCP client over POSIX sockets for the serial gateway.
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

class TcpClient {
 public:
  ~TcpClient();
  // Starts a non-blocking connect; false when it failed at once.
  bool startConnect(const std::string& host, uint16_t port);
  // Completes a started connect if it has; never blocks longer than timeoutMs.
  // True once the connection is up (the socket is then active).
  bool pollConnected(int timeoutMs);
  bool active() const { return m_connected; }
  bool connecting() const { return m_fd >= 0 && !m_connected; }
  // Closes the socket (inactive). Safe to call at any time.
  void close();
  // A new connection attempt to the last host and port, as after a lost link.
  bool reactivate(int timeoutMs);

  // Whole buffer or false; an error makes the socket inactive.
  bool send(const std::vector<uint8_t>& bytes);
  // Drops what is already waiting, no more; false when more came in
  // meanwhile (the peer is still sending). A peer that left makes the socket
  // inactive.
  bool discardPending();
  // True when data is waiting within timeoutMs; a closed peer makes the socket
  // inactive and returns false.
  bool waitReadable(int timeoutMs);
  // Up to max bytes that are waiting now into out; the count (may be 0).
  size_t readSome(uint8_t* out, size_t max);
  std::vector<uint8_t> readSome(size_t max) {
    std::vector<uint8_t> v(max);
    v.resize(readSome(v.data(), max));
    return v;
  }

  const std::string& host() const { return m_host; }
  uint16_t port() const { return m_port; }

 private:
  void connected();
  bool setRecvTimeout(int ms);
  int fill(int timeoutMs);

  int m_fd = -1;
  bool m_connected = false;
  // What the last wait read and readSome has not handed out yet: the wait is
  // the read, one system call.
  uint8_t m_pending[512];
  size_t m_pendingBegin = 0;
  size_t m_pendingEnd = 0;
  int m_recvTimeoutMs = -1;  // as last set on the socket
  bool m_readThisExchange = false;
  std::string m_host;
  uint16_t m_port = 0;
};

}  // namespace fc
