#pragma once
// What an exchange or a link action came to, and the one table of the
// status texts the console shows for it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fc {

enum class ResultCode {
  Ok,             // serial "O.Key"; over TCP the status edit is emptied
  PortClosed,     // COM link not open
  NoReply,        // serial: a byte did not come in time, or a write failed
  BadChecksum,
  BadLength,      // payload or expected reply too long for the frame
  BadSpeed,       // speed text not a number, or the line does not take it
  NoConnection,   // no gateway connection
  NoReplyTcp,     // the gateway fell silent before the whole reply
  LinkClosed,     // TCP link not open: nothing sent, the status stays as it was
  Refused,        // not sent: a builder refused it (its own text) or the display mode forbids it
  // Link control.
  PortOpened,
  PortBusy,
  BadPort,
  Connected,
  ConnectionLost,
};

// The status text for a code; empty for LinkClosed (nothing is written) and
// for Ok over TCP.
std::string_view resultText(ResultCode code, bool tcp = false);
// Whether the code writes the status edit at all.
inline bool writesStatus(ResultCode code) { return code != ResultCode::LinkClosed && code != ResultCode::Refused; }

// The code of one exchange. Tests as true when it is Ok, so a handler can
// still write `if (!tx.run()) return;`.
class Result {
 public:
  constexpr Result(ResultCode code = ResultCode::Ok) : m_code(code) {}
  constexpr ResultCode code() const { return m_code; }
  constexpr operator bool() const { return m_code == ResultCode::Ok; }
  constexpr bool operator==(ResultCode c) const { return m_code == c; }

 private:
  ResultCode m_code;
};

// What a builder gives: the value, or the status text that refuses the
// operation (then nothing may be sent). The one way every builder refuses.
template <class T>
class Checked {
 public:
  Checked(T value) : m_value(std::move(value)) {}
  static Checked refuse(std::string statusText) { return Checked(std::move(statusText), 0); }

  explicit operator bool() const { return m_value.has_value(); }
  bool has_value() const { return m_value.has_value(); }
  const T& operator*() const { return *m_value; }
  const T* operator->() const { return &*m_value; }
  const std::string& refusal() const { return m_refusal; }
  bool operator==(std::nullopt_t) const { return !m_value; }
  bool operator==(const T& v) const { return m_value && *m_value == v; }

 private:
  Checked(std::string refusal, int) : m_refusal(std::move(refusal)) {}
  std::optional<T> m_value;
  std::string m_refusal;
};

}  // namespace fc
