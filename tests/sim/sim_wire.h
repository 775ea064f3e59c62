#pragma once
// Wire helpers for the simulator tests, written from the frame rules alone so
// that the simulator is checked against them and not against itself.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

inline uint8_t xorAll(const Bytes& b) {
  uint8_t x = 0;
  for (uint8_t v : b) x ^= v;
  return x;
}

// address, L, command, payload, checksum
inline Bytes frame(uint8_t address, uint8_t cmd, const Bytes& payload = {}) {
  Bytes f;
  f.reserve(payload.size() + 4);
  f.push_back(address);
  f.push_back(uint8_t(payload.size() + 2));
  f.push_back(cmd);
  for (uint8_t b : payload) f.push_back(b);
  f.push_back(xorAll(f));
  return f;
}

// The console's gateway frame: parity escapes, 0xFF doubled in payload and checksum.
inline Bytes gatewayFrame(const Bytes& logical) {
  Bytes g{0xFF, 0x02, 'P', 'P', 'R', '3', 0x0D, logical[0], 0xFF, 0x02, 'P', 'P', 'R', '4', 0x0D,
          logical[1], logical[2]};
  for (size_t i = 3; i < logical.size(); ++i) {
    g.push_back(logical[i]);
    if (logical[i] == 0xFF) g.push_back(0xFF);
  }
  return g;
}

inline Bytes undouble(const Bytes& in) {
  Bytes out;
  bool pair = false;
  for (uint8_t b : in) {
    if (b == 0xFF && pair) {
      pair = false;
      continue;
    }
    pair = b == 0xFF;
    out.push_back(b);
  }
  return out;
}

// Reads from fd until `want` bytes came, the peer closed, or nothing arrived
// for idleMs.
inline Bytes readFor(int fd, size_t want, int idleMs) {
  Bytes out;
  uint8_t buf[512];
  while (out.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, idleMs) <= 0) break;
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, want - out.size()));
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

inline bool peerClosed(int fd, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return false;
  uint8_t b;
  return ::read(fd, &b, 1) == 0;
}

class TcpClient {
 public:
  explicit TcpClient(uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~TcpClient() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool ok() const { return m_fd >= 0; }
  int fd() const { return m_fd; }
  bool send(const Bytes& b) const {
    return ::send(m_fd, b.data(), b.size(), MSG_NOSIGNAL) == ssize_t(b.size());
  }

 private:
  int m_fd = -1;
};

}  // namespace simtest
