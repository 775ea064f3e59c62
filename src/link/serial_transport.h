#pragma once
// The request on a serial line: the address byte with MARK parity, the rest
// with SPACE, an echo probed for and skipped, the reply read byte by byte.
#include <optional>
#include <string_view>

#include "serial_line.h"
#include "transport.h"

namespace fc {

class SerialTransport final : public Transport {
 public:
  SerialTransport() = default;
  explicit SerialTransport(SerialLine& line) : m_line(&line) {}
  // The open line; nullptr while the port is closed.
  void setLine(SerialLine* line) { m_line = line; }
  SerialLine* line() const { return m_line; }
  // The speed box's text, applied at the next exchange (the port may be
  // open). Not a positive decimal number: exchanges send nothing.
  void setSpeed(std::string_view text);
  std::optional<int> speed() const { return m_speed; }

  bool tcp() const override { return false; }
  // A line that went away in it ends the exchange as a closed port, and the
  // line is let go.
  ResultCode exchange(Exchange& x) override;
  bool lost() const override { return m_lost; }

 private:
  ResultCode send(Exchange& x, SerialLine* line);

  SerialLine* m_line = nullptr;
  std::optional<int> m_speed = 19200;
  bool m_lost = false;
};

}  // namespace fc
