#include "gateway.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "gateway_stream.h"

namespace fc::sim {

namespace {

// The sockets are kept in the header's ints: socket handles are kernel
// handles, whose values fit 32 bits; -1 turns back into INVALID_SOCKET.
SOCKET sock(int fd) { return static_cast<SOCKET>(static_cast<intptr_t>(fd)); }

void closeSocket(int& fd) {
  if (fd >= 0) ::closesocket(sock(fd));
  fd = -1;
}

// Winsock is started once for the process, on first use.
bool winsockReady() {
  static const bool ready = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

// How often the serving thread looks at the stop flag: Winsock has no pipe
// to wake a select() with.
constexpr long kStopCheckUs = 50'000;

// Waits until the client takes bytes again. Gives up when the gateway stops
// or a new client knocks (the newest client wins): a client that stopped
// reading must not hold the gateway, nor the window's exit, which joins it.
bool waitWritable(SOCKET s, SOCKET listening, const std::atomic<bool>& stop) {
  while (!stop) {
    fd_set writable, knock;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    FD_ZERO(&knock);
    FD_SET(listening, &knock);
    timeval tv{0, kStopCheckUs};
    if (::select(0, &knock, &writable, nullptr, &tv) < 0) return false;
    if (FD_ISSET(s, &writable)) return true;
    if (FD_ISSET(listening, &knock)) return false;
  }
  return false;
}

// All of the bytes, on a non-blocking socket.
bool sendAll(SOCKET s, const uint8_t* data, size_t size, SOCKET listening, const std::atomic<bool>& stop) {
  size_t done = 0;
  while (done < size) {
    const int n = ::send(s, reinterpret_cast<const char*>(data + done), static_cast<int>(size - done), 0);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK || !waitWritable(s, listening, stop)) return false;
  }
  return true;
}

}  // namespace

bool Gateway::start(uint16_t port) {
  stop();
  if (!winsockReady()) return false;
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  m_listen = static_cast<int>(s);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(port);
  int len = sizeof sa;
  if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s, 4) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    stop();
    return false;
  }
  m_port = ntohs(sa.sin_port);
  m_stop = false;
  m_thread = std::thread([this] { run(); });
  return true;
}

void Gateway::stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  closeSocket(m_listen);
}

bool Gateway::sendBytes(int fd, const std::vector<uint8_t>& bytes, int slowByteMs) {
  const SOCKET s = sock(fd);
  if (slowByteMs <= 0) return sendAll(s, bytes.data(), bytes.size(), sock(m_listen), m_stop);
  for (const uint8_t& b : bytes) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(slowByteMs);
    while (std::chrono::steady_clock::now() < until) {
      if (m_stop) return false;
      ::Sleep(1);
    }
    if (!sendAll(s, &b, 1, sock(m_listen), m_stop)) return false;
  }
  return true;
}

bool Gateway::serveBytes(int fd, GatewayStream& stream, const uint8_t* data, size_t size) {
  for (const GatewayEvent& ev : stream.feed(data, size)) {
    const Answer a = answer(ev);
    if (!sendBytes(fd, a.bytes, a.slowByteMs) || a.closeAfter) return false;
  }
  return true;
}

void Gateway::run() {
  int client = -1;
  auto stream = std::make_unique<GatewayStream>();
  std::vector<uint8_t> buf(4096);
  while (!m_stop) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(sock(m_listen), &readable);
    if (client >= 0) FD_SET(sock(client), &readable);
    timeval tv{0, kStopCheckUs};
    const int r = ::select(0, &readable, nullptr, nullptr, &tv);
    if (m_stop) break;
    if (r <= 0) continue;
    if (FD_ISSET(sock(m_listen), &readable)) {
      const SOCKET fd = ::accept(sock(m_listen), nullptr, nullptr);
      if (fd != INVALID_SOCKET) {
        closeSocket(client);  // the newest client wins
        u_long nonBlocking = 1;
        ::ioctlsocket(fd, FIONBIO, &nonBlocking);
        // Replies go out in parts; held back for an acknowledgement, each
        // exchange of the demo would wait for the peer's delayed one.
        const BOOL one = TRUE;
        (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
        client = static_cast<int>(fd);
        stream = std::make_unique<GatewayStream>();
      }
      continue;
    }
    if (client < 0 || !FD_ISSET(sock(client), &readable)) continue;
    const int n = ::recv(sock(client), reinterpret_cast<char*>(buf.data()), static_cast<int>(buf.size()), 0);
    if (n <= 0) {
      closeSocket(client);
      continue;
    }
    if (!serveBytes(client, *stream, buf.data(), size_t(n))) closeSocket(client);
  }
  closeSocket(client);
}

}  // namespace fc::sim
