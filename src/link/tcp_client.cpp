#include "tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "deadline.h"

namespace fc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSendStallMs = 1000;  // a send that cannot progress this long fails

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

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

}  // namespace

TcpClient::~TcpClient() { close(); }

void TcpClient::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_connected = false;
  m_pendingBegin = m_pendingEnd = 0;
  m_recvTimeoutMs = -1;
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
    connected();
    return true;
  }
  if (errno == EINPROGRESS || errno == EINTR) return true;
  close();
  return false;
}

// From here the socket blocks, so that a wait for the reply is one recv with
// a receive timeout; everything that must not wait says MSG_DONTWAIT.
void TcpClient::connected() {
  m_connected = true;
  (void)::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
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
  connected();
  return true;
}

bool TcpClient::reactivate(int timeoutMs) {
  if (m_host.empty()) return false;
  if (!startConnect(m_host, m_port)) return false;
  return pollConnected(timeoutMs);
}

bool TcpClient::send(const std::vector<uint8_t>& bytes) {
  if (!m_connected) return false;
  m_readThisExchange = false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && wouldBlock()) {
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

bool TcpClient::discardPending() {
  m_pendingBegin = m_pendingEnd = 0;
  if (!m_connected) return true;
  // Usually one call that finds nothing; it also sees a peer that left.
  auto dropSome = [this](size_t max) {
    for (;;) {
      const ssize_t n = ::recv(m_fd, m_pending, std::min(max, sizeof m_pending), MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) return static_cast<size_t>(n);
      if (n < 0 && wouldBlock()) return size_t{0};
      close();  // peer closed or the socket failed
      return size_t{0};
    }
  };
  auto waiting = [this] {
    int n = 0;
    return m_connected && ::ioctl(m_fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : size_t{0};
  };
  if (dropSome(sizeof m_pending) == 0) return true;
  // Stale bytes: only what is queued now goes, so a peer that never stops
  // sending cannot keep us here; if more came meanwhile it is still sending.
  for (size_t left = waiting(); left > 0;) {
    const size_t n = dropSome(left);
    if (n == 0) return true;
    left -= n;
  }
  return waiting() == 0;
}

bool TcpClient::setRecvTimeout(int ms) {
  if (ms == m_recvTimeoutMs) return true;
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return false;
  m_recvTimeoutMs = ms;
  return true;
}

// One recv into the buffer: with a wait of up to timeoutMs, or none for 0.
// 1 bytes came, 0 nothing within the time, -1 the socket is gone (closed).
int TcpClient::fill(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (int left = timeoutMs;;) {
    // A zero receive timeout would mean "forever".
    if (left > 0 && !setRecvTimeout(left)) break;
    const ssize_t n = ::recv(m_fd, m_pending, sizeof m_pending, left > 0 ? 0 : MSG_DONTWAIT);
    if (n > 0) {
      m_pendingBegin = 0;
      m_pendingEnd = static_cast<size_t>(n);
      return 1;
    }
    if (n == 0 || (errno != EINTR && !wouldBlock())) break;  // 0 = orderly close by the peer
    if (left == 0) return 0;
    left = remainingMs(deadline);  // a timeout, or a signal: wait out the rest
    if (left == 0) return 0;
  }
  close();
  return -1;
}

bool TcpClient::waitReadable(int timeoutMs) {
  if (!m_connected) return false;
  if (m_pendingBegin < m_pendingEnd) return true;
  // A reply that came in pieces: the gateway may hold the next piece (Nagle)
  // until we acknowledge this one, and Linux delays that ACK by up to 40 ms.
  if (m_readThisExchange) {
    const int one = 1;
    (void)::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
  }
  // One blocking recv is both the wait and the read.
  return fill(std::max(timeoutMs, 0)) > 0;
}

size_t TcpClient::readSome(uint8_t* out, size_t max) {
  if (!m_connected || max == 0) return 0;
  if (m_pendingBegin == m_pendingEnd && fill(0) <= 0) return 0;
  const size_t n = std::min(max, m_pendingEnd - m_pendingBegin);
  std::copy(m_pending + m_pendingBegin, m_pending + m_pendingBegin + n, out);
  m_pendingBegin += n;
  m_readThisExchange = true;
  return n;
}

}  // namespace fc
