// The count and block exchanges of the reaction and timer tables against the
// simulated controller over TCP loopback.
#include <gtest/gtest.h>

#include <memory>

#include "link/result.h"
#include "link/tcp_client.h"
#include "link/transaction.h"
#include "sim/controller.h"
#include "sim/gateway.h"
#include "tables/reaction_table.h"
#include "tables/timer_table.h"

namespace fc {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the stored table reads and writes end to end: the calls go through a transaction and a TCP
// client to a gateway, which passes them to a simulated controller. The controller serves twice,
// as the memory to prepare and inspect directly and as the log of requests that arrived. Tests
// therefore fill the EEPROM first, clear the log, make the call, and then compare both the bytes
// and the exact requests. Faults set on the controller break replies to show where a sequence
// stops.
struct Sent {
  uint8_t code;
  Bytes payload;
  bool operator==(const Sent&) const = default;
};

class StoredTableSim : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway = std::make_unique<sim::Gateway>(controller);
    // Port 0 asks for any free port, so the client must connect to the one the gateway reports.
    ASSERT_TRUE(gateway->start(0));
    ASSERT_TRUE(tcp.startConnect("127.0.0.1", gateway->port()));
    ASSERT_TRUE(tcp.pollConnected(2000));
    // The client is connected directly, so the link has to be pointed at it and marked open by
    // hand before tx can be used.
    link.tcp = &tcp;
    link.open = true;
  }
  void TearDown() override {
    tcp.close();
    gateway->stop();
  }

  Bytes ee(uint32_t addr, size_t n) { return controller.read(sim::Memory::Eeprom, addr, n); }
  void setEe(uint32_t addr, const Bytes& b) { controller.write(sim::Memory::Eeprom, addr, b); }
  // Distinct bytes for a table area.
  static Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    // The step 7 is odd, so values repeat only after 256 bytes; within the 160 used here a shifted
    // or swapped record cannot go unnoticed.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
  }
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    // Byte 2 of a logged request is the code and the payload runs from byte 3 up to, but not
    // including, the last byte.
    for (const auto& f : controller.requests()) out.push_back({f[2], Bytes(f.begin() + 3, f.end() - 1)});
    return out;
  }
  void failReplies(int count) {
    sim::Faults f;
    f.badChecksum = true;
    f.count = count;
    controller.setFaults(f);
  }

  // Members are built in this order and destroyed in reverse: the gateway goes before the
  // controller it was built on, and tx is made from state and link once they exist.
  sim::Controller controller;
  std::unique_ptr<sim::Gateway> gateway;
  TcpClient tcp;
  ConsoleState state;
  LinkState link;
  Transaction tx{state, link};
};

TEST_F(StoredTableSim, FortyReactionsComeInTwoBlocksAndGoBackUnchanged) {
  const Bytes table = pattern(160, 0x11);
  setEe(0x0100, table);
  setEe(0x0002, {40});
  controller.clearLog();

  const StoredTableRead read = readStoredTable(tx, state, reactionTable());
  ASSERT_EQ(read.count, 40);
  // One byte at 0x0002 is the count. The 40 records of 4 bytes then come as 32 records, 0x80 bytes
  // from 0x0100, and 8 records, 0x20 bytes from 0x0180.
  EXPECT_EQ(sent(), (std::vector<Sent>{{4, {0x01, 0x02, 0x00}}, {4, {0x80, 0x00, 0x01}},
                                       {4, {0x20, 0x80, 0x01}}}));
  ASSERT_EQ(read.records.size(), 40u);
  EXPECT_EQ(read.records[39], Bytes(table.begin() + 156, table.end()));

  // Zeroed first, so that the final comparison can succeed only through the writes.
  setEe(0x0100, Bytes(160, 0));
  controller.clearLog();
  ASSERT_TRUE(writeStoredRecords(tx, state, reactionTable(), read.records));
  const auto writes = sent();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(Bytes(writes[0].payload.begin(), writes[0].payload.begin() + 2), (Bytes{0x00, 0x01}));
  EXPECT_EQ(writes[0].payload.size(), 2u + 128);
  EXPECT_EQ(Bytes(writes[1].payload.begin(), writes[1].payload.begin() + 2), (Bytes{0x80, 0x01}));
  EXPECT_EQ(writes[1].payload.size(), 2u + 32);
  EXPECT_EQ(ee(0x0100, 160), table);
}

TEST_F(StoredTableSim, FiveTimersComeInOneBlockAndGoBackUnchanged) {
  const Bytes table = {0x9E, 0x52, 0x7F, 0xC0, 0x07, 0x01, 0x05, 0x00, 0x0A,
                       0x3F, 0xF8, 0x80, 0x41, 0x39, 0x41};
  setEe(0x0280, table);
  setEe(0x0003, {5});
  controller.clearLog();

  const StoredTableRead read = readStoredTable(tx, state, timerTable());
  ASSERT_EQ(read.count, 5);
  // Five records of 3 bytes make one read of 0x0F bytes from 0x0280.
  EXPECT_EQ(sent(), (std::vector<Sent>{{4, {0x01, 0x03, 0x00}}, {4, {0x0F, 0x80, 0x02}}}));
  ASSERT_EQ(read.records.size(), 5u);

  // Through the grid texts and back.
  std::vector<Bytes> records;
  for (const auto& r : read.records) {
    // The conversion to grid texts must lose no bits, or saving an untouched table would change
    // it.
    const auto packed = packTimer(unpackTimer({r[0], r[1], r[2]}));
    ASSERT_TRUE(packed);
    records.emplace_back(packed->begin(), packed->end());
  }
  setEe(0x0280, Bytes(15, 0));
  controller.clearLog();
  ASSERT_TRUE(writeStoredRecords(tx, state, timerTable(), records));
  Bytes expect = {0x80, 0x02};
  expect.insert(expect.end(), table.begin(), table.end());
  EXPECT_EQ(sent(), (std::vector<Sent>{{5, expect}}));
  EXPECT_EQ(ee(0x0280, 15), table);
}

TEST_F(StoredTableSim, BlankEepromCountsStopAtTheTableEnds) {
  // A blank EEPROM: both counts read 0xFF.
  setEe(0x0002, {0xFF, 0xFF});
  setEe(0x0100, Bytes(0x300, 0xFF));
  controller.clearLog();
  // The count comes back as stored, 255, while the records stop at the table's capacity, 96 here
  // and 32 for the timers. Callers must not use the count to index the records.
  const StoredTableRead re = readStoredTable(tx, state, reactionTable());
  EXPECT_EQ(re.count, 0xFF);
  EXPECT_EQ(re.records.size(), 96u);
  const StoredTableRead tt = readStoredTable(tx, state, timerTable());
  EXPECT_EQ(tt.count, 0xFF);
  EXPECT_EQ(tt.records.size(), 32u);
  for (const Sent& s : sent()) {
    ASSERT_EQ(s.code, 4);
    // Address plus length must not pass the end of the timers: the timer read is 0x0280 + 0x60 =
    // 0x02E0, exactly the limit.
    EXPECT_LE(s.payload[1] + (s.payload[2] << 8) + s.payload[0], 0x02E0);
  }

  // Written back: the reactions end before the timers, the timers before the route times.
  controller.clearLog();
  ASSERT_TRUE(writeStoredRecords(tx, state, reactionTable(), std::vector<Bytes>(255, Bytes(4, 0x01))));
  ASSERT_TRUE(writeStoredRecords(tx, state, timerTable(), std::vector<Bytes>(255, Bytes(3, 0x02))));
  // Checked after the timer write as well, so neither table may spill into the other: 96 records
  // of 4 bytes end at 0x0280, where the timers begin.
  EXPECT_EQ(ee(0x0100, 384), Bytes(384, 0x01));
  EXPECT_EQ(ee(0x0280, 96), Bytes(96, 0x02));
  EXPECT_EQ(ee(0x02E0, 0x120), Bytes(0x120, 0xFF));
}

TEST_F(StoredTableSim, FailedExchangesStopWhereTheyFail) {
  setEe(0x0002, {96});
  setEe(0x0100, Bytes(384, 0x33));
  // A failed count read sends nothing more.
  failReplies(1);
  controller.clearLog();
  EXPECT_EQ(readStoredTable(tx, state, reactionTable()).count, std::nullopt);
  EXPECT_EQ(sent().size(), 1u);

  // A failed second block keeps the first and asks for no third.
  controller.clearLog();
  controller.clearFaults();
  // The second status arms the fault, which then hits the third request: count, first block,
  // second block. That is why 32 records and three requests are expected.
  link.onStatus = [this, n = 0](const std::string&) mutable {
    if (++n == 2) failReplies(1);
  };
  const StoredTableRead read = readStoredTable(tx, state, reactionTable());
  link.onStatus = nullptr;
  EXPECT_EQ(read.count, 96);
  EXPECT_EQ(read.records.size(), 32u);
  EXPECT_EQ(sent().size(), 3u);

  // A failed block write leaves the later blocks unsent, and its status in view.
  controller.clearFaults();
  failReplies(1);
  controller.clearLog();
  EXPECT_FALSE(writeStoredRecords(tx, state, reactionTable(), std::vector<Bytes>(96, Bytes(4, 0))));
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(link.status, resultText(ResultCode::BadChecksum, true));
}

TEST_F(StoredTableSim, CountsAreWrittenModulo256) {
  // Only the low byte is stored: 261 becomes 5 and -1 becomes 255.
  for (int v : {40, 0, 255, 256 + 5, -1}) {
    ASSERT_TRUE(writeStoredCount(tx, state, reactionTable(), v));
    EXPECT_EQ(ee(0x0002, 1), Bytes{uint8_t(v)}) << v;
  }
  ASSERT_TRUE(writeStoredCount(tx, state, timerTable(), 5));
  EXPECT_EQ(ee(0x0003, 1), Bytes{5});
}

}  // namespace
}  // namespace fc
