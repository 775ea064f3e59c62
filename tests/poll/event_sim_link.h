#pragma once
// The transaction connected over TCP loopback to the simulated controller,
// without a window, and the hooks of an event read recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/tcp_client.h"
#include "link/transaction.h"
#include "poll/event_read.h"
#include "sim/controller.h"
#include "sim/gateway.h"

namespace fc::test {

struct SentRequest {
  uint8_t command;
  std::vector<uint8_t> payload;
};

class EventSimLink : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway = std::make_unique<sim::Gateway>(sim);
    ASSERT_TRUE(gateway->start(0));
    ASSERT_TRUE(tcp.startConnect("127.0.0.1", gateway->port()));
    ASSERT_TRUE(tcp.pollConnected(2000));
    link.tcp = &tcp;
    link.open = true;
    hooks.showLines = [this](const std::vector<std::string>& chunk) {
      lines.insert(lines.end(), chunk.begin(), chunk.end());
    };
    hooks.pump = [this] {
      ++pumps;
      if (onPump) onPump();
    };
    hooks.pollTimer = [this](bool on) { timer.push_back(on); };
    hooks.yearTens = [this] { return yearTens; };
  }
  void TearDown() override {
    tcp.close();
    gateway->stop();
  }

  void setChips(uint8_t chips) { sim.write(sim::Memory::Eeprom, map::eeFlashChips, {chips}); }
  // All nine pointer bytes in one write, so the simulator keeps End's flag as given.
  void setPointers(uint32_t tabl, uint32_t beg, uint32_t end, bool wrapped = false) {
    const uint32_t e = end | (wrapped ? uint32_t(kWrapFlag) << 16 : 0);
    sim.write(sim::Memory::Clock, map::clkTabl,
              {uint8_t(tabl), uint8_t(tabl >> 8), uint8_t(tabl >> 16), uint8_t(beg), uint8_t(beg >> 8),
               uint8_t(beg >> 16), uint8_t(e), uint8_t(e >> 8), uint8_t(e >> 16)});
  }
  // Record i of a numbered series: its number in the first two detail bytes.
  static std::array<uint8_t, 8> numbered(int i) {
    return {uint8_t(i >> 8), uint8_t(i), 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F};
  }
  void putRecord(uint32_t addr, int i) {
    const auto r = numbered(i);
    sim.write(sim::Memory::Flash, addr, std::vector<uint8_t>(r.begin(), r.end()));
  }
  // The series number a shown line carries ("  nHHLL ").
  static int numberOf(const std::string& line) {
    const auto at = line.find("  n");
    return std::stoi(line.substr(at + 3, 4), nullptr, 16);
  }
  static uint32_t addressOf(const std::string& line) {
    return uint32_t(std::stoul(line.substr(line.size() - 6), nullptr, 16));
  }

  std::vector<SentRequest> sent() const {
    std::vector<SentRequest> out;
    for (const auto& f : sim.requests())
      out.push_back({f[2], std::vector<uint8_t>(f.begin() + 3, f.end() - 1)});
    return out;
  }
  std::vector<uint8_t> commands() const {
    std::vector<uint8_t> out;
    for (const auto& r : sent()) out.push_back(r.command);
    return out;
  }
  // Record counts of the flash reads, in order.
  std::vector<int> chunks() const {
    std::vector<int> out;
    for (const auto& r : sent())
      if (r.command == 6) out.push_back(r.payload[0] / 8);
    return out;
  }

  EventReadResult run() { return eventRead(state, link, tx, hooks); }

  sim::Controller sim;
  std::unique_ptr<sim::Gateway> gateway;
  TcpClient tcp;
  ConsoleState state;
  LinkState link;
  Transaction tx{state, link};
  EventReadHooks hooks;
  std::vector<std::string> lines;
  std::vector<bool> timer;
  int pumps = 0;
  int yearTens = 2;
  std::function<void()> onPump;
};

}  // namespace fc::test
