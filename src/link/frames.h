#pragma once
// Pure framing of one request for either transport, and the reply checks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serial_line.h"

namespace fc {

constexpr uint8_t kStuffByte = 0xFF;
constexpr size_t kMaxPayloadBytes = 253;  // L = n + 2 must fit one byte
constexpr size_t kMaxExpected = 255;      // the gateway count E is one byte

// Blanks removed and upper case; code 1 always empty; the serial transport
// also empties 0 and 10, the TCP transport 163.
std::string normalisePayload(uint8_t code, std::string_view payload, bool tcp);
void normalisePayloadInPlace(uint8_t code, std::string& payload, bool tcp);
// One byte per digit pair of a normalised payload; an odd last digit is dropped.
std::vector<uint8_t> payloadBytes(std::string_view normalised);
uint8_t lengthByte(size_t payloadCount);
uint8_t requestChecksum(uint8_t address, uint8_t length, uint8_t code,
                        const std::vector<uint8_t>& payload);

// One request as it goes on the wire: address, length, code, payload, checksum.
struct Frame {
  uint8_t address = 0;
  uint8_t length = 2;
  uint8_t command = 0;
  std::vector<uint8_t> payload;
  uint8_t checksum = 0;
  uint8_t countByte = 0;  // first payload byte as text: the count of a memory read
};
Frame buildFrame(uint8_t address, uint8_t code, std::string_view normalisedPayload);
// The same into a frame that keeps its storage from one exchange to the next.
void buildFrame(uint8_t address, uint8_t code, std::string_view normalisedPayload, Frame& out);

struct SerialByte {
  uint8_t value;
  Parity parity;
  bool operator==(const SerialByte&) const = default;
};
// Address with MARK, everything after it with SPACE.
std::vector<SerialByte> serialBytes(const Frame& r);

// The gateway frame: parity escapes around the address, 0xFF doubled in the
// payload and the checksum only.
std::vector<uint8_t> gatewayFrame(const Frame& r);
void gatewayFrame(const Frame& r, std::vector<uint8_t>& out);  // replaces out's contents

// How the reply is checked. acknowledge: one byte equal to the request
// checksum. Otherwise dataBytes data bytes and a checksum byte whose XOR with
// them is 0 (dataBytes may be 0 over TCP: the byte must then be 0).
struct ReplyShape {
  bool acknowledge = true;
  int dataBytes = 0;
  bool operator==(const ReplyShape&) const = default;
};
ReplyShape serialReplyShape(const Frame& r);
ReplyShape tcpReplyShape(const Frame& r);

// Bytes the gateway returns: the skipped n + 10, then the reply.
size_t tcpSkipCount(const Frame& r);
size_t expectedCount(const Frame& r, ReplyShape shape);

// reply points at the first reply byte (after any skipped bytes).
bool replyPasses(ReplyShape shape, uint8_t requestChecksum, const uint8_t* reply);

// Folds the gateway's 0xFF doubling out of the received stream, read by read.
class Undoubler {
 public:
  explicit Undoubler(size_t expected = 0) { reset(expected); }
  // Starts a new reply; the storage stays.
  void reset(size_t expected) {
    m_expected = expected;
    m_pair = false;
    m_bytes.clear();
    m_bytes.reserve(expected);
  }
  // Bytes beyond the expected count are ignored.
  void feed(const uint8_t* data, size_t size);
  void feed(const std::vector<uint8_t>& data) { feed(data.data(), data.size()); }
  bool complete() const { return m_bytes.size() >= m_expected; }
  // The last byte stored was a 0xFF whose second half has not come yet.
  bool halfPending() const { return m_pair && complete(); }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  size_t m_expected = 0;
  bool m_pair = false;
  std::vector<uint8_t> m_bytes;
};

}  // namespace fc
