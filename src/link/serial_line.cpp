#include "serial_line.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <chrono>
#include <iterator>

#include "deadline.h"

namespace fc {

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWriteTimeoutMs = 200;  // per byte

struct SpeedEntry {
  int bits;
  speed_t constant;
};

constexpr SpeedEntry kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000},
};

bool speedConstant(int speed, speed_t& out) {
  for (const auto& e : kSpeeds) {
    if (e.bits == speed) {
      out = e.constant;
      return true;
    }
  }
  return false;
}

void applyParity(termios& tio, Parity parity) {
  tio.c_cflag |= PARENB | CMSPAR;
  if (parity == Parity::Mark) {
    tio.c_cflag |= PARODD;
  } else {
    tio.c_cflag &= ~static_cast<tcflag_t>(PARODD);
  }
  // Incoming parity is not checked: replies come with SPACE, echoes with either.
  tio.c_iflag &= ~static_cast<tcflag_t>(INPCK | PARMRK);
  tio.c_iflag |= IGNPAR;
}

bool deviceGone(int err) { return err == EIO || err == ENXIO || err == ENODEV; }

constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL;

// Everything configure and setParity touch. With ignoreParityBit, PARENB is
// left out: a pty keeps the parity kind but never the bit itself.
bool sameSettings(const termios& a, const termios& b, bool ignoreParityBit) {
  const tcflag_t cflagMask = ignoreParityBit ? ~static_cast<tcflag_t>(PARENB) : ~tcflag_t{0};
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         (a.c_cflag & cflagMask) == (b.c_cflag & cflagMask) && a.c_line == b.c_line &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

bool noModemLine(int err) { return err == ENOTTY || err == EINVAL; }

void tryLowLatency(int fd) {
  serial_struct ss{};
  if (::ioctl(fd, TIOCGSERIAL, &ss) == 0) {
    ss.flags |= ASYNC_LOW_LATENCY;
    (void)::ioctl(fd, TIOCSSERIAL, &ss);  // not every driver allows it; nothing depends on it
  }
}

// The name of the group that owns path; its number when it has no name.
// Read from /etc/group itself: fire-cli is linked statically, where the C
// library's group lookup would need its shared modules at run time.
std::string deviceGroup(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return {};
  const std::string gid = std::to_string(st.st_gid);
  std::ifstream groups("/etc/group");
  for (std::string line; std::getline(groups, line);) {
    // name:password:gid:members
    const size_t a = line.find(':');
    const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    const size_t c = b == std::string::npos ? b : line.find(':', b + 1);
    if (c != std::string::npos && a > 0 && line.compare(b + 1, c - b - 1, gid) == 0)
      return line.substr(0, a);
  }
  return gid;
}

}  // namespace

std::string openFailureHint(const std::string& path, int err, const std::string& deviceGroup) {
  std::string hint = path + ": " + std::strerror(err);
  if ((err == EACCES || err == EPERM) && !deviceGroup.empty())
    hint += ". Пользователь должен входить в группу \"" + deviceGroup +
            "\", которой принадлежит устройство";
  return hint;
}

std::string comDevicePath(int n) { return "/dev/ttyS" + std::to_string(n - 1); }

bool isDevicePath(std::string_view choice) { return !choice.empty() && choice.front() == '/'; }

PosixSerialLine::~PosixSerialLine() { close(); }

bool PosixSerialLine::open(const std::string& path) {
  close();
  m_openError.clear();
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    m_openError = openFailureHint(path, err, err == EACCES ? deviceGroup(path) : std::string());
    return false;
  }
  int err = 0;
  if (!::isatty(fd)) err = ENOTTY;
  // Another program holding the lock makes the port busy, whatever flock calls it.
  else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) err = errno == EWOULDBLOCK ? EBUSY : errno;
  else if (::ioctl(fd, TIOCEXCL) != 0) err = errno;
  if (err != 0) {
    ::close(fd);
    m_openError = openFailureHint(path, err, {});
    return false;
  }
  tryLowLatency(fd);
  m_fd = fd;
  m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);  // -1: poll's timeout alone
  m_lost = false;
  return true;
}

void PosixSerialLine::close() {
  if (m_fd < 0) return;
  (void)::ioctl(m_fd, TIOCNXCL);
  ::close(m_fd);
  m_fd = -1;
  if (m_timer >= 0) ::close(m_timer);
  m_timer = -1;
  m_lost = false;
  m_noParityBit = false;
  m_noModemLines = false;
  m_inPos = m_inEnd = 0;
}

void PosixSerialLine::noteErrno() {
  if (deviceGone(errno)) m_lost = true;
}

void PosixSerialLine::noteEvents(short revents) {
  if (revents & kHangUpEvents) m_lost = true;
}

bool PosixSerialLine::applySettings(const termios& current, const termios& wanted) {
  if (sameSettings(current, wanted, m_noParityBit)) return true;  // nothing to change
  if (::tcsetattr(m_fd, TCSANOW, &wanted) == 0) return true;
  const int err = errno;
  // The C library reads the settings back and reports EINVAL when none of the
  // changes took. A driver without a parity bit (a pty) drops PARENB, so a
  // request for what it already holds fails that way: it holds all it can.
  termios now{};
  if (err == EINVAL && ::tcgetattr(m_fd, &now) == 0 && (now.c_cflag & PARENB) == 0 &&
      sameSettings(now, wanted, true)) {
    m_noParityBit = true;
    return true;
  }
  errno = err;
  noteErrno();
  return false;
}

// DTR on, RTS off where the driver has modem lines; a pty has none, and once
// it said so the two calls are not made again on this line.
bool PosixSerialLine::setModemLines() {
  if (m_noModemLines) return true;
  int dtr = TIOCM_DTR;
  int rts = TIOCM_RTS;
  bool missing = true;
  if (::ioctl(m_fd, TIOCMBIS, &dtr) != 0) {
    if (!noModemLine(errno)) return false;
  } else {
    missing = false;
  }
  if (::ioctl(m_fd, TIOCMBIC, &rts) != 0) {
    if (!noModemLine(errno)) return false;
  } else {
    missing = false;
  }
  m_noModemLines = missing;
  return true;
}

bool PosixSerialLine::configure(int speed, Parity parity) {
  speed_t constant{};
  if (m_fd < 0 || !speedConstant(speed, constant)) return false;
  termios current{};
  if (::tcgetattr(m_fd, &current) != 0) {
    noteErrno();
    return false;
  }
  termios tio = current;
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  applyParity(tio, parity);
  tio.c_cc[VMIN] = 1;  // with O_NONBLOCK an empty read is EAGAIN, not 0
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, constant) != 0 || ::cfsetospeed(&tio, constant) != 0) return false;
  // The caller purges right after, so bytes still queued are dropped anyway.
  // A device that is gone fails here too; that must not read as a bad speed.
  if (!applySettings(current, tio)) return false;
  if (!setModemLines()) {
    noteErrno();
    return false;
  }
  return true;
}

bool PosixSerialLine::setParity(Parity parity) {
  if (m_fd < 0) return false;
  termios current{};
  if (::tcgetattr(m_fd, &current) != 0) {
    noteErrno();
    return false;
  }
  termios tio = current;
  applyParity(tio, parity);
  // The caller drained first; TCSANOW neither waits again nor drops queued bytes.
  return applySettings(current, tio);
}

bool PosixSerialLine::drain() {
  if (m_fd < 0) return false;
  while (::tcdrain(m_fd) != 0) {
    if (errno != EINTR) {
      noteErrno();
      return false;
    }
  }
  return true;
}

void PosixSerialLine::purge() {
  m_inPos = m_inEnd = 0;
  if (m_fd >= 0) (void)::tcflush(m_fd, TCIOFLUSH);
}

bool PosixSerialLine::writeByte(uint8_t b) { return writeBytes(&b, 1) == 1; }

size_t PosixSerialLine::writeBytes(const uint8_t* data, size_t count) {
  if (m_fd < 0) return 0;
  size_t done = 0;
  // A stall, not the whole write, is timed: each byte gets kWriteTimeoutMs to leave.
  auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  while (done < count) {
    const ssize_t n = ::write(m_fd, data + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      noteErrno();
      return done;
    }
    pollfd p{m_fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, remainingMs(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return done;
    if (p.revents & kHangUpEvents) {
      noteEvents(p.revents);
      return done;
    }
  }
  return done;
}

bool PosixSerialLine::armTimer(Clock::time_point deadline) {
  if (m_timer < 0) return false;
  // steady_clock is CLOCK_MONOTONIC, the timer's clock.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  itimerspec at{};
  at.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
  at.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
  return ::timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &at, nullptr) == 0;
}

std::optional<uint8_t> PosixSerialLine::readByte(int timeoutMs) {
  if (m_fd < 0) return std::nullopt;
  if (m_inPos < m_inEnd) return m_in[m_inPos++];  // arrived with an earlier byte
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  bool hungUp = false;
  bool timerArmed = false;
  int emptyWakeups = 0;
  for (;;) {
    // Whatever is there in one call; the rest is handed out from m_in.
    const ssize_t n = ::read(m_fd, m_in, sizeof m_in);
    if (n > 0) {
      m_inPos = 1;
      m_inEnd = static_cast<size_t>(n);
      return m_in[0];
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO/ENXIO: device gone or the other side of a pty closed.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      noteErrno();
      return std::nullopt;
    }
    // Nothing now (a raw tty reads 0 or EAGAIN). After a hang-up, or when
    // poll() keeps waking us without data, give up instead of spinning.
    if (hungUp || emptyWakeups > 8) return std::nullopt;
    const int left = remainingMs(deadline);
    if (left == 0) return std::nullopt;
    // poll() may end its wait up to the thread's timer slack late; the timer
    // fires at the deadline itself. poll's own timeout stays as the backstop.
    if (!timerArmed) timerArmed = armTimer(deadline);
    pollfd p[2] = {{m_fd, POLLIN, 0}, {m_timer, POLLIN, 0}};
    const int r = ::poll(p, timerArmed ? 2 : 1, left);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return std::nullopt;
    if (p[0].revents == 0) return std::nullopt;  // only the timer: the deadline has passed
    noteEvents(p[0].revents);
    if ((p[0].revents & POLLIN) == 0) return std::nullopt;  // hang-up or error without data
    hungUp = (p[0].revents & kHangUpEvents) != 0;
    ++emptyWakeups;
  }
}

}  // namespace fc
