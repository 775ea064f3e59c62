// The two tick sequences over a real transaction to the simulator, with the
// other areas' actions recorded instead of shown.
#include "poll/event_sim_link.h"
#include "poll/poll_cycle.h"

namespace fc::test {
namespace {

class PollCycleCore : public EventSimLink {
 protected:
  void SetUp() override {
    EventSimLink::SetUp();
    poll.statusDecode = [this] { steps.push_back("status " + std::to_string(state.replyBuffer[0])); };
    poll.readClock = [this] { steps.push_back("clock"); exchange(8); };
    poll.externalState = [this] { steps.push_back("external"); exchange(2); };
    poll.deviceStates = [this] { steps.push_back("devices"); exchange(2); };
    poll.groupStates = [this] { steps.push_back("groups"); exchange(2); };
    poll.eventRead = [this] { steps.push_back("events"); };
    cycle.deviceIndex = [this] { return device; };
    cycle.showReply = [this](uint8_t code) { steps.push_back("show " + std::to_string(code)); };
    cycle.showKey = [this](const std::string& k) { steps.push_back("key " + k); };
    cycle.ownKey = [](const std::string& k) { return keyAccepted(k, {"00000001", "00000002"}); };
    sim::Device d;
    d.present = true;
    sim.setDevice(5, d);
    sim.clearLog();
  }
  // An exchange of the kind the real step makes, so it can fail and overwrite ReplyBuffer.
  void exchange(uint8_t code) {
    state.currentCommand = code;
    state.payload = code == 8 ? "070000" : "020000";
    tx.run();
  }

  ControllerPollHooks poll;
  DeviceCycleHooks cycle;
  std::optional<uint8_t> device = 5;
  std::vector<std::string> steps;
};

TEST_F(PollCycleCore, StatusBitsChooseTheStepsInTheirOrder) {
  struct Case { uint8_t status; std::vector<std::string> steps; };
  const Case cases[] = {
      {0x00, {"status 0", "clock"}},
      {0x01, {"status 1", "clock", "events"}},
      {0x06, {"status 6", "clock", "external", "devices"}},
      {0x0F, {"status 15", "clock", "external", "devices", "groups", "events"}},
      {0xF8, {"status 248", "clock", "groups"}},
  };
  for (const auto& c : cases) {
    sim.setStatus(c.status);
    steps.clear();
    EXPECT_EQ(controllerPollTick(tx, poll), c.status);
    EXPECT_EQ(steps, c.steps) << int(c.status);
  }
}

TEST_F(PollCycleCore, AFailedStepDoesNotStopTheLaterOnes) {
  sim.setStatus(0x0F);
  // The clock and the external read fail; the steps after them still run,
  // going by the status byte although ReplyBuffer no longer holds it.
  poll.statusDecode = [this] {
    steps.push_back("status");
    failReplies(sim, 1, 2);
  };
  EXPECT_EQ(controllerPollTick(tx, poll), 0x0F);
  EXPECT_EQ(steps, (std::vector<std::string>{"status", "clock", "external", "devices", "groups", "events"}));
}

// The steps after a failed one still run; what the engineer sees at the end
// of the tick is the first failure, not the success of a later step.
TEST_F(PollCycleCore, AFailedStepStaysInTheStatusAfterLaterSuccesses) {
  struct Case {
    const char* name;
    int first, count;   // of the replies after the status read that fail
    const char* status;
  };
  // Clock, external, devices, groups: one exchange each here.
  const Case cases[] = {
      {"none fails", 0, 0, ""},
      {"the clock", 1, 1, "Ошибка KS"},
      {"devices", 3, 1, "Ошибка KS"},
      {"the last step", 4, 1, "Ошибка KS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.setStatus(0x0E);
    sim.clearFaults();
    link.setStatus("before");
    poll.statusDecode = [this, c] {
      if (c.count > 0) failReplies(sim, c.first, c.count);
    };
    EXPECT_EQ(controllerPollTick(tx, poll), 0x0E);
    EXPECT_EQ(link.status, c.status);
  }
  // Failures that differ: the first one is what stays.
  sim.clearFaults();
  poll.statusDecode = [this] { failReplies(sim, 1, 1); };
  poll.externalState = [this] {
    sim::Faults f;
    f.noReply = true;
    f.count = 1;
    sim.setFaults(f);
    exchange(2);
  };
  EXPECT_EQ(controllerPollTick(tx, poll), 0x0E);
  EXPECT_EQ(link.status, "Ошибка KS");
}

TEST_F(PollCycleCore, AFailedStatusReadEndsTheTick) {
  sim.setStatus(0x0F);
  failReplies(sim);
  EXPECT_EQ(controllerPollTick(tx, poll), std::nullopt);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(commands(), std::vector<uint8_t>{1});
}

TEST_F(PollCycleCore, CycleSendsTheCycleCommandToTheDevice) {
  state.cycleCommand = 45;
  device = 0x25;
  EXPECT_EQ(deviceCycleTick(tx, cycle), CycleTickEnd::Shown);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].code, 45);
  EXPECT_EQ(sent()[0].payload, std::vector<uint8_t>{0x25});
  EXPECT_EQ(steps, std::vector<std::string>{"show 45"});
}

TEST_F(PollCycleCore, AWaitingKeyIsAnsweredOwnOrForeignByTheList) {
  struct Case { std::array<uint8_t, 4> key; const char* shown; uint8_t answer; };
  const Case cases[] = {{{0x00, 0x00, 0x00, 0x02}, "00000002", 50},
                        {{0x12, 0x34, 0x56, 0x78}, "12345678", 51}};
  for (const auto& c : cases) {
    sim.presentKey(5, c.key);
    sim.clearLog();
    steps.clear();
    state.cycleCommand = 33;
    EXPECT_EQ(deviceCycleTick(tx, cycle), CycleTickEnd::Shown);
    EXPECT_EQ(commands(), (std::vector<uint8_t>{33, 2, c.answer}));
    EXPECT_EQ(sent()[1].payload, (std::vector<uint8_t>{0x04, 0x80, 0x00}));
    EXPECT_EQ(sent()[2].payload, std::vector<uint8_t>{5});
    EXPECT_EQ(steps, (std::vector<std::string>{"show 33", std::string("key ") + c.shown}));
    EXPECT_EQ(state.cycleCommand, 33);
  }
}

TEST_F(PollCycleCore, KeyStatusOnAnotherCommandOrAFailedKeyRead) {
  sim.presentKey(5, {0, 0, 0, 1});
  // Only the status read leads to a key answer.
  state.cycleCommand = 32;
  sim.clearLog();
  deviceCycleTick(tx, cycle);
  EXPECT_EQ(commands(), std::vector<uint8_t>{32});

  // The key number cannot be read: nothing is answered and the tick ends.
  state.cycleCommand = 33;
  cycle.showReply = [this](uint8_t) { failReplies(sim); };
  sim.clearLog();
  const CycleTickEnd end = deviceCycleTick(tx, cycle);
  EXPECT_EQ(end, CycleTickEnd::KeyReadFailed);
  EXPECT_FALSE(pollPartFollows(end));
  EXPECT_EQ(commands(), (std::vector<uint8_t>{33, 2}));
}

TEST_F(PollCycleCore, NoDeviceNumberSendsNothing) {
  device.reset();
  const CycleTickEnd end = deviceCycleTick(tx, cycle);
  EXPECT_EQ(end, CycleTickEnd::NoDevice);
  EXPECT_FALSE(pollPartFollows(end));
  EXPECT_TRUE(sent().empty());
  failReplies(sim);
  device = 1;
  EXPECT_TRUE(pollPartFollows(deviceCycleTick(tx, cycle)));
}

TEST(ConversionNotice, OncePerTextUntilAGoodOne) {
  ConversionNotice n;
  EXPECT_TRUE(n.shouldReport("1a"));
  EXPECT_FALSE(n.shouldReport("1a"));
  EXPECT_TRUE(n.shouldReport("1ab"));
  EXPECT_TRUE(n.shouldReport("1a"));
  n.clear();
  EXPECT_TRUE(n.shouldReport("1a"));
}

}  // namespace
}  // namespace fc::test
