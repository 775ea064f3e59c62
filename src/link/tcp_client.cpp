#include "tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace fc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSendStallMs = 1000;  // a send that cannot progress this long fails

int remainingMs(Clock::time_point deadline) {
  // Rounded up: a wait must never end before its deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// poll() for one event until the deadline; EINTR restarts with the time left.
int pollUntil(int fd, short events, Clock::time_point deadline, short& revents) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, remainingMs(deadline));
    if (r < 0 && errno == EINTR) continue;
    revents = p.revents;
    return r;
  }
}

// Linux falls back to delayed ACKs after every read; a gateway that sends its
// reply in small pieces under Nagle would then stall 40 ms per exchange.
void quickAck(int fd) {
  const int one = 1;
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
}

}  // namespace

TcpClient::~TcpClient() { close(); }

void TcpClient::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_connected = false;
}

bool TcpClient::startConnect(const std::string& host, uint16_t port) {
  close();
  m_host = host;
  m_port = port;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return false;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  m_fd = fd;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    m_connected = true;
    return true;
  }
  if (errno == EINPROGRESS || errno == EINTR) return true;
  close();
  return false;
}

bool TcpClient::pollConnected(int timeoutMs) {
  if (m_connected) return true;
  if (m_fd < 0) return false;
  short revents = 0;
  const int r = pollUntil(m_fd, POLLOUT, Clock::now() + std::chrono::milliseconds(timeoutMs), revents);
  if (r < 0) {
    close();
    return false;
  }
  if (r == 0) return false;  // still connecting
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
    close();
    return false;
  }
  m_connected = true;
  return true;
}

bool TcpClient::reactivate(int timeoutMs) {
  if (m_host.empty()) return false;
  if (!startConnect(m_host, m_port)) return false;
  return pollConnected(timeoutMs);
}

bool TcpClient::send(const std::vector<uint8_t>& bytes) {
  if (!m_connected) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      short revents = 0;
      if (pollUntil(m_fd, POLLOUT, Clock::now() + std::chrono::milliseconds(kSendStallMs), revents) > 0 &&
          (revents & (POLLERR | POLLHUP | POLLNVAL)) == 0) {
        continue;
      }
    }
    close();
    return false;
  }
  return true;
}

void TcpClient::discardPending() {
  if (!m_connected) return;
  uint8_t buf[512];
  for (;;) {
    const ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    close();  // peer closed or the socket failed
    return;
  }
}

bool TcpClient::waitReadable(int timeoutMs) {
  if (!m_connected) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  quickAck(m_fd);
  for (;;) {
    short revents = 0;
    const int r = pollUntil(m_fd, POLLIN, deadline, revents);
    if (r == 0) return false;
    if (r < 0) {
      close();
      return false;
    }
    uint8_t b = 0;
    const ssize_t n = ::recv(m_fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) return true;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (remainingMs(deadline) == 0) return false;
      continue;
    }
    close();  // 0 = orderly close by the peer
    return false;
  }
}

std::vector<uint8_t> TcpClient::readSome(size_t max) {
  std::vector<uint8_t> out;
  if (!m_connected || max == 0) return out;
  out.resize(max);
  ssize_t n;
  do {
    n = ::recv(m_fd, out.data(), max, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    quickAck(m_fd);
    out.resize(static_cast<size_t>(n));
    return out;
  }
  out.clear();
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) close();
  return out;
}

}  // namespace fc
