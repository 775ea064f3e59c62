#pragma once
// One serial line as the transaction needs it: bytes with the parity switched
// between them, per-byte read timeouts.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#ifndef _WIN32
struct termios;
#endif

namespace fc {

enum class Parity { Mark, Space };

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Speed in bit/s, 8 data bits, one stop bit, the given parity, DTR on, RTS off.
  virtual bool configure(int speed, Parity parity) = 0;
  // Switch parity only; callers drain first so queued bytes keep theirs.
  virtual bool setParity(Parity parity) = 0;
  virtual bool drain() = 0;   // wait until every written byte has left
  virtual void purge() = 0;   // drop both queues
  virtual bool writeByte(uint8_t b) = 0;
  // The bytes in order, all with the parity now set; how many went out before
  // a failure (count when all did). Lines that can hand the driver several
  // bytes at once do so.
  virtual size_t writeBytes(const uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count && writeByte(data[done])) ++done;
    return done;
  }
  // One byte, or nullopt when none came within timeoutMs (or the device is gone).
  virtual std::optional<uint8_t> readByte(int timeoutMs) = 0;
  // The device went away (hang-up, adapter pulled): nothing more will pass
  // until the line is opened again.
  virtual bool lost() const { return false; }
};

// The device that COM n opens on this platform: "\\.\COMn" on Windows (the
// only form that reaches COM10 and above), /dev/ttyS<n-1> elsewhere.
std::string comDevicePath(int n);
// Whether a link choice is a device path, opened as it stands: one that
// starts with "/" here, with "\\.\" on Windows ("\\.\COM5").
bool isDevicePath(std::string_view choice);

#ifdef _WIN32

// Win32 comm API implementation: one-byte synchronous reads and writes, the
// per-byte timeouts set through SetCommTimeouts.
class Win32SerialLine : public SerialLine {
 public:
  ~Win32SerialLine() override;
  // Opens the device exclusively ("\\.\COM5", "COM5"); false when busy, missing or not allowed.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return m_handle != nullptr; }
  // The system's text for why the last open failed; empty after one that worked.
  const std::string& openError() const { return m_openError; }

  bool configure(int speed, Parity parity) override;
  bool setParity(Parity parity) override;
  bool drain() override;
  void purge() override;
  bool writeByte(uint8_t b) override;
  std::optional<uint8_t> readByte(int timeoutMs) override;
  bool lost() const override { return m_lost; }

 private:
  bool applyLine(unsigned long speed, Parity parity);  // speed 0 keeps the current one
  bool setReadTimeout(int timeoutMs);
  // Record a removed adapter after a failed read, write or flush, or setting.
  void noteError();
  void noteSettingError();

  void* m_handle = nullptr;  // HANDLE; null while closed
  std::string m_openError;
  int m_readTimeoutMs = -1;  // what the driver holds now; -1 unknown
  bool m_lost = false;
};

using PlatformSerialLine = Win32SerialLine;

#else

// termios implementation for real devices and ptys.
class PosixSerialLine : public SerialLine {
 public:
  ~PosixSerialLine() override;
  // Opens the device exclusively; false when busy, missing or not allowed.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return m_fd >= 0; }
  // Why the last open failed (openFailureHint); empty after one that worked.
  const std::string& openError() const { return m_openError; }
  int fd() const { return m_fd; }

  bool configure(int speed, Parity parity) override;
  bool setParity(Parity parity) override;
  bool drain() override;
  void purge() override;
  bool writeByte(uint8_t b) override;
  size_t writeBytes(const uint8_t* data, size_t count) override;
  // Reads what has arrived in one call and hands it out byte by byte;
  // purge() and close() drop what was not handed out yet.
  std::optional<uint8_t> readByte(int timeoutMs) override;
  bool lost() const override { return m_lost; }

 private:
  // Sets wanted unless current already is what it would give.
  bool applySettings(const ::termios& current, const ::termios& wanted);
  bool setModemLines();
  // Arms m_timer to fire at deadline; false when the line has no timer.
  bool armTimer(std::chrono::steady_clock::time_point deadline);
  // Records a hang-up when errno or poll's revents say the device is gone.
  void noteErrno();
  void noteEvents(short revents);

  std::string m_openError;
  int m_fd = -1;
  int m_timer = -1;  // timerfd that ends read waits on time
  bool m_lost = false;
  bool m_noParityBit = false;   // the driver drops PARENB (a pty)
  bool m_noModemLines = false;  // the driver has no DTR/RTS (a pty)
  uint8_t m_in[256] = {};       // read ahead, not handed out yet: m_in[m_inPos, m_inEnd)
  size_t m_inPos = 0;
  size_t m_inEnd = 0;
};

using PlatformSerialLine = PosixSerialLine;

// What an open of path that failed with err says to the user: the system's
// text, and for a refused permission the group that owns the device
// (deviceGroup, empty when unknown), which the user must be a member of.
std::string openFailureHint(const std::string& path, int err, const std::string& deviceGroup);

#endif

}  // namespace fc
