/*
 * Cuts a client's byte stream into parity acknowledgements and whole frames, one byte at a time.
 * feed passes each byte to onByte, which leaves a finished escape text to onEscapeText and the
 * bytes sent under SPACE to spaceByte. The state stays in the object between calls, so an escape
 * or a frame may be split over several reads. A frame needs this order: PPR3, one address byte,
 * PPR4, then L and L more bytes.
 */
#include "gateway_stream.h"

namespace fc::sim {

namespace {
constexpr uint8_t kStuff = 0xFF;
constexpr uint8_t kEscapeMark = 0x02;
constexpr uint8_t kCr = 0x0D;
constexpr size_t kMaxEscapeText = 8;
}  // namespace

// The bytes 05 FF 01 become 05 FF FF 01.
std::vector<uint8_t> doubleStuff(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() + 4);
  for (uint8_t b : bytes) {
    out.push_back(b);
    if (b == kStuff) out.push_back(b);
  }
  return out;
}

std::vector<GatewayEvent> GatewayStream::feed(const uint8_t* data, size_t n) {
  std::vector<GatewayEvent> out;
  for (size_t i = 0; i < n; ++i) onByte(data[i], out);
  return out;
}

void GatewayStream::onByte(uint8_t b, std::vector<GatewayEvent>& out) {
  switch (m_state) {
    case State::Idle:
      if (b == kStuff) {
        m_beforeEscape = State::Idle;
        m_state = State::Escape;
      }
      return;
    case State::Escape:
      if (b == kEscapeMark) {
        m_text.clear();
        m_state = State::EscapeText;
      } else {
        m_haveAddress = false;
        m_state = State::Idle;
      }
      return;
    case State::EscapeText:
      if (b == kCr) return onEscapeText(out);
      m_text.push_back(char(b));
      // Eight characters are kept while waiting for CR; a ninth drops the escape and the address
      // with it.
      if (m_text.size() > kMaxEscapeText) {
        m_haveAddress = false;
        m_state = State::Idle;
      }
      return;
    case State::Mark:
      m_frame.assign(1, b);  // the address goes out as it is, even 0xFF
      m_haveAddress = true;
      m_state = State::AwaitSpace;
      return;
    case State::AwaitSpace:
      if (b == kStuff) {
        m_beforeEscape = State::AwaitSpace;
        m_state = State::Escape;
      } else {
        m_haveAddress = false;
        m_state = State::Idle;
      }
      return;
    case State::Space:
      return spaceByte(b, out);
  }
}

void GatewayStream::onEscapeText(std::vector<GatewayEvent>& out) {
  if (m_text == "PPR3") {
    out.push_back({GatewayEvent::ParityAck, {}});
    m_haveAddress = false;
    m_state = State::Mark;
  } else if (m_text == "PPR4") {
    out.push_back({GatewayEvent::ParityAck, {}});
    m_pendingFF = false;
    // Without an address just before it, PPR4 is still acknowledged, but the bytes after it are
    // ignored until the next escape.
    m_state = m_haveAddress ? State::Space : State::Idle;
  } else {
    m_haveAddress = false;
    m_state = State::Idle;
  }
}

void GatewayStream::spaceByte(uint8_t b, std::vector<GatewayEvent>& out) {
  if (m_frame.size() < 3) {
    m_frame.push_back(b);  // L and the command are never doubled
  } else if (m_pendingFF) {
    m_pendingFF = false;
    if (b == kEscapeMark) {
      // A new escape: the partial frame is lost, as on the line.
      m_haveAddress = false;
      m_text.clear();
      m_state = State::EscapeText;
      return;
    }
    m_frame.push_back(kStuff);
    if (b == kStuff) {
      // the pair counts once
    } else if (m_frame.size() < size_t(m_frame[1]) + 2) {
      // With L = 3 a frame has 5 bytes: if the held FF became the fifth, b has no place and is
      // dropped.
      m_frame.push_back(b);
    }
  } else if (b == kStuff) {
    m_pendingFF = true;
    return;
  } else {
    m_frame.push_back(b);
  }
  if (m_frame.size() >= 2 && m_frame.size() >= size_t(m_frame[1]) + 2) {
    m_frame.resize(size_t(m_frame[1]) + 2);
    out.push_back({GatewayEvent::Frame, m_frame});
    m_frame.clear();
    m_haveAddress = false;
    m_state = State::Idle;
  }
}

}  // namespace fc::sim
