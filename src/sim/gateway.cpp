#include "gateway.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>

#include "gateway_stream.h"

namespace fc::sim {

namespace {

using Clock = std::chrono::steady_clock;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A client that sends faster than it reads gets no more requests taken from
// it beyond this much unsent output: its own sending then stalls, not ours.
constexpr size_t kMaxQueued = 64 * 1024;

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

// One connected client and what is still to be sent to it, in order.
class Gateway::Client {
 public:
  explicit Client(int fd) : m_fd(fd) {}
  ~Client() { ::close(m_fd); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  int fd() const { return m_fd; }
  GatewayStream& stream() { return m_stream; }

  // Unpaced bytes join the unpaced bytes queued before them, so that all a
  // request brings back goes out in one write.
  void put(const std::vector<uint8_t>& bytes, int paceMs, bool closeAfter) {
    m_queued += bytes.size();
    m_closing = m_closing || closeAfter;
    if (paceMs <= 0 && !closeAfter && !m_out.empty()) {
      Chunk& last = m_out.back();
      if (last.paceMs <= 0 && !last.closeAfter) {
        last.bytes.insert(last.bytes.end(), bytes.begin(), bytes.end());
        return;
      }
    }
    m_out.push_back({bytes, 0, paceMs, closeAfter});
  }

  bool closing() const { return m_closing; }
  // A read brings at most one buffer of requests, so the bound is loose by that much.
  bool takesRequests() const { return !m_closing && m_queued < kMaxQueued; }
  bool wantsWrite() const {
    return !m_out.empty() && (m_out.front().paceMs <= 0 || m_out.front().stalled);
  }
  // Milliseconds until the next paced byte is due, -1 for none.
  int msToNextByte(Clock::time_point now) const {
    if (m_out.empty()) return -1;
    const Chunk& c = m_out.front();
    if (c.paceMs <= 0 || c.stalled || !c.started) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(c.due - now).count();
    return ms > 0 ? int(ms) : 0;
  }

  // Sends what may go now without waiting; false when the client is to be
  // dropped (it failed, or a reply meant to break off is out).
  bool flush(Clock::time_point now) {
    while (!m_out.empty()) {
      Chunk& c = m_out.front();
      while (c.sent < c.bytes.size()) {
        const bool paced = c.paceMs > 0;
        if (paced && !c.started) {
          c.started = true;
          c.due = now + std::chrono::milliseconds(c.paceMs);
        }
        if (paced && !c.stalled && now < c.due) return true;
        const size_t want = paced ? 1 : c.bytes.size() - c.sent;
        const ssize_t n = ::send(m_fd, c.bytes.data() + c.sent, want, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
          if (!wouldBlock()) return false;
          c.stalled = true;  // its buffer is full: wait until it reads
          return true;
        }
        c.sent += size_t(n);
        m_queued -= size_t(n);
        c.stalled = false;
        if (paced) c.due = now + std::chrono::milliseconds(c.paceMs);
      }
      const bool close = c.closeAfter;
      m_out.pop_front();
      if (close) return false;
    }
    return true;
  }

 private:
  struct Chunk {
    std::vector<uint8_t> bytes;
    size_t sent = 0;
    int paceMs = 0;  // > 0: one byte at a time, this far apart
    bool closeAfter = false;
    bool started = false;
    bool stalled = false;
    Clock::time_point due{};
  };

  int m_fd;
  GatewayStream m_stream;
  std::deque<Chunk> m_out;
  size_t m_queued = 0;
  bool m_closing = false;
};

bool Gateway::start(uint16_t port) {
  stop();
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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

void Gateway::serve(Client& client, const uint8_t* data, size_t n) {
  for (const GatewayEvent& ev : client.stream().feed(data, n)) {
    if (client.closing()) break;  // the rest of the stream is cut off with the reply
    const Answer a = answer(ev);
    client.put(a.bytes, a.slowByteMs, a.closeAfter);
  }
}

void Gateway::run() {
  std::unique_ptr<Client> client;
  std::vector<uint8_t> buf(4096);
  while (!m_stop) {
    pollfd fds[3] = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}, {-1, 0, 0}};
    int timeout = -1;
    if (client) {
      fds[2].fd = client->fd();
      fds[2].events = short((client->takesRequests() ? POLLIN : 0) | (client->wantsWrite() ? POLLOUT : 0));
      timeout = client->msToNextByte(Clock::now());
    }
    if (::poll(fds, client ? 3 : 2, timeout) < 0) continue;
    if (m_stop || fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        client = std::make_unique<Client>(fd);  // the newest client wins
        continue;
      }
    }
    if (!client) continue;
    const short ev = fds[2].revents;
    bool keep = true;
    if ((ev & (POLLIN | POLLHUP | POLLERR)) && client->takesRequests()) {
      const ssize_t n = ::recv(client->fd(), buf.data(), buf.size(), MSG_DONTWAIT);
      if (n > 0) {
        serve(*client, buf.data(), size_t(n));
      } else if (n == 0 || !wouldBlock()) {
        keep = false;
      }
    } else if (ev & (POLLHUP | POLLERR | POLLNVAL)) {
      keep = false;
    }
    if (keep) keep = client->flush(Clock::now());
    if (!keep) client.reset();
  }
}

}  // namespace fc::sim
