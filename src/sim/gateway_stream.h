#pragma once
// The serial gateway's view of the byte stream from its TCP client: parity
// escapes FF 02 "PPR3" CR (next byte MARK) and FF 02 "PPR4" CR (SPACE from
// here), the address byte and L and the command taken as they come, 0xFF
// doubled in the payload and checksum. Pure: no I/O.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fc::sim {

struct GatewayEvent {
  enum Kind { ParityAck, Frame } kind;
  std::vector<uint8_t> frame;  // Frame: address, L, command, payload, checksum
};

class GatewayStream {
 public:
  std::vector<GatewayEvent> feed(const uint8_t* data, size_t n);
  std::vector<GatewayEvent> feed(const std::vector<uint8_t>& d) { return feed(d.data(), d.size()); }

 private:
  enum class State { Idle, Escape, EscapeText, Mark, AwaitSpace, Space };
  void onByte(uint8_t b, std::vector<GatewayEvent>& out);
  void onEscapeText(std::vector<GatewayEvent>& out);
  void spaceByte(uint8_t b, std::vector<GatewayEvent>& out);

  State m_state = State::Idle;
  State m_beforeEscape = State::Idle;
  std::string m_text;
  std::vector<uint8_t> m_frame;
  bool m_haveAddress = false;
  bool m_pendingFF = false;
};

// The doubling the gateway applies to everything it sends back.
std::vector<uint8_t> doubleStuff(const std::vector<uint8_t>& bytes);

}  // namespace fc::sim
