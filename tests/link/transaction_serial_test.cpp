/*
 * Runs the transaction over the serial transport against a scripted line that logs each write,
 * read, drain and parity change. A test sets the command and payload in the console state, scripts
 * the reply, runs the exchange and then checks the bytes on the wire, the reply buffer, the status
 * and the record. A request is address, L, command, payload and an XOR checksum, where L counts
 * the bytes after itself. After the address goes out with MARK, a short probe read tells whether
 * the line echoes; then the line is drained, parity drops to SPACE and the rest follows.
 */
#include <gtest/gtest.h>

#include "link/fake_serial_line.h"
#include "link/reply_bytes.h"
#include "link/serial_transport.h"
#include "link/transaction.h"

namespace fc {
namespace {

using test::FakeSerialLine;
using test::withXor;
using Kind = FakeSerialLine::Kind;
using Bytes = std::vector<uint8_t>;
constexpr auto M = Parity::Mark;
constexpr auto S = Parity::Space;

class SerialTransaction : public ::testing::Test {
 protected:
  // The observer captures this and appends one record per exchange, so tests can see what was sent
  // and received even when the exchange failed.
  SerialTransaction() {
    link.name = "3";
    link.open = true;
    link.address = 0x10;
    serial.setSpeed("9600");
    link.transport = &serial;
    tx.setObserver([this](const ExchangeRecord& r) { records.push_back(r); });
  }

  // Scripts the controller's reply after the whole request went out.
  void replyWith(Bytes bytes, size_t requestBytes) {
    // requestBytes counts the whole frame, which is the payload plus four: address, L, command and
    // checksum. A three-byte payload gives 7. With a smaller number the reply would be there too
    // early and could be heard by the probe as an echo.
    line.reply = std::move(bytes);
    line.replyAfterWrites = requestBytes;
  }

  // A line of its own for one case of a table: the eeprom read 10 00 00, its
  // 16 bytes answered once `replyAfterWrites` bytes went out.
  void useLine(FakeSerialLine& l, size_t replyAfterWrites) {
    l.reply = withXor(Bytes(16, 0x5A));
    l.replyAfterWrites = replyAfterWrites;
    // The transport now points at the caller's line, so the caller must keep it alive until its
    // exchange is over or another line is set.
    serial.setLine(&l);
    records.clear();
    state.currentCommand = 4;
    state.payload = "10 00 00";
  }

  FakeSerialLine line;
  SerialTransport serial{line};
  ConsoleState state;
  LinkState link;
  Transaction tx{state, link};
  std::vector<ExchangeRecord> records;

  // The code the last exchange left in its record.
  ResultCode lastResult() const {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The fallback
    // LinkClosed is a result no test here expects, so an empty list cannot pass by accident.
    EXPECT_FALSE(records.empty());
    return records.empty() ? ResultCode::LinkClosed : records.back().result;
  }
};

// L is 5: the command, three payload bytes and the checksum. The checksum is 10 ^ 05 ^ 04 ^ 10 ^
// 00 ^ 00 = 01. The payload's first byte, 0x10, asks for 16 bytes, so 17 are read with their XOR.
TEST_F(SerialTransaction, EepromReadWithoutEcho) {
  state.currentCommand = 4;
  state.payload = "10 00 00";
  Bytes data;
  for (int i = 0; i < 16; ++i) data.push_back(static_cast<uint8_t>(0xF0 + i));
  replyWith(withXor(data), 7);

  ASSERT_TRUE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::Ok);
  EXPECT_EQ(state.payload, "100000");
  const std::vector<SerialByte> wire = {{0x10, M}, {0x05, S}, {0x04, S}, {0x10, S},
                                        {0x00, S}, {0x00, S}, {0x01, S}};
  EXPECT_EQ(line.wire, wire);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), state.replyBuffer.begin()));
  // Probe at 20 ms, then 17 reply bytes at 1000 ms each.
  ASSERT_EQ(line.readTimeouts.size(), 18u);
  EXPECT_EQ(line.readTimeouts[0], 20);
  for (size_t i = 1; i < 18; ++i) EXPECT_EQ(line.readTimeouts[i], 1000);
  EXPECT_EQ(line.events.at(0).kind, Kind::Configure);
  EXPECT_EQ(line.events.at(0).value, 9600);
  EXPECT_EQ(line.events.at(1).kind, Kind::Purge);
}

// The purge that follows the configure step has to discard this byte. Here L is 3, so taking the
// noise for an echo would add L + 1 = 4 reads to the three expected.
TEST_F(SerialTransaction, ByteHeardWhileReconfiguringIsNoEcho) {
  // A late byte of an earlier reply, or noise of the speed change.
  line.configureNoise = {0x00};
  state.currentCommand = 33;
  state.payload = "05";
  replyWith(withXor({0x42}), 5);
  ASSERT_TRUE(tx.run()) << link.status;
  EXPECT_EQ(state.replyBuffer[0], 0x42);
  EXPECT_EQ(line.readTimeouts.size(), 1u + 2);  // probe and the reply, no echo reads
}

// The address byte must have left the transmitter before parity changes, or it could go out
// without its mark. The order to keep is address, probe, drain, SPACE, next byte, with a single
// parity change per exchange.
TEST_F(SerialTransaction, ParityDropsOnlyAfterProbeAndDrain) {
  state.currentCommand = 33;
  state.payload = "05";
  replyWith(withXor({0x42}), 5);
  ASSERT_TRUE(tx.run());

  const size_t addr = line.indexOf(Kind::Write);
  const size_t probe = line.indexOf(Kind::Read);
  const size_t drain = line.indexOf(Kind::Drain);
  const size_t space = line.indexOf(Kind::SetParity);
  const size_t second = line.indexOf(Kind::Write, addr + 1);
  EXPECT_LT(addr, probe);
  EXPECT_LT(probe, drain);
  EXPECT_LT(drain, space);
  EXPECT_LT(space, second);
  EXPECT_EQ(line.events[space].value, 0);
  EXPECT_EQ(line.count(Kind::SetParity), 1u);
  ASSERT_EQ(line.wire.size(), 5u);
  EXPECT_EQ(line.wire[0].parity, M);
  for (size_t i = 1; i < line.wire.size(); ++i) EXPECT_EQ(line.wire[i].parity, S) << i;
}

// The probe takes the echoed address, and the other four request bytes are read and dropped before
// the reply. The record keeps them: 5 echoed bytes and 3 of the reply make 8 received.
TEST_F(SerialTransaction, EchoIsDetectedAndDropped) {
  line.echo = true;
  state.currentCommand = 37;  // read parameter 0: two data bytes
  state.payload = "07";
  replyWith(withXor({0x12, 0x34}), 5);
  ASSERT_TRUE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::Ok);
  EXPECT_EQ(state.replyBuffer[0], 0x12);
  EXPECT_EQ(state.replyBuffer[1], 0x34);
  // probe + L + 1 = 4 echoed bytes + 3 reply bytes
  EXPECT_EQ(line.readTimeouts.size(), 1u + 4 + 3);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].received.size(), 8u);
  EXPECT_EQ(records[0].sent, (Bytes{0x10, 0x03, 37, 0x07, static_cast<uint8_t>(0x10 ^ 0x03 ^ 37 ^ 0x07)}));
}

// L is 5, so six echo reads follow the probe and all of them time out. The acknowledge, 0xBA,
// comes at read 1 + 6 + 1 = 8, which shows that silence during the echo reads does not end the
// exchange.
TEST_F(SerialTransaction, MissingEchoBytesAreNoError) {
  // Only the address comes back; the other L + 1 echo reads time out, then the reply.
  state.currentCommand = 5;
  state.payload = "0000AA";
  const uint8_t ck = 0x10 ^ 0x05 ^ 0x05 ^ 0x00 ^ 0x00 ^ 0xAA;
  line.reply = {0x10};
  line.replyAfterWrites = 1;
  line.lateReply = {ck};
  line.lateReplyAtRead = 1 + 6 + 1;
  EXPECT_TRUE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::Ok);
  EXPECT_EQ(line.readTimeouts.size(), 8u);
}

// With the payload gone the frame is 10 02 01 13. The probe and both reply reads use 20 ms, where
// other commands wait 1000 ms for each reply byte.
TEST_F(SerialTransaction, CommandOneDropsLeftoverPayloadAndUsesShortReads) {
  state.currentCommand = 1;
  state.payload = "AA BB CC";
  replyWith(withXor({0x80}), 4);
  ASSERT_TRUE(tx.run());
  EXPECT_EQ(state.payload, "");
  EXPECT_EQ(line.wire[1].value, 0x02);  // L = 2
  EXPECT_EQ(line.wire.size(), 4u);
  for (int t : line.readTimeouts) EXPECT_EQ(t, 20);
  EXPECT_EQ(state.replyBuffer[0], 0x80);
}

// A command that returns no data is answered by one byte repeating the request's checksum, here 10
// ^ 03 ^ 1A ^ 0B = 02. The second half answers 03 and must fail.
TEST_F(SerialTransaction, AcknowledgeMustEqualChecksum) {
  state.currentCommand = 26;
  state.payload = "0B";
  const uint8_t ck = 0x10 ^ 0x03 ^ 26 ^ 0x0B;
  replyWith({ck}, 5);
  EXPECT_TRUE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::Ok);

  FakeSerialLine wrong;
  serial.setLine(&wrong);
  wrong.reply = {static_cast<uint8_t>(ck ^ 1)};
  wrong.replyAfterWrites = 5;
  state.payload = "0B";
  EXPECT_FALSE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::BadChecksum);
}

// The payload's first byte is the count. With 00 there are no data to XOR, so the reply is the
// request's checksum alone, 01, and one read follows the probe.
TEST_F(SerialTransaction, ReadOfZeroBytesIsAcknowledged) {
  state.currentCommand = 4;
  state.payload = "00 10 00";
  const uint8_t ck = 0x10 ^ 0x05 ^ 0x04 ^ 0x00 ^ 0x10 ^ 0x00;
  replyWith({ck}, 7);
  EXPECT_TRUE(tx.run());
  EXPECT_EQ(line.readTimeouts.size(), 2u);
}

// A code with no known reply length is treated like a write: a single byte equal to the checksum,
// 10 ^ 02 ^ 64 = 76, completes it.
TEST_F(SerialTransaction, UnknownCodeIsAcknowledged) {
  state.currentCommand = 100;
  state.payload = "";
  replyWith({static_cast<uint8_t>(0x10 ^ 0x02 ^ 100)}, 4);
  EXPECT_TRUE(tx.run());
}

// The state keeps the cleaned text with its odd digit, while the wire carries only the two whole
// bytes, so L is 4.
TEST_F(SerialTransaction, PayloadNormalisationOnTheWire) {
  state.currentCommand = 5;
  state.payload = "05 fb 0";  // odd last digit is not sent
  replyWith({static_cast<uint8_t>(0x10 ^ 0x04 ^ 0x05 ^ 0x05 ^ 0xFB)}, 6);
  EXPECT_TRUE(tx.run());
  EXPECT_EQ(state.payload, "05FB0");
  EXPECT_EQ(line.wire[1].value, 0x04);
  EXPECT_EQ(line.wire[3].value, 0x05);
  EXPECT_EQ(line.wire[4].value, 0xFB);
}

// The ninth bit marks the address; nothing is doubled on the line, where
// 0xFF is a byte like any other (the gateway's doubling is its own framing).
TEST_F(SerialTransaction, StuffByteGoesOnceWithTheAddressOnlyMarked) {
  link.address = 0xFF;
  state.currentCommand = 7;
  state.payload = "FF 00 01 FF";
  // FF ^ 06 ^ 07 ^ FF ^ 00 ^ 01 ^ FF: the checksum is 0xFF as well.
  replyWith({0xFF}, 8);
  ASSERT_TRUE(tx.run()) << link.status;
  const std::vector<SerialByte> wire = {{0xFF, M}, {0x06, S}, {0x07, S}, {0xFF, S},
                                        {0x00, S}, {0x01, S}, {0xFF, S}, {0xFF, S}};
  EXPECT_EQ(line.wire, wire);
}

// The XOR of the single data byte is 0x55 itself, so 0x54 fails. The buffer receives the checksum
// byte too, right after the data, and therefore needs room for one byte more than the data.
TEST_F(SerialTransaction, BadChecksumKeepsBytesButFails) {
  state.currentCommand = 33;
  state.payload = "01";
  replyWith({0x55, 0x54}, 5);
  EXPECT_FALSE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::BadChecksum);
  EXPECT_EQ(state.replyBuffer[0], 0x55);
  EXPECT_EQ(state.replyBuffer[1], 0x54);
}

// Going on after the first timeout would cost up to a second for each of the five bytes still due.
TEST_F(SerialTransaction, MissingByteStopsAtOnce) {
  state.currentCommand = 4;
  state.payload = "08 00 00";
  replyWith({1, 2, 3}, 7);  // 3 of 9 bytes
  EXPECT_FALSE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::NoReply);
  EXPECT_EQ(line.readTimeouts.size(), 1u + 4);  // probe, 3 bytes, the one that failed
}

TEST_F(SerialTransaction, FailedWriteStopsTheExchangeAndTheRecordShowsHowFarItGot) {
  // Request 10 05 04 10 00 00 01; the write that fails is the last one in the record.
  const Bytes request = {0x10, 0x05, 0x04, 0x10, 0x00, 0x00, 0x01};
  // The positions are the address, L, the first payload byte and the checksum. The record includes
  // the byte whose write failed, so it is one longer than the wire; with failAt 4 it shows 10 05
  // 04 10 while three bytes went out.
  for (size_t failAt : {size_t{1}, size_t{2}, size_t{4}, size_t{7}}) {
    FakeSerialLine l;
    l.failWriteAt = failAt;
    useLine(l, 7);
    EXPECT_FALSE(tx.run()) << failAt;
    EXPECT_EQ(lastResult(), ResultCode::NoReply) << failAt;
    EXPECT_EQ(l.wire.size(), failAt - 1) << failAt;
    EXPECT_EQ(l.count(Kind::Write), failAt) << "nothing is tried after the failed byte";
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sent, Bytes(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(failAt)));
    EXPECT_TRUE(records[0].received.empty());
    EXPECT_EQ(l.readTimeouts.size(), failAt == 1 ? 0u : 1u) << "no reads but the probe";
  }
}

// The bytes after the address must leave with SPACE, the address byte with
// MARK: when the line cannot be switched (or the address byte cannot be seen
// out first), nothing more goes out, so the bus never sees the length, the
// command or the payload as address bytes.
TEST_F(SerialTransaction, ParityThatCannotDropSendsNothingAfterTheAddress) {
  struct Case {
    const char* name;
    bool drain, setParity;
  };
  for (const Case c : {Case{"setParity", true, false}, Case{"drain", false, true}}) {
    FakeSerialLine l;
    l.acceptDrain = c.drain;
    l.acceptSetParity = c.setParity;
    // The reply is ready after one write, so NoReply here comes from the stopped request and not
    // from a silent line.
    useLine(l, 1);
    EXPECT_FALSE(tx.run()) << c.name;
    EXPECT_EQ(lastResult(), ResultCode::NoReply) << c.name;
    EXPECT_EQ(link.status, "Нет ответа") << c.name;
    ASSERT_EQ(l.wire.size(), 1u) << c.name;
    EXPECT_EQ(l.wire[0], (SerialByte{0x10, M})) << c.name;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sent, Bytes{0x10}) << c.name;
  }
}

struct RefusalCase {
  const char* name;
  bool open;
  const char* speed;
  bool acceptConfigure;
  size_t payloadBytes;
  ResultCode result;
};

// Joins the fixture with a parameter, so each refusal runs as its own test with fresh state, line
// and records.
class SerialRefusal : public SerialTransaction, public ::testing::WithParamInterface<RefusalCase> {};

// A refused exchange still writes its status and leaves one record, whose empty sent list shows
// that the refusal came before the address byte.
TEST_P(SerialRefusal, NothingIsSent) {
  const auto& c = GetParam();
  link.open = c.open;
  serial.setSpeed(c.speed);
  line.acceptConfigure = c.acceptConfigure;
  state.currentCommand = 7;
  state.payload = std::string(c.payloadBytes * 2, 'A');
  EXPECT_EQ(tx.run(), c.result);
  EXPECT_EQ(link.status, resultText(c.result));
  EXPECT_EQ(line.count(Kind::Write), 0u);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].ok);
  EXPECT_TRUE(records[0].sent.empty());
  EXPECT_EQ(records[0].result, c.result);
}

// "96OO" ends in letters, not zeros. 12345 is a valid number that the line itself turns down. A
// payload of 254 bytes would need L = 256, which does not fit in one byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialRefusal,
    ::testing::Values(RefusalCase{"closed", false, "9600", true, 3, ResultCode::PortClosed},
                      RefusalCase{"speedText", true, "96OO", true, 3, ResultCode::BadSpeed},
                      RefusalCase{"emptySpeed", true, "", true, 3, ResultCode::BadSpeed},
                      RefusalCase{"negativeSpeed", true, "-9600", true, 3, ResultCode::BadSpeed},
                      RefusalCase{"hugeSpeed", true, "99999999999", true, 3, ResultCode::BadSpeed},
                      RefusalCase{"lineRefusesSpeed", true, "12345", false, 3, ResultCode::BadSpeed},
                      RefusalCase{"tooLong", true, "9600", true, 254, ResultCode::BadLength}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the tooLong case: 253 payload bytes with the command and checksum give L =
// 255, the largest value the byte holds, in a frame of 257 bytes.
TEST_F(SerialTransaction, LongestPayloadIsSent) {
  state.currentCommand = 7;
  state.payload = std::string(253 * 2, '0');
  replyWith({static_cast<uint8_t>(0x10 ^ 0xFF ^ 0x07)}, 253 + 4);
  EXPECT_TRUE(tx.run());
  EXPECT_EQ(line.wire[1].value, 0xFF);
}

// An open flag without a line gives the same result as a closed port, so a caller need not tell
// the two apart.
TEST_F(SerialTransaction, NoLineWhileOpenReportsClosed) {
  serial.setLine(nullptr);
  EXPECT_FALSE(tx.run());
  EXPECT_EQ(lastResult(), ResultCode::PortClosed);
}

// The callback must fire once per exchange, with the final text only. The received bytes are 07 07
// because the XOR of a single byte is that byte.
TEST_F(SerialTransaction, StatusMirroredAndRecorded) {
  std::vector<std::string> mirrored;
  link.onStatus = [&](const std::string& s) { mirrored.push_back(s); };
  state.currentCommand = 33;
  state.payload = "01";
  replyWith(withXor({0x07}), 5);
  ASSERT_TRUE(tx.run());
  EXPECT_EQ(mirrored, std::vector<std::string>{"O.Key"});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].ok);
  EXPECT_EQ(records[0].link, "3");
  EXPECT_EQ(records[0].status, "O.Key");
  EXPECT_EQ(records[0].received, (Bytes{0x07, 0x07}));
}

}  // namespace
}  // namespace fc
