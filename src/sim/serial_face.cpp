#include "serial_face.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace fc::sim {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A pty drops PARENB but keeps the parity kind.
bool markParity(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  return (t.c_cflag & CMSPAR) != 0 && (t.c_cflag & PARODD) != 0;
}

}  // namespace

bool SerialFace::start(bool echo, bool nineBit) {
  stop();
  m_echo = echo;
  m_nineBit = nineBit;
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
    stop();
    return false;
  }
  char name[128] = {};
  if (::ptsname_r(m_master, name, sizeof name) != 0) {
    stop();
    return false;
  }
  m_slavePath = name;
  m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (m_slave < 0 || ::tcgetattr(m_slave, &t) != 0) {
    stop();
    return false;
  }
  ::cfmakeraw(&t);
  ::tcsetattr(m_slave, TCSANOW, &t);
  ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
  ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    stop();
    return false;
  }
  m_stop = false;
  m_thread = std::thread([this] { run(); });
  return true;
}

void SerialFace::stop() {
  m_stop = true;
  if (m_wake[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(m_wake[1], &c, 1);
  }
  if (m_thread.joinable()) m_thread.join();
  closeFd(m_slave);
  closeFd(m_master);
  closeFd(m_wake[0]);
  closeFd(m_wake[1]);
}

// Writes what the pty takes, waiting out up to ten stalls; false on an error
// that ends the reply (a stall-out just gives up these bytes).
bool SerialFace::writeAll(const uint8_t* data, size_t size) {
  size_t done = 0;
  for (int stalls = 0; done < size && stalls < 10;) {
    const ssize_t n = ::write(m_master, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    ++stalls;
    pollfd o{m_master, POLLOUT, 0};
    ::poll(&o, 1, 10);
  }
  return true;
}

void SerialFace::writeBytes(const std::vector<uint8_t>& bytes, int slowByteMs) {
  // At full speed the bytes go in one write, as a UART's FIFO would hand them
  // on: a write per byte made the reader wake up once per byte.
  if (slowByteMs <= 0) {
    (void)writeAll(bytes.data(), bytes.size());
    return;
  }
  for (uint8_t b : bytes) {
    pollfd w{m_wake[0], POLLIN, 0};
    if (::poll(&w, 1, slowByteMs) != 0 || m_stop) return;
    if (!writeAll(&b, 1)) return;
  }
}

void SerialFace::run() {
  std::vector<uint8_t> frame;
  uint8_t buf[512];
  while (!m_stop) {
    pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_master, POLLIN, 0}};
    const int timeout = frame.empty() ? -1 : m_resyncMs.load();
    const int r = ::poll(fds, 2, timeout);
    if (m_stop || (r > 0 && fds[0].revents)) break;
    if (r == 0) {
      frame.clear();  // silence: whatever came was not a whole frame
      continue;
    }
    if (r < 0 || !(fds[1].revents & POLLIN)) {
      if (r > 0 && (fds[1].revents & (POLLHUP | POLLERR))) {
        pollfd w{m_wake[0], POLLIN, 0};
        ::poll(&w, 1, 20);
      }
      continue;
    }
    const ssize_t n = ::read(m_master, buf, sizeof buf);
    if (n <= 0) continue;
    // The settings as they are now: the sender waits for its address byte to
    // leave (and for its echo or the probe time) before it switches to SPACE.
    const bool mark = m_nineBit && markParity(m_slave);
    for (ssize_t i = 0; i < n; ++i) {
      if (m_echo) writeBytes({buf[i]}, 0);
      if (m_nineBit) {
        if (mark) frame.clear();           // an address byte starts a frame
        else if (frame.empty()) continue;  // data for nobody
      }
      frame.push_back(buf[i]);
      if (frame.size() >= 2 && frame.size() == size_t(frame[1]) + 2) {
        const ReplyPlan plan = m_controller.respond(frame);
        frame.clear();
        if (!plan.bytes) continue;
        std::vector<uint8_t> reply = *plan.bytes;
        // A serial line cannot be cut; half a reply and then silence.
        if (plan.disconnectMidReply) reply.resize(reply.size() / 2);
        writeBytes(reply, plan.slowByteMs);
      }
    }
  }
}

}  // namespace fc::sim
