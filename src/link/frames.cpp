#include "frames.h"

#include <algorithm>
#include <cstring>

#include "catalogue.h"
#include "hex.h"

namespace fc {

void normalisePayloadInPlace(uint8_t code, std::string& payload, bool tcp) {
  if (code == 1 || (!tcp && (code == 0 || code == 10)) || (tcp && code == 163)) {
    payload.clear();
    return;
  }
  auto needsWork = [](char c) { return c == ' ' || (c >= 'a' && c <= 'z'); };
  // Mostly the text is already as the frame wants it: then it is not touched.
  auto from = std::find_if(payload.begin(), payload.end(), needsWork);
  if (from == payload.end()) return;
  auto out = from;
  for (auto it = from; it != payload.end(); ++it) {
    const char c = *it;
    if (c == ' ') continue;
    *out++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  payload.erase(out, payload.end());
}

std::string normalisePayload(uint8_t code, std::string_view payload, bool tcp) {
  std::string out(payload);
  normalisePayloadInPlace(code, out, tcp);
  return out;
}

namespace {

bool hasNonAscii(std::string_view t) {
  return std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Texts come from Qt as UTF-8, but a character is one digit place, as in the
// one-byte code page the controller's texts use: a letter outside ASCII (a
// Russian layout left on) is one non-digit, not two or three. Plain ASCII, the
// usual case, is used as it is.
std::string_view digitPlaces(std::string_view t, std::string& scratch) {
  if (!hasNonAscii(t)) return t;
  scratch.clear();
  for (char c : t) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) scratch.push_back(c);
    else if ((u & 0xC0) != 0x80) scratch.push_back('?');  // lead byte; continuation bytes add nothing
  }
  return scratch;
}

// `places`: one character a digit place (see digitPlaces).
void appendPayloadBytes(std::string_view places, std::vector<uint8_t>& out) {
  for (size_t i = 0; i + 1 < places.size(); i += 2) out.push_back(hexPairToByte(places[i], places[i + 1]));
}

}  // namespace

std::vector<uint8_t> payloadBytes(std::string_view normalised) {
  std::vector<uint8_t> out;
  out.reserve(normalised.size() / 2);
  std::string scratch;
  appendPayloadBytes(digitPlaces(normalised, scratch), out);
  return out;
}

uint8_t lengthByte(size_t payloadCount) { return static_cast<uint8_t>((payloadCount + 2) & 0xFF); }

uint8_t requestChecksum(uint8_t address, uint8_t length, uint8_t code, const std::vector<uint8_t>& payload) {
  uint8_t x = address ^ length ^ code;
  for (uint8_t b : payload) x ^= b;
  return x;
}

void buildFrame(uint8_t address, uint8_t code, std::string_view normalisedPayload, Frame& r) {
  r.address = address;
  r.command = code;
  r.payload.clear();
  std::string scratch;
  const std::string_view places = digitPlaces(normalisedPayload, scratch);
  appendPayloadBytes(places, r.payload);
  r.length = lengthByte(r.payload.size());
  r.checksum = requestChecksum(r.address, r.length, r.command, r.payload);
  r.countByte = HexToByte(places.substr(0, 2));
}

Frame buildFrame(uint8_t address, uint8_t code, std::string_view normalisedPayload) {
  Frame r;
  buildFrame(address, code, normalisedPayload, r);
  return r;
}

std::vector<SerialByte> serialBytes(const Frame& r) {
  std::vector<SerialByte> out;
  out.reserve(r.payload.size() + 4);
  out.push_back({r.address, Parity::Mark});
  out.push_back({r.length, Parity::Space});
  out.push_back({r.command, Parity::Space});
  for (uint8_t b : r.payload) out.push_back({b, Parity::Space});
  out.push_back({r.checksum, Parity::Space});
  return out;
}

std::vector<uint8_t> gatewayFrame(const Frame& r) {
  std::vector<uint8_t> out;
  gatewayFrame(r, out);
  return out;
}

void gatewayFrame(const Frame& r, std::vector<uint8_t>& out) {
  static constexpr uint8_t kMark[] = {0xFF, 0x02, 'P', 'P', 'R', '3', 0x0D};
  static constexpr uint8_t kSpace[] = {0xFF, 0x02, 'P', 'P', 'R', '4', 0x0D};
  // Sized exactly first: a kept buffer of the same size is not touched twice.
  size_t doubled = r.checksum == kStuffByte ? 1 : 0;
  for (uint8_t b : r.payload) doubled += b == kStuffByte ? 1 : 0;
  out.resize(sizeof kMark + 1 + sizeof kSpace + 3 + r.payload.size() + doubled);
  uint8_t* p = out.data();
  p = std::copy(std::begin(kMark), std::end(kMark), p);
  *p++ = r.address;
  p = std::copy(std::begin(kSpace), std::end(kSpace), p);
  *p++ = r.length;
  *p++ = r.command;
  auto stuffed = [&p](uint8_t b) {
    *p++ = b;
    if (b == kStuffByte) *p++ = b;
  };
  for (uint8_t b : r.payload) stuffed(b);
  stuffed(r.checksum);
}

namespace {

int dataBytesOf(ReplyClass c, const Frame& r) {
  switch (c) {
    case ReplyClass::Acknowledge: return 0;
    case ReplyClass::OneByte: return 1;
    case ReplyClass::TwoBytes: return 2;
    case ReplyClass::Counted: return r.countByte;
  }
  return 0;
}

}  // namespace

ReplyShape serialReplyShape(const Frame& r) {
  const int d = dataBytesOf(replyClassOf(r.command), r);
  // No data bytes (also a read of 0 bytes): one byte that echoes the checksum.
  return d == 0 ? ReplyShape{true, 0} : ReplyShape{false, d};
}

ReplyShape tcpReplyShape(const Frame& r) {
  const auto info = findCommand(r.command);
  if (r.command == 0 || r.command == 10 || (info && info->reply == ReplyClass::Acknowledge)) {
    return {true, 0};
  }
  // Unknown codes add no data bytes: the one reply byte must be 0.
  if (!info) return {false, 0};
  return {false, dataBytesOf(info->reply, r)};
}

size_t tcpSkipCount(const Frame& r) { return r.payload.size() + 10; }

size_t expectedCount(const Frame& r, ReplyShape shape) {
  return static_cast<size_t>(r.length) + 9 + static_cast<size_t>(shape.dataBytes);
}

bool replyPasses(ReplyShape shape, uint8_t checksum, const uint8_t* reply) {
  if (shape.acknowledge) return reply[0] == checksum;
  // Eight bytes at a time: the XOR of the words folds down to that of the bytes.
  const size_t n = shape.dataBytes < 0 ? 0 : static_cast<size_t>(shape.dataBytes) + 1;
  uint64_t w = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, reply + i, 8);
    w ^= v;
  }
  uint8_t x = 0;
  for (; i < n; ++i) x ^= reply[i];
  for (int s = 0; s < 64; s += 8) x ^= static_cast<uint8_t>(w >> s);
  return x == 0;
}

void Undoubler::feed(const uint8_t* data, size_t size) {
  if (size == 0) return;  // an empty read may come with no buffer at all
  // Most replies hold no 0xFF at all: then the bytes go over as they are.
  if (!m_pair && std::memchr(data, kStuffByte, size) == nullptr) {
    m_bytes.insert(m_bytes.end(), data, data + std::min(size, m_expected - m_bytes.size()));
    return;
  }
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (m_bytes.size() >= m_expected) {
      // Only the second half of a last doubled 0xFF still belongs to this reply.
      m_pair = false;
      break;
    }
    if (b != kStuffByte) {
      m_pair = false;
      m_bytes.push_back(b);
    } else if (m_pair) {
      m_pair = false;  // second half of a doubled 0xFF
    } else {
      m_pair = true;
      m_bytes.push_back(b);
    }
  }
}

}  // namespace fc
