#include "serial_line.h"

#include <windows.h>

#include <iterator>

namespace fc {

namespace {

constexpr DWORD kWriteMsPerByte = 200;
constexpr DWORD kInputQueue = 256;

HANDLE handleOf(void* h) { return static_cast<HANDLE>(h); }

// The system's text for an error code, without its trailing line break, in
// UTF-8 as the window and fire-cli show it: the A call would give it in the
// ANSI code page (1251 on a Russian Windows).
std::string systemMessage(const std::string& path, DWORD code) {
  wchar_t buf[512] = {};
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, buf, static_cast<DWORD>(std::size(buf)), nullptr);
  while (n > 0 && (buf[n - 1] == L'\r' || buf[n - 1] == L'\n' || buf[n - 1] == L' ')) --n;
  std::string text;
  if (n > 0) {
    const int len = ::WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    text.resize(static_cast<size_t>(len > 0 ? len : 0));
    if (len > 0) ::WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), text.data(), len, nullptr, nullptr);
  }
  if (text.empty()) text = "error " + std::to_string(code);
  return path + ": " + text;
}

}  // namespace

std::string comDevicePath(int n) { return "\\\\.\\COM" + std::to_string(n); }

bool isDevicePath(std::string_view choice) { return choice.substr(0, 4) == "\\\\.\\"; }

Win32SerialLine::~Win32SerialLine() { close(); }

bool Win32SerialLine::open(const std::string& path) {
  close();
  m_openError.clear();
  // No sharing: a second opener gets an invalid handle, as the port is busy.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    m_openError = systemMessage(path, ::GetLastError());
    return false;
  }
  // Only a comm device has a line state; a plain file is refused here.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(h, &dcb)) {
    m_openError = systemMessage(path, ::GetLastError());
    ::CloseHandle(h);
    return false;
  }
  m_handle = h;
  m_readTimeoutMs = -1;
  m_lost = false;
  return true;
}

void Win32SerialLine::close() {
  if (m_handle == nullptr) return;
  ::CloseHandle(handleOf(m_handle));
  m_handle = nullptr;
  m_readTimeoutMs = -1;
  m_lost = false;
}

// A read, write or flush fails on a healthy port only when it is aborted;
// anything else means the device is gone (an adapter pulled out, a pty closed).
void Win32SerialLine::noteError() {
  if (::GetLastError() != ERROR_OPERATION_ABORTED) m_lost = true;
}

// A refused setting is no reason to close; these say the device went away.
void Win32SerialLine::noteSettingError() {
  switch (::GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_INVALID_HANDLE:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
      m_lost = true;
      break;
    default:
      break;
  }
}

bool Win32SerialLine::configure(int speed, Parity parity) {
  if (m_handle == nullptr || speed <= 0) return false;
  // A device that is gone fails here too; that must not read as a bad speed.
  if (!applyLine(static_cast<unsigned long>(speed), parity)) {
    noteSettingError();
    return false;
  }
  m_readTimeoutMs = -1;
  if (!setReadTimeout(20)) {
    noteSettingError();
    return false;
  }
  // Output 0 leaves the driver's own size.
  (void)::SetupComm(handleOf(m_handle), kInputQueue, 0);
  return true;
}

bool Win32SerialLine::setParity(Parity parity) {
  if (m_handle == nullptr) return false;
  if (applyLine(0, parity)) return true;
  noteSettingError();
  return false;
}

bool Win32SerialLine::applyLine(unsigned long speed, Parity parity) {
  HANDLE h = handleOf(m_handle);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(h, &dcb)) return false;
  if (speed != 0) dcb.BaudRate = static_cast<DWORD>(speed);
  dcb.ByteSize = 8;
  dcb.StopBits = ONESTOPBIT;
  dcb.Parity = parity == Parity::Mark ? MARKPARITY : SPACEPARITY;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  // A raw line: no XON/XOFF or handshake that would eat or hold bytes 0x11 and
  // 0x13, no replaced or dropped bytes, and incoming parity is not checked
  // (replies come with SPACE, echoes with either).
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  // SetCommState refuses equal XON and XOFF characters, unused or not, and a
  // driver may report them so.
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  if (::SetCommState(h, &dcb)) return true;
  if (::GetLastError() != ERROR_INVALID_PARAMETER) return false;
  // A pty cannot hold the parity-enable flag, so asking again for the parity
  // it already has changes nothing and is refused as invalid. Passing through
  // the other parity makes it a change; a real port never gets here, and no
  // byte is on its way while the line is set.
  DCB other = dcb;
  other.Parity = parity == Parity::Mark ? SPACEPARITY : MARKPARITY;
  return ::SetCommState(h, &other) && ::SetCommState(h, &dcb);
}

bool Win32SerialLine::setReadTimeout(int timeoutMs) {
  if (timeoutMs < 0) timeoutMs = 0;
  if (timeoutMs == m_readTimeoutMs) return true;
  COMMTIMEOUTS t{};
  if (timeoutMs == 0) {
    // All zero would mean "wait for ever"; this is "return what is there".
    t.ReadIntervalTimeout = MAXDWORD;
  } else {
    // One byte per read, so the multiplier is the whole wait.
    t.ReadTotalTimeoutMultiplier = static_cast<DWORD>(timeoutMs);
  }
  t.WriteTotalTimeoutMultiplier = kWriteMsPerByte;
  if (!::SetCommTimeouts(handleOf(m_handle), &t)) return false;
  m_readTimeoutMs = timeoutMs;
  return true;
}

bool Win32SerialLine::drain() {
  if (m_handle == nullptr) return false;
  if (::FlushFileBuffers(handleOf(m_handle))) return true;
  noteError();
  return false;
}

void Win32SerialLine::purge() {
  if (m_handle == nullptr) return;
  (void)::PurgeComm(handleOf(m_handle), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

bool Win32SerialLine::writeByte(uint8_t b) {
  if (m_handle == nullptr) return false;
  DWORD n = 0;
  if (!::WriteFile(handleOf(m_handle), &b, 1, &n, nullptr)) {
    noteError();
    return false;
  }
  return n == 1;  // 0: the write timeout ran out
}

std::optional<uint8_t> Win32SerialLine::readByte(int timeoutMs) {
  if (m_handle == nullptr) return std::nullopt;
  if (!setReadTimeout(timeoutMs)) {
    noteSettingError();
    return std::nullopt;
  }
  uint8_t b = 0;
  DWORD n = 0;
  if (!::ReadFile(handleOf(m_handle), &b, 1, &n, nullptr)) {
    noteError();
    return std::nullopt;
  }
  if (n == 1) return b;
  return std::nullopt;  // the timeout ran out
}

}  // namespace fc
