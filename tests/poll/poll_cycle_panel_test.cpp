// The cycle-and-poll area on the window: switching the modes, the intervals,
// and whole ticks against the simulator.
#include <QLabel>
#include <QTimer>

#include "devices/device_fixture.h"
#include "window/line_log.h"
#include "window/string_grid.h"
#include "sim/demo.h"
#include "sim/memory_map.h"

namespace fc::test {
namespace {

class PollPanelTest : public DeviceFixture {
 protected:
  PollCyclePanel& poll() { return form->pollPanel(); }
  QString colour(const char* name) { return colorName(colorOf(ctl(name))); }
  QLabel* label() { return ctl<QLabel>("lbCmdCyc"); }
  QStringList events() { return ctl<LineLog>("mmSob")->lines(); }
  void tick() { poll().tiOprosTimer(); }
  // A mode switched on at interval 0: enabled, and only the test ticks.
  void cycleOn() {
    edit("edTcyc")->setText("0");
    click("sbOnOfCycle");
  }
  void pollOn() {
    edit("edTopr")->setText("0");
    click("sbOnOfOpros");
  }
  void presentDevice(int index) {
    sim::Device d;
    d.present = true;
    d.status = 0x02;
    sim->setDevice(index, d);
  }
};

TEST_F(PollPanelTest, AreaAtStart) {
  EXPECT_EQ(ctl<QAbstractButton>("sbOnOfCycle")->text(), QString::fromUtf8("Цикл"));
  EXPECT_EQ(ctl<QAbstractButton>("sbOnOfOpros")->text(), QString::fromUtf8("Опрос К"));
  EXPECT_EQ(edit("edTcyc")->text(), "1000");
  EXPECT_EQ(edit("edTopr")->text(), "500");
  EXPECT_EQ(edit("edTcyc")->width(), 33);
  EXPECT_EQ(edit("edTopr")->width(), 49);
  EXPECT_EQ(edit("edTcyc")->maxLength(), 4);
  EXPECT_EQ(edit("edTopr")->maxLength(), 4);
  EXPECT_EQ(label()->width(), 28);
  EXPECT_EQ(label()->text(), "Stat");
  EXPECT_TRUE(label()->isHidden());
  EXPECT_EQ(colour("edTcyc"), "clWindow");
  EXPECT_EQ(colour("edTopr"), "clWindow");
  EXPECT_FALSE(poll().timerEnabled());
  EXPECT_EQ(poll().timerInterval(), 1000);
  for (const char* name : {"sbOnOfCycle", "edTcyc", "lbCmdCyc", "sbOnOfOpros", "edTopr"}) {
    const QRect g = ctl(name)->geometry();
    EXPECT_TRUE(g.left() >= 312 && g.right() <= 433 && g.top() >= 128 && g.top() <= 170) << name;
  }
}

TEST_F(PollPanelTest, SwitchingTheModes) {
  struct Step {
    const char* button;
    const char* tcyc;
    const char* topr;
    bool enabled;
    int interval;
    bool labelShown;
  };
  const Step steps[] = {
      {"sbOnOfCycle", "clLime", "clWindow", true, 1000, true},
      {"sbOnOfOpros", "clWindow", "clLime", true, 500, true},  // the label stays
      {"sbOnOfCycle", "clLime", "clWindow", true, 1000, true},
      {"sbOnOfCycle", "clWindow", "clWindow", false, 1000, false},
      {"sbOnOfOpros", "clWindow", "clLime", true, 500, false},
      {"sbOnOfOpros", "clWindow", "clWindow", false, 500, false},
  };
  for (const auto& s : steps) {
    click(s.button);
    EXPECT_EQ(colour("edTcyc"), s.tcyc) << s.button;
    EXPECT_EQ(colour("edTopr"), s.topr) << s.button;
    EXPECT_EQ(poll().timerEnabled(), s.enabled) << s.button;
    EXPECT_EQ(poll().timerInterval(), s.interval) << s.button;
    EXPECT_EQ(!label()->isHidden(), s.labelShown) << s.button;
  }
}

TEST_F(PollPanelTest, PollOnEmptiesTheEventMemo) {
  ASSERT_EQ(events().size(), 1);  // the heading
  click("sbOnOfCycle");
  click("sbOnOfOpros");
  EXPECT_TRUE(events().isEmpty());
}

TEST_F(PollPanelTest, IntervalEditsSetTheTimerWhateverModeIsOn) {
  edit("edTopr")->setText("250");
  EXPECT_EQ(poll().timerInterval(), 250);
  EXPECT_FALSE(poll().timerEnabled());
  click("sbOnOfCycle");
  EXPECT_EQ(poll().timerInterval(), 1000);
  // Typing in the other edit changes the running cycle's pace.
  edit("edTopr")->setText("300");
  EXPECT_EQ(poll().timerInterval(), 300);
  EXPECT_EQ(colour("edTcyc"), "clLime");
}

TEST_F(PollPanelTest, IntervalZeroOrNegativeSilencesTheTimerWhileTheEditStaysLime) {
  click("sbOnOfOpros");
  for (const char* typed : {"0", "-5"}) {
    edit("edTopr")->setText(typed);
    EXPECT_EQ(poll().timerInterval(), 0) << typed;
    EXPECT_TRUE(poll().timerEnabled()) << typed;
    EXPECT_EQ(colour("edTopr"), "clLime");
  }
  // A positive number resumes the ticks: the real timer polls the simulator.
  edit("edTopr")->setText("10");
  QTRY_VERIFY_WITH_TIMEOUT(codes().size() >= 4, 5000);
  const auto sent = codes();
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 4), (std::vector<uint8_t>{1, 8, 1, 8}));
}

TEST_F(PollPanelTest, ABadIntervalIsReportedOncePerTextAndKeepsTheOldOne) {
  edit("edTopr")->setText("7a");
  EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Неверное число: 7a")});
  EXPECT_EQ(poll().timerInterval(), 1000);
  // The switch goes on at the interval the timer has, without telling again.
  click("sbOnOfOpros");
  EXPECT_EQ(colour("edTopr"), "clLime");
  EXPECT_TRUE(poll().timerEnabled());
  EXPECT_EQ(poll().timerInterval(), 1000);
  EXPECT_EQ(ui.messages.size(), 1);
  edit("edTopr")->setText("7");
  edit("edTopr")->setText("7a");
  EXPECT_EQ(ui.messages.size(), 2);
  EXPECT_EQ(poll().timerInterval(), 7);
}

TEST_F(PollPanelTest, DeviceCycleRepeatsTheChosenCommand) {
  presentDevice(0x25);
  struct Case { const char* button; uint8_t code; const char* label; const char* shownIn; const char* shown; };
  const Case cases[] = {
      {nullptr, 33, "Stat", "meSTSad", "02"},   // the start-up choice
      {"sbSDRad", 32, "Sost", "meSDRad", "00"},
      {"sbRP4ad", 45, "Rp4", "meP4ad", "0000"},
      {"sbMODad", 54, "Реж", "meCMD2ad", "00"},
  };
  setDevice("105");
  cycleOn();
  for (const auto& c : cases) {
    if (c.button) click(c.button);
    edit(c.shownIn)->setText("");
    sim->clearLog();
    tick();
    ASSERT_EQ(requests().size(), 1u) << c.label;
    EXPECT_EQ(requests()[0].code, c.code);
    EXPECT_EQ(requests()[0].payload, std::vector<uint8_t>{0x25});
    EXPECT_EQ(label()->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(text(c.shownIn).trimmed().toStdString(), c.shown) << c.label;
  }
}

TEST_F(PollPanelTest, CycleKeyAnswerOwnAndForeign) {
  presentDevice(3);
  setDevice("3");
  cycleOn();
  struct Case { std::array<uint8_t, 4> key; const char* shown; uint8_t answer; };
  // The default settings accept 00000001 and 00000002.
  for (const Case& c : {Case{{0, 0, 0, 1}, "00000001", 50}, Case{{0xAB, 0, 0, 1}, "AB000001", 51}}) {
    sim->presentKey(3, c.key);
    edit("meCMD2ad")->setText("77");
    sim->clearLog();
    tick();
    EXPECT_EQ(codes(), (std::vector<uint8_t>{33, 2, c.answer}));
    EXPECT_EQ(edit("edNtmAD")->text(), c.shown);
    EXPECT_EQ(text("meCMD2ad"), "77");
    EXPECT_EQ(label()->text(), "Stat");
  }
}

TEST_F(PollPanelTest, ABadDeviceNumberIsReportedOncePerTextAndSendsNothing) {
  cycleOn();
  setDevice("1x");
  tick();
  tick();
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Неверное число: 1x")});
  setDevice("1y");
  tick();
  EXPECT_EQ(ui.messages.size(), 2);
  setDevice("1");
  tick();
  EXPECT_EQ(codes(), std::vector<uint8_t>{33});
  EXPECT_TRUE(poll().timerEnabled());
}

TEST_F(PollPanelTest, PollTickWithNothingPendingReadsStatusAndClock) {
  sim->setStatus(0x00);
  pollOn();
  tick();
  EXPECT_EQ(codes(), (std::vector<uint8_t>{1, 8}));
  EXPECT_EQ(ctl<StringGrid>("sgStatData")->cell(0, 0), "00");
  EXPECT_FALSE(edit("edTime")->text().isEmpty());
}

TEST_F(PollPanelTest, PollTickWithEveryBitReadsEveryAreaThenTheEvents) {
  sim->resetEvents(0x20);
  ASSERT_TRUE(sim->appendEvent({0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F}));
  sim->setExternalInputs(0x01);
  sim->setStatus(0x0F);
  pollOn();
  sim->clearLog();
  tick();
  // Status, clock, external state, the device table (types, states, groups,
  // line status), the group table (types, states, delays), then the event
  // read: flash size, pointers, one chunk, marked read.
  EXPECT_EQ(codes(), (std::vector<uint8_t>{1, 8, 2, 2, 2, 2, 2, 2, 2, 4, 4, 8, 6, 9}));
  EXPECT_EQ(requests()[2].payload, (std::vector<uint8_t>{0x02, 0x79, 0x00}));
  EXPECT_FALSE(edit("edSext")->text().isEmpty());
  ASSERT_EQ(events().size(), 1);
  EXPECT_TRUE(events()[0].startsWith(QString::fromUtf8("Тревога !!!"))) << events()[0].toStdString();
  EXPECT_TRUE(poll().timerEnabled());
}

TEST_F(PollPanelTest, TheDemoControllersHappeningsShowAsTheyCome) {
  sim::seedDemo(*sim, 0);
  pollOn();
  tick();  // the seeded events
  const int seeded = int(events().size());
  ASSERT_GT(seeded, 0);
  sim::DemoActivity activity(1);
  activity.second(*sim);  // an alarm
  sim->clearLog();
  tick();
  ASSERT_EQ(events().size(), seeded + 1);
  EXPECT_TRUE(events().last().startsWith(QString::fromUtf8("Тревога !!!"))) << events().last().toStdString();
  EXPECT_EQ(ctl<StringGrid>("sgStatData")->cell(0, 0).right(1), "D");
  tick();  // read and marked: nothing new
  EXPECT_EQ(events().size(), seeded + 1);
}

TEST_F(PollPanelTest, FailedExchangesNeverStopTheTimer) {
  pollOn();
  failReplies(*sim);
  tick();
  EXPECT_EQ(codes(), std::vector<uint8_t>{1});
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS"));
  EXPECT_TRUE(poll().timerEnabled());
  // With the link closed every tick fails and leaves the link's text.
  click("sbOnOfRs");
  pollOn();
  sim->clearLog();
  tick();
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(status(), QString::fromUtf8("Соед. разорвано"));
  EXPECT_TRUE(poll().timerEnabled());
  EXPECT_EQ(colour("edTopr"), "clLime");
}

// The clock read of the tick fails, the areas after it are read well: the
// clock keeps its old text, and the status says why instead of the last
// success's empty text.
TEST_F(PollPanelTest, AFailedClockReadIsNotCoveredByTheAreasReadAfterIt) {
  sim->setStatus(0x0E);
  pollOn();
  tick();
  const QString clock = edit("edTime")->text();
  ASSERT_FALSE(clock.isEmpty());
  ASSERT_EQ(status(), "");
  sim->advanceClock(5);
  failReplies(*sim, 2, 1);  // the status read passes, the clock read after it fails
  sim->clearLog();
  tick();
  EXPECT_EQ(codes(), (std::vector<uint8_t>{1, 8, 2, 2, 2, 2, 2, 2, 2, 4}));
  EXPECT_EQ(edit("edTime")->text(), clock);
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS"));
  tick();  // a tick without a failure clears it
  EXPECT_NE(edit("edTime")->text(), clock);
  EXPECT_EQ(status(), "");
}

TEST_F(PollPanelTest, ClosingTheTcpLinkStopsEitherMode) {
  for (const char* mode : {"cycle", "poll"}) {
    if (!form->link().open) connectTcp();
    std::string(mode) == "cycle" ? cycleOn() : pollOn();
    click("sbOnOfRs");
    EXPECT_FALSE(poll().timerEnabled()) << mode;
    EXPECT_EQ(colour("edTcyc"), "clWindow") << mode;
    EXPECT_EQ(colour("edTopr"), "clWindow") << mode;
    EXPECT_TRUE(label()->isHidden()) << mode;
  }
}

TEST_F(PollPanelTest, PollSwitchedOffDuringAnEventReadStaysOff) {
  sim->resetEvents(0x20);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(0x19, uint8_t(i))));
  sim->setStatus(0x01);
  pollOn();
  // Slow replies, so the read lets the window in between its chunks.
  Faults slow;
  slow.slowByteMs = 1;
  sim->setFaults(slow);
  QTimer::singleShot(0, form.get(), [this] { click("sbOnOfOpros"); });
  tick();
  sim->clearFaults();
  EXPECT_EQ(events().size(), 40);
  EXPECT_EQ(colour("edTopr"), "clWindow");
  // The read switches the timer on at its end; its ticks find no mode on.
  EXPECT_TRUE(poll().timerEnabled());
  sim->clearLog();
  tick();
  EXPECT_TRUE(requests().empty());
}

TEST_F(PollPanelTest, NoTickInsideAHandlerThatWaitsForMessages) {
  pollOn();
  QTimer::singleShot(0, form.get(), [this] { tick(); });
  processMessages();
  EXPECT_TRUE(requests().empty());
  tick();
  EXPECT_FALSE(requests().empty());
}

}  // namespace
}  // namespace fc::test
