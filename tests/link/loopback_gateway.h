#pragma once
// A tiny serial gateway on 127.0.0.1 for tests and the benchmark: it parses
// each gateway frame and answers with whatever the handler returns.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fc::test {

struct GatewayAnswer {
  std::vector<uint8_t> bytes;  // sent as they are (already doubled where needed)
  bool closeAfter = false;     // then drop the connection
  std::vector<uint8_t> later{};  // sent laterMs after the bytes, as a slow gateway would
  int laterMs = 0;
};

// What a gateway in front of a controller returns for one request: "OK" CR for
// each parity frame, the line echo of the n + 4 request bytes, then the reply
// bytes; 0xFF doubled throughout.
inline std::vector<uint8_t> gatewayStream(const std::vector<uint8_t>& request, const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> out = {'O', 'K', 0x0D, 'O', 'K', 0x0D};
  auto put = [&out](uint8_t b) {
    out.push_back(b);
    if (b == 0xFF) out.push_back(b);
  };
  for (uint8_t b : request) put(b);
  for (uint8_t b : reply) put(b);
  return out;
}

class LoopbackGateway {
 public:
  // frame: the whole gateway frame as received; request: address, L, command,
  // payload and checksum with the doubling folded out.
  using Handler = std::function<GatewayAnswer(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& request)>;

  explicit LoopbackGateway(Handler handler) : m_handler(std::move(handler)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    ::pipe(m_stop);
    m_thread = std::thread([this] { serve(); });
  }

  ~LoopbackGateway() {
    const char c = 0;
    (void)!::write(m_stop[1], &c, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_stop[0]);
    ::close(m_stop[1]);
  }

  uint16_t port() const { return m_port; }
  int connections() const { return m_connections.load(); }
  std::vector<std::vector<uint8_t>> frames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
  }
  // Blocks until the gateway has accepted n connections (or 5 s passed).
  bool waitForConnections(int n) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_connections.load() >= n; });
  }
  // Drops the current connection from the gateway side and waits until it is gone.
  void dropClient() {
    m_dropRequested = true;
    const char c = 1;
    (void)!::write(m_stop[1], &c, 1);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return !m_dropRequested.load(); });
  }

 private:
  void serve() {
    int client = -1;
    std::vector<uint8_t> in;
    for (;;) {
      pollfd fds[3] = {{m_stop[0], POLLIN, 0}, {m_listen, POLLIN, 0}, {client, POLLIN, 0}};
      if (::poll(fds, client >= 0 ? 3 : 2, -1) < 0) continue;
      if (fds[0].revents & POLLIN) {
        char c = 0;
        (void)!::read(m_stop[0], &c, 1);
        if (c == 0) break;
        if (client >= 0) ::close(client);
        client = -1;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dropRequested = false;
        m_cv.notify_all();
        continue;
      }
      if (fds[1].revents & POLLIN) {
        const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          if (client >= 0) ::close(client);
          client = c;
          in.clear();
          std::lock_guard<std::mutex> lock(m_mutex);
          ++m_connections;
          m_cv.notify_all();
        }
        continue;
      }
      if (client >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
        uint8_t buf[1024];
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) {
          ::close(client);
          client = -1;
          continue;
        }
        in.insert(in.end(), buf, buf + n);
        std::vector<uint8_t> frame, request;
        while (takeFrame(in, frame, request)) {
          {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frames.push_back(frame);
          }
          const GatewayAnswer a = m_handler(frame, request);
          if (!a.bytes.empty()) (void)!::send(client, a.bytes.data(), a.bytes.size(), MSG_NOSIGNAL);
          if (!a.later.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(a.laterMs));
            (void)!::send(client, a.later.data(), a.later.size(), MSG_NOSIGNAL);
          }
          if (a.closeAfter) {
            ::close(client);
            client = -1;
            break;
          }
        }
      }
    }
    if (client >= 0) ::close(client);
  }

  // Takes one complete frame off the front of in, if there is one.
  static bool takeFrame(std::vector<uint8_t>& in, std::vector<uint8_t>& frame, std::vector<uint8_t>& request) {
    if (in.size() < 17) return false;
    const size_t logical = in[15] < 2 ? 1 : static_cast<size_t>(in[15]) - 1;  // payload and checksum
    request = {in[7], in[15], in[16]};
    size_t i = 17;
    while (request.size() < 3 + logical) {
      if (i >= in.size()) return false;
      const uint8_t b = in[i++];
      if (b == 0xFF) {
        if (i >= in.size()) return false;
        ++i;  // its double
      }
      request.push_back(b);
    }
    frame.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(i));
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }

  Handler m_handler;
  int m_listen = -1;
  int m_stop[2] = {-1, -1};
  uint16_t m_port = 0;
  std::atomic<int> m_connections{0};
  std::atomic<bool> m_dropRequested{false};
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<std::vector<uint8_t>> m_frames;
  std::thread m_thread;
};

}  // namespace fc::test
