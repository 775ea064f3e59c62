#include "gateway.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "gateway_stream.h"

namespace fc::sim {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool Gateway::start(uint16_t port) {
  stop();
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) {
    stop();
    return false;
  }
  int one = 1;
  ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(port);
  socklen_t len = sizeof sa;
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(m_listen, 4) != 0 ||
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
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
  if (m_wake[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(m_wake[1], &c, 1);
  }
  if (m_thread.joinable()) m_thread.join();
  closeFd(m_listen);
  closeFd(m_wake[0]);
  closeFd(m_wake[1]);
}

bool Gateway::sendBytes(int fd, const std::vector<uint8_t>& bytes, int slowByteMs) {
  if (slowByteMs <= 0) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }
  for (uint8_t b : bytes) {
    pollfd w{m_wake[0], POLLIN, 0};
    if (::poll(&w, 1, slowByteMs) != 0 || m_stop) return false;
    if (::send(fd, &b, 1, MSG_NOSIGNAL) != 1) return false;
  }
  return true;
}

void Gateway::run() {
  int client = -1;
  auto stream = std::make_unique<GatewayStream>();
  std::vector<uint8_t> buf(4096);
  while (!m_stop) {
    pollfd fds[3] = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}, {client, POLLIN, 0}};
    if (::poll(fds, client >= 0 ? 3 : 2, -1) < 0) continue;
    if (m_stop || fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        closeFd(client);  // the newest client wins
        client = fd;
        stream = std::make_unique<GatewayStream>();
      }
      continue;
    }
    if (client < 0 || !(fds[2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = ::recv(client, buf.data(), buf.size(), 0);
    if (n <= 0) {
      closeFd(client);
      continue;
    }
    if (!serveBytes(client, *stream, buf.data(), size_t(n))) closeFd(client);
  }
  closeFd(client);
}

}  // namespace fc::sim
