#include <gtest/gtest.h>

#include "cli/config_link.h"
#include "common/sim_link.h"
#include "link/memory_map.h"

namespace fc::cli {
namespace {

// Passes every exchange on; after the first one, the controller's memory is
// changed as the test says (a controller that acknowledges a write it does
// not keep).
class AfterFirstExchange : public Transport {
 public:
  AfterFirstExchange(Transport& inner, std::function<void()> then) : m_inner(inner), m_then(std::move(then)) {}
  bool tcp() const override { return m_inner.tcp(); }
  ResultCode exchange(Exchange& x) override {
    const ResultCode r = m_inner.exchange(x);
    if (m_exchanges++ == 0) m_then();
    return r;
  }

 private:
  Transport& m_inner;
  std::function<void()> m_then;
  int m_exchanges = 0;
};

class ConfigLinkTest : public test::SimLink {};

// A count that does not read back as written stops the restore before the
// table, and says so rather than leaving the last exchange's "O.Key".
TEST_F(ConfigLinkTest, ACountThatDoesNotReadBackStopsTheRestoreAndSaysWhy) {
  struct Case {
    Area area;
    uint16_t countAddress;
  };
  for (const Case& c : {Case{Area::Reactions, map::eeReactionCount}, Case{Area::Timers, map::eeTimerCount}}) {
    SCOPED_TRACE(areaName(c.area));
    Configuration file;
    file.reactionCount = 2;
    file.reactions = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    file.timerCount = 1;
    file.timers = {{0x9E, 0x52, 0x7F}};
    AfterFirstExchange keepsOne(transport, [&] { sim.write(sim::Memory::Eeprom, c.countAddress, {0}); });
    link.transport = &keepsOne;
    sim.clearLog();
    RestoreProgress p;
    EXPECT_FALSE(writeConfiguration(tx, file, {c.area}, {}, p));
    EXPECT_EQ(link.status, "the controller keeps the count as 0, not the " +
                               std::to_string(c.area == Area::Reactions ? 2 : 1) + " written");
    EXPECT_EQ(p.inProgress, c.area);
    EXPECT_TRUE(p.written.empty());
    EXPECT_EQ(test::seenRequests(sim).size(), 2u) << "the count written and read back, no table";
  }
}

// A restore stopped before an area (events that could not be kept before
// the key list, a Ctrl+C) sends nothing of it: the area is still to come,
// not in progress, and an area begun is written to its end.
TEST_F(ConfigLinkTest, AnAreaNotBegunIsNotWrittenNotInProgress) {
  struct Case {
    const char* name;
    std::vector<Area> areas;
    bool eventsKept;
    int stopAt;  // the stop is asked before each area; from this ask on it says yes
    std::vector<Area> notWritten;
  };
  const Case cases[] = {
      {"events not kept", {Area::Options, Area::Keys}, false, 0, {Area::Keys}},
      {"stopped", {Area::Options, Area::Extinguishing, Area::Keys}, true, 2, {Area::Extinguishing, Area::Keys}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration file;
    file.options = 0x05;
    sim.clearLog();
    RestoreProgress p;
    int asked = 0;
    EXPECT_FALSE(writeConfiguration(
        tx, file, c.areas, [&] { return c.eventsKept; }, p,
        [&] { return c.stopAt > 0 && ++asked >= c.stopAt; }));
    EXPECT_EQ(p.written, std::vector<Area>{Area::Options});
    EXPECT_EQ(p.inProgress, std::nullopt);
    EXPECT_EQ(p.notWritten, c.notWritten);
    EXPECT_EQ(test::seenCodes(sim), std::vector<uint8_t>{5}) << "the options written, nothing after them";
  }
}

// The new address written, its answer lost: the write may have landed, and
// the same restore at the old address would find nobody. Said where to look.
TEST_F(ConfigLinkTest, ALostAnswerToTheAddressWriteSaysWhereTheControllerMayBe) {
  Configuration file;
  file.hasIdentity = true;
  file.identity = {0x12, 0x34, 0x07, 0x21, 0x08};
  link.address = 0x03;
  test::failReplies(sim, 2);  // the chips written, the address write's answer spoilt
  RestoreProgress p;
  EXPECT_FALSE(writeConfiguration(tx, file, {Area::Identity}, {}, p));
  EXPECT_EQ(p.inProgress, Area::Identity);
  EXPECT_EQ(link.status, "Ошибка KS (the controller may answer at 07 now, --address 07)");
  EXPECT_EQ(sim.read(sim::Memory::Eeprom, map::eeAddress, 1), std::vector<uint8_t>{0x07}) << "it had landed";
}

}  // namespace
}  // namespace fc::cli
