#include <gtest/gtest.h>

#include "link/frames.h"

namespace fc {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr auto M = Parity::Mark;
constexpr auto S = Parity::Space;

const Bytes kMarkEscape = {0xFF, 0x02, 'P', 'P', 'R', '3', 0x0D};
const Bytes kSpaceEscape = {0xFF, 0x02, 'P', 'P', 'R', '4', 0x0D};

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Frames, NormalisePayload) {
  const struct { uint8_t code; const char* in; bool tcp; const char* out; } cases[] = {
      {1, "05 FB", false, ""},  // code 1 never carries a payload
      {1, "05 FB", true, ""},
      {4, "05 fb 00", false, "05FB00"},
      {4, " 1 2 3 ", true, "123"},
      {0, "12", false, ""},
      {10, "12", false, ""},
      {0, "12", true, "12"},
      {10, "12", true, "12"},
      {163, "a1", true, ""},
      {163, "a1", false, "A1"},
      {5, "", false, ""},
      {5, "0A0B", true, "0A0B"},    // already normal
      {5, "0A0b", true, "0A0B"},    // only the last character changes
      {5, "   ", true, ""},
      {5, "0a 0b  ", false, "0A0B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalisePayload(c.code, c.in, c.tcp), c.out) << int(c.code) << " '" << c.in << "' " << c.tcp;
  }
}

TEST(Frames, PayloadBytesDropOddDigit) {
  EXPECT_EQ(payloadBytes("05FB00"), (Bytes{0x05, 0xFB, 0x00}));
  EXPECT_EQ(payloadBytes("123"), (Bytes{0x12}));
  EXPECT_EQ(payloadBytes("1"), Bytes{});
  EXPECT_EQ(payloadBytes(""), Bytes{});
  EXPECT_EQ(lengthByte(3), 5);
  EXPECT_EQ(lengthByte(254), 0);  // taken modulo 256
}

// Texts reach the link as UTF-8; a character is still one digit place, so a
// letter outside ASCII (typed on a Russian layout) is one non-digit, not two.
TEST(Frames, EachCharacterIsOneDigitPlace) {
  const struct { uint8_t code; const char* text; Bytes payload; uint8_t count; } cases[] = {
      {24, "01Ключ", {0x01, 0xFF, 0xFF}, 0x01},
      {6, "Ф5000000", {0xF5, 0x00, 0x00, 0x00}, 0xF5},
      {30, "1A2Б3C4D", {0x1A, 0x2F, 0x3C, 0x4D}, 0x1A},
      {30, "€1", {0xF1}, 0xF1},
      {6, "Ф", {}, 0x0F},  // one character: "0" goes in front
  };
  for (const auto& c : cases) {
    const std::string normal = normalisePayload(c.code, c.text, false);
    EXPECT_EQ(normal, c.text) << "the text itself stays as typed";
    const Frame r = buildFrame(0x10, c.code, normal);
    EXPECT_EQ(r.payload, c.payload) << c.text;
    EXPECT_EQ(r.length, c.payload.size() + 2) << c.text;
    EXPECT_EQ(r.countByte, c.count) << c.text;
    EXPECT_EQ(payloadBytes(normal), c.payload) << c.text;
  }
}

TEST(Frames, SerialBytesOfEepromRead) {
  const Frame r = buildFrame(0x10, 4, "100000");
  EXPECT_EQ(r.length, 5);
  EXPECT_EQ(r.checksum, 0x01);  // 10 ^ 05 ^ 04 ^ 10 ^ 00 ^ 00
  EXPECT_EQ(r.countByte, 0x10);
  const std::vector<SerialByte> want = {{0x10, M}, {0x05, S}, {0x04, S}, {0x10, S},
                                        {0x00, S}, {0x00, S}, {0x01, S}};
  EXPECT_EQ(serialBytes(r), want);
}

TEST(Frames, SerialCommandOneHasNoPayload) {
  const Frame r = buildFrame(0x03, 1, normalisePayload(1, "AABB", false));
  const std::vector<SerialByte> want = {{0x03, M}, {0x02, S}, {0x01, S}, {0x00, S}};
  EXPECT_EQ(serialBytes(r), want);
}

TEST(Frames, GatewayFrameDoublesPayloadAndChecksumOnly) {
  // Address 0xFF, payload FF 00 01 FF, checksum comes out as 0xFF too.
  const Frame r = buildFrame(0xFF, 7, "FF0001FF");
  ASSERT_EQ(r.checksum, 0xFF);
  const Bytes want = cat({kMarkEscape, {0xFF}, kSpaceEscape, {0x06, 0x07},
                          {0xFF, 0xFF, 0x00, 0x01, 0xFF, 0xFF}, {0xFF, 0xFF}});
  EXPECT_EQ(gatewayFrame(r), want);
  EXPECT_EQ(gatewayFrame(r).size(), 18u + 4 + 3);
}

TEST(Frames, GatewayFrameNeverDoublesCommandOrLength) {
  const Frame cmd = buildFrame(0x03, 0xFF, "");
  EXPECT_EQ(gatewayFrame(cmd), cat({kMarkEscape, {0x03}, kSpaceEscape, {0x02, 0xFF, 0xFE}}));

  // n = 253 gives L = 0xFF.
  const Frame big = buildFrame(0x01, 7, std::string(253 * 2, '0'));
  ASSERT_EQ(big.length, 0xFF);
  const Bytes f = gatewayFrame(big);
  ASSERT_EQ(f.size(), 18u + 253);
  EXPECT_EQ(f[15], 0xFF);
  EXPECT_EQ(f[16], 0x07);
  EXPECT_EQ(f[17], 0x00);
}

// The frame is laid out in a buffer sized for the longest payload a frame
// can carry, every byte doubled; a longer one (only a test builds it) must
// still come out whole.
TEST(Frames, GatewayFrameOfEveryLengthDoublesEveryStuffByte) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{253}, size_t{300}}) {
    std::string hex;
    for (size_t i = 0; i < n; ++i) hex += "FF";
    const Frame r = buildFrame(0x03, 7, hex);
    Bytes want = cat({kMarkEscape, {0x03}, kSpaceEscape, {r.length, 0x07}});
    want.insert(want.end(), 2 * n, 0xFF);
    want.push_back(r.checksum);
    if (r.checksum == 0xFF) want.push_back(0xFF);
    EXPECT_EQ(gatewayFrame(r), want) << n;
    Bytes reused(600, 0xAA);  // a kept buffer holds only the new frame
    gatewayFrame(r, reused);
    EXPECT_EQ(reused, want) << n;
  }
}

TEST(Frames, GatewayFramePlain) {
  const Frame r = buildFrame(0x03, 5, "A0010A");
  EXPECT_EQ(gatewayFrame(r),
            cat({kMarkEscape, {0x03}, kSpaceEscape, {0x05, 0x05, 0xA0, 0x01, 0x0A, r.checksum}}));
}

TEST(Frames, ReplyShapesAndExpectedCount) {
  const struct {
    uint8_t code;
    const char* payload;
    ReplyShape serial;
    ReplyShape tcp;
    size_t expected;
  } cases[] = {
      {5, "0001", {true, 0}, {true, 0}, 13},          // ack with two payload bytes
      {6, "10000000", {false, 16}, {false, 16}, 31},  // 16-byte flash read, four payload bytes
      {1, "", {false, 1}, {false, 1}, 12},
      {37, "05", {false, 2}, {false, 2}, 14},
      {4, "000000", {true, 0}, {false, 0}, 14},       // read of 0 bytes
      {100, "05", {true, 0}, {false, 0}, 12},         // unknown code
      {0, "", {true, 0}, {true, 0}, 11},
      {10, "", {true, 0}, {true, 0}, 11},
      {163, "", {true, 0}, {true, 0}, 11},
  };
  for (const auto& c : cases) {
    const Frame r = buildFrame(0x03, c.code, c.payload);
    EXPECT_EQ(serialReplyShape(r), c.serial) << int(c.code);
    EXPECT_EQ(tcpReplyShape(r), c.tcp) << int(c.code);
    EXPECT_EQ(expectedCount(r, tcpReplyShape(r)), c.expected) << int(c.code);
  }
  EXPECT_EQ(tcpSkipCount(buildFrame(3, 6, "10000000")), 14u);
}

TEST(Frames, ReplyChecks) {
  const uint8_t ok2[] = {0x12, 0x34, 0x26};
  const uint8_t bad2[] = {0x12, 0x34, 0x27};
  EXPECT_TRUE(replyPasses({false, 2}, 0x99, ok2));
  EXPECT_FALSE(replyPasses({false, 2}, 0x99, bad2));
  const uint8_t ack[] = {0x5A};
  EXPECT_TRUE(replyPasses({true, 0}, 0x5A, ack));
  EXPECT_FALSE(replyPasses({true, 0}, 0x5B, ack));
  const uint8_t zero[] = {0x00};
  EXPECT_TRUE(replyPasses({false, 0}, 0x5A, zero));
  EXPECT_FALSE(replyPasses({false, 0}, 0x5A, ack));
}

// The data XOR covers exactly dataBytes + 1 bytes, whatever their number: a
// wrong byte anywhere among them fails, one just beyond them does not count.
TEST(Frames, ReplyXorCoversEveryDataByteAtEveryLength) {
  for (int n = 0; n <= 128; ++n) {
    std::vector<uint8_t> b(size_t(n) + 2);
    uint8_t x = 0;
    for (int i = 0; i < n; ++i) x ^= b[size_t(i)] = uint8_t(i * 37 + n);
    b[size_t(n)] = x;
    b[size_t(n) + 1] = 0x5C;  // beyond the checked bytes
    const ReplyShape shape{false, n};
    EXPECT_TRUE(replyPasses(shape, 0, b.data())) << n;
    for (int i = 0; i <= n; ++i) {
      b[size_t(i)] ^= 0x40;
      EXPECT_FALSE(replyPasses(shape, 0, b.data())) << n << " " << i;
      b[size_t(i)] ^= 0x40;
    }
  }
}

TEST(Frames, UndoublerAcrossReads) {
  Undoubler u(5);
  u.feed(Bytes{0x01, 0xFF});
  EXPECT_EQ(u.bytes(), (Bytes{0x01, 0xFF}));
  u.feed(Bytes{0xFF, 0x02});  // second half of the pair arrives in the next read
  EXPECT_EQ(u.bytes(), (Bytes{0x01, 0xFF, 0x02}));
  EXPECT_FALSE(u.complete());
  u.feed(Bytes{});
  u.feed(Bytes{0xFF, 0x03, 0x04, 0x05, 0x06});  // lone 0xFF, then more than expected
  EXPECT_TRUE(u.complete());
  EXPECT_EQ(u.bytes(), (Bytes{0x01, 0xFF, 0x02, 0xFF, 0x03}));
}

// A read without 0xFF is taken whole: it must still end a pending pair and
// stop at the expected count.
TEST(Frames, UndoublerReadsWithoutStuffBytes) {
  Undoubler u(4);
  u.feed(Bytes{0xFF});
  u.feed(Bytes{0x02});
  u.feed(Bytes{0xFF, 0x04});
  EXPECT_EQ(u.bytes(), (Bytes{0xFF, 0x02, 0xFF, 0x04}));

  Undoubler capped(3);
  capped.feed(Bytes{0x01, 0x02, 0x03, 0x04, 0x05});
  EXPECT_EQ(capped.bytes(), (Bytes{0x01, 0x02, 0x03}));
  capped.feed(Bytes{0x06});
  EXPECT_EQ(capped.bytes(), (Bytes{0x01, 0x02, 0x03}));
}

TEST(Frames, UndoublerRuns) {
  Undoubler three(10);
  for (uint8_t b : {0xFF, 0xFF, 0xFF}) three.feed(&b, 1);
  EXPECT_EQ(three.bytes(), (Bytes{0xFF, 0xFF}));

  Undoubler four(10);
  four.feed(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00});
  EXPECT_EQ(four.bytes(), (Bytes{0xFF, 0xFF, 0x00}));

  Undoubler done(1);
  done.feed(Bytes{0xFF});
  EXPECT_TRUE(done.complete());
  done.feed(Bytes{0xFF, 0x01});
  EXPECT_EQ(done.bytes(), Bytes{0xFF});
}

}  // namespace
}  // namespace fc
