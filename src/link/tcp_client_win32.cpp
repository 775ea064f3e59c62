#include "tcp_client.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "deadline.h"

namespace fc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSendStallMs = 1000;  // a send that cannot progress this long fails

// Socket handles are kernel handles, whose values fit 32 bits, so the
// header's int holds one; -1 turns back into INVALID_SOCKET.
SOCKET sock(int fd) { return static_cast<SOCKET>(static_cast<intptr_t>(fd)); }

// Winsock is started once for the process, on first use.
bool winsockReady() {
  static const bool ready = [] {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    std::atexit([] { ::WSACleanup(); });
    return true;
  }();
  return ready;
}

enum class Wait { Read, Write };

// select() for one socket until the deadline: 1 ready, 0 timed out, -1 failed.
// A failed connect shows in the except set (select reports it, unlike WSAPoll
// on older systems).
int waitFor(SOCKET s, Wait what, Clock::time_point deadline, bool& failed) {
  fd_set ready;
  fd_set errors;
  FD_ZERO(&ready);
  FD_ZERO(&errors);
  FD_SET(s, &ready);
  FD_SET(s, &errors);
  const int ms = remainingMs(deadline);
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  const int r = ::select(0, what == Wait::Read ? &ready : nullptr, what == Wait::Write ? &ready : nullptr,
                         &errors, &tv);
  failed = r > 0 && FD_ISSET(s, &errors);
  return r == SOCKET_ERROR ? -1 : r;
}

bool wouldBlock() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }

}  // namespace

TcpClient::~TcpClient() { close(); }

void TcpClient::close() {
  if (m_fd >= 0) ::closesocket(sock(m_fd));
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
  if (!winsockReady() || ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return false;
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  // Not inherited by a program this one starts.
  (void)::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  u_long nonBlocking = 1;
  const BOOL one = TRUE;
  if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
    ::closesocket(s);
    return false;
  }
  (void)::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  m_fd = static_cast<int>(s);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    m_connected = true;
    return true;
  }
  if (wouldBlock()) return true;
  close();
  return false;
}

bool TcpClient::pollConnected(int timeoutMs) {
  if (m_connected) return true;
  if (m_fd < 0) return false;
  bool failed = false;
  const int r = waitFor(sock(m_fd), Wait::Write, Clock::now() + std::chrono::milliseconds(timeoutMs), failed);
  if (r < 0 || failed) {
    close();
    return false;
  }
  if (r == 0) return false;  // still connecting
  int err = 0;
  int len = sizeof err;
  if (::getsockopt(sock(m_fd), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) != 0 || err != 0) {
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
    const int n = ::send(sock(m_fd), reinterpret_cast<const char*>(bytes.data() + done),
                         static_cast<int>(bytes.size() - done), 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n == SOCKET_ERROR && wouldBlock()) {
      bool failed = false;
      if (waitFor(sock(m_fd), Wait::Write, Clock::now() + std::chrono::milliseconds(kSendStallMs), failed) > 0 &&
          !failed) {
        continue;
      }
    }
    close();
    return false;
  }
  return true;
}

bool TcpClient::discardPending() {
  if (!m_connected) return true;
  char buf[512];
  auto dropSome = [&](size_t max) {
    const int n = ::recv(sock(m_fd), buf, static_cast<int>(std::min(max, sizeof buf)), 0);
    if (n > 0) return static_cast<size_t>(n);
    if (n != SOCKET_ERROR || !wouldBlock()) close();  // peer closed or the socket failed
    return size_t{0};
  };
  auto waiting = [&] {
    u_long n = 0;
    return m_connected && ::ioctlsocket(sock(m_fd), FIONREAD, &n) == 0 ? static_cast<size_t>(n) : size_t{0};
  };
  if (dropSome(sizeof buf) == 0) return true;
  // Only what is queued now goes: a peer that never stops sending must not keep us here.
  for (size_t left = waiting(); left > 0;) {
    const size_t n = dropSome(left);
    if (n == 0) return true;
    left -= n;
  }
  return waiting() == 0;
}

bool TcpClient::waitReadable(int timeoutMs) {
  if (!m_connected) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool failed = false;
    const int r = waitFor(sock(m_fd), Wait::Read, deadline, failed);
    if (r == 0) return false;
    if (r < 0 || failed) {
      close();
      return false;
    }
    char b = 0;
    const int n = ::recv(sock(m_fd), &b, 1, MSG_PEEK);
    if (n > 0) return true;
    if (n == SOCKET_ERROR && wouldBlock()) {
      if (remainingMs(deadline) == 0) return false;
      continue;
    }
    close();  // 0 = orderly close by the peer
    return false;
  }
}

size_t TcpClient::readSome(uint8_t* out, size_t max) {
  if (!m_connected || max == 0) return 0;
  const int n = ::recv(sock(m_fd), reinterpret_cast<char*>(out), static_cast<int>(max), 0);
  if (n > 0) return static_cast<size_t>(n);
  if (n == 0 || !wouldBlock()) close();
  return 0;
}

}  // namespace fc
