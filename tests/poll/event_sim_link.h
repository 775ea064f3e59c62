#pragma once
// The transaction connected over TCP loopback to the simulated controller,
// without a window, and the hooks of an event read recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/sim_link.h"
#include "poll/event_read.h"

namespace fc::test {

class EventSimLink : public SimLink {
 protected:
  void SetUp() override {
    SimLink::SetUp();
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

  std::vector<SeenRequest> sent() const { return seenRequests(sim); }
  std::vector<uint8_t> commands() const { return seenCodes(sim); }
  // Record counts of the flash reads, in order.
  std::vector<int> chunks() const {
    std::vector<int> out;
    for (const auto& r : sent())
      if (r.code == 6) out.push_back(r.payload[0] / 8);
    return out;
  }

  EventReadResult run() { return eventRead(tx, hooks); }
  // The next reply after the first chunk (its pump) fails its check, once.
  void spoilTheReplyAfterTheFirstChunk() {
    onPump = [this] {
      sim::Faults f;
      f.badChecksum = true;
      f.count = 1;
      sim.setFaults(f);
      onPump = nullptr;
    };
  }

  EventReadHooks hooks;
  std::vector<std::string> lines;
  std::vector<bool> timer;
  int pumps = 0;
  int yearTens = 2;
  std::function<void()> onPump;
};

}  // namespace fc::test
