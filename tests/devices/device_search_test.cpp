// The loop search and the state read-back: their texts, and their runs
// against the simulated controller.
#include <QTimer>
#include <gtest/gtest.h>

#include "common/letter_scripts.h"
#include "devices/device_fixture.h"
#include "devices/device_search.h"
#include "devices/device_search_panel.h"
#include "poll/poll_cycle_panel.h"
#include "sim/memory_map.h"
#include "window/string_grid.h"

namespace fc::test {
namespace {

using fc::sim::Memory;

QString qs(const std::string& s) { return QString::fromStdString(s); }

TEST(DeviceSearchTexts, PassportCells) {
  const struct {
    uint8_t reply;
    const char* text;
  } cases[] = {{0x48, "z"}, {0xC1, "z"}, {0x80, "-"}, {0x8D, "-"}, {0x0D, "Fd"},
               {0x00, "Dx"}, {0x01, "Fi"}, {0x0E, "Ep"}, {0x0F, "0F"}, {0x2F, "2F"}, {0x3F, "3F"}};
  for (const auto& c : cases) EXPECT_EQ(searchCellText(c.reply), c.text) << int(c.reply);
}

TEST(DeviceSearchTexts, ReadBackTypeNamesWithTheirLetters) {
  const struct {
    uint8_t code;
    const char* name;
    const char* scripts;
  } cases[] = {
      {0, "нетД", "CCCC"},  {1, "Fire", "LLLL"}, {2, "Счит", "CCCC"}, {3, "Темп", "CCCC"},
      {7, "Влаж", "CCCC"},  {8, "Аps", "CLL"},   {9, "ОхрШ", "CCCC"}, {10, "Димм", "CCCC"},
      {13, "FiDu", "LLLL"}, {32, "Охр", "CCC"},  {33, "Пож", "CCC"},  {34, "D+и", "L.C"},
      {35, "РПИ", "CCC"},   {36, "Дврь", "CCCC"}, {37, "тГУ", "CCC"}, {38, "тГНВ", "CCCC"},
      {39, "тАвы", "CCCC"}, {40, "Кгаз", "CCCC"}, {41, "Кга2", "CCC."}, {42, "ППoc", "CCLL"},
      {43, "ППре", "CCCC"}, {44, "Кпба", "CCCC"}, {45, "Кпб2", "CCC."}, {46, "Марш", "CCCC"},
      {47, "СДУ", "CCC"},   {4, "04", ".."},     {11, "0B", ".L"},     {31, "1F", ".L"},
      {48, "30", ".."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    const QString n = qs(readBackTypeName(c.code));
    EXPECT_EQ(n, QString::fromUtf8(c.name));
    EXPECT_EQ(scripts(n), c.scripts);
  }
}

TEST(DeviceSearchTexts, ReadBackDeviceState) {
  // The low four bits choose the alarm text by device type. Of the others, 0x40 is the relay, 0x20
  // gives "s" and 0x10 gives "d": for type 7, 0x52 is "<dw", "R" and "- d". Type 8 is the
  // exception and shows the whole byte. An unknown alarm shows just its low half, so 0x47 gives
  // "07".
  const struct {
    uint8_t type, state;
    const char* alarm;
    const char* relay;
    const char* noAnswer;  // null: the edit is left as it was
  } cases[] = {
      {7, 0x52, "<dw", "R", "- d"},   {6, 0x00, "нрм", "r", "-  -"}, {6, 0x31, ">up", "r", "sd"},
      {7, 0x03, ">Ma", "r", "-  -"},  {7, 0x04, "<Mi", "r", "-  -"}, {7, 0x0E, "0E", "r", "-  -"},
      {3, 0x01, "обШ", "r", "-  -"},  // a temperature sensor takes the general rule here
      {8, 0x52, "52", "", nullptr},   {8, 0x00, "00", "", nullptr},
      {13, 0x00, "тр--", "r", "-  -"}, {13, 0x01, "50%", "r", "-  -"}, {13, 0x02, "70%", "r", "-  -"},
      {13, 0x03, "Пож", "r", "-  -"}, {13, 0x44, "Неип", "R", "-  -"}, {13, 0x05, "05", "r", "-  -"},
      {33, 0x21, "обШ", "r", "s -"},  {33, 0x00, "тр--", "r", "-  -"}, {32, 0x02, "кзШ", "r", "-  -"},
      {0, 0x03, "Трв", "r", "-  -"},  {0, 0x47, "07", "R", "-  -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.state));
    EXPECT_EQ(qs(readBackAlarmText(c.type, c.state)), QString::fromUtf8(c.alarm));
    EXPECT_EQ(readBackRelayText(c.type, c.state), c.relay);
    const auto na = readBackNoAnswerText(c.type, c.state);
    // A missing value tells the caller to leave the edit untouched, which differs from an empty
    // text that would clear it. The guard below keeps the missing value from being read.
    EXPECT_EQ(na.has_value(), c.noAnswer != nullptr);
    if (na && c.noAnswer) {
      EXPECT_EQ(*na, c.noAnswer);
    }
  }
  EXPECT_EQ(scripts(qs(readBackAlarmText(7, 1))), ".LL");
  EXPECT_EQ(scripts(qs(readBackRelayText(1, 0x40))), "L");
  EXPECT_EQ(scripts(qs(*readBackNoAnswerText(1, 0x30))), "LL");
}

TEST(DeviceSearchTexts, ReadBackGroup) {
  const char* alarms[] = {"тр--", "Трв", "Пож", "Вним", "Пуск", "Потл",
                          "ГтПП", "ППос", "ППре", "ПуНе", "ПуПр"};
  for (uint8_t n = 0; n < 11; ++n) {
    // The alarm text depends on the low four bits, so setting 0x80 must not change it.
    EXPECT_EQ(qs(readBackGroupAlarmText(uint8_t(0x80 | n))), QString::fromUtf8(alarms[n]));
    EXPECT_EQ(scripts(qs(readBackGroupAlarmText(n))).count('L'), 0) << int(n);
  }
  EXPECT_EQ(readBackGroupAlarmText(0x0C), "0C");
  // For a group an unknown alarm shows all eight bits, unlike a device, where just the low half is
  // shown.
  EXPECT_EQ(readBackGroupAlarmText(0xFB), "FB");  // the whole byte

  // 0x20 and 0x10 are the two fault letters, 0x80 and 0x40 the two signs of the other text. In
  // 0xA4 the bits 0x80 and 0x20 are set, hence "р-" and "+-". With neither bit of a pair set the
  // text has a blank in the middle.
  const struct {
    uint8_t state;
    const char* fault;
    const char* on;
  } flags[] = {{0x00, "- -", "- -"}, {0x10, "-о", "- -"}, {0x20, "р-", "- -"}, {0x30, "ро", "- -"},
               {0x40, "- -", "-a"},  {0x80, "- -", "+-"}, {0xC0, "- -", "+a"}, {0xA4, "р-", "+-"}};
  for (const auto& f : flags) {
    SCOPED_TRACE(int(f.state));
    EXPECT_EQ(qs(readBackGroupFaultText(f.state)), QString::fromUtf8(f.fault));
    EXPECT_EQ(qs(readBackGroupOnText(f.state)), QString::fromUtf8(f.on));
  }
  EXPECT_EQ(scripts(qs(readBackGroupFaultText(0x30))), "CC");
  EXPECT_EQ(scripts(qs(readBackGroupOnText(0xC0))), ".L");

  const char* types[] = {"пуст", "Скр", "Охр", "ОхП", "Пож", "Авт", "Тгаз", "Тпор", "Твод", "СкдШ"};
  for (uint8_t t = 0; t < 10; ++t) {
    EXPECT_EQ(qs(readBackGroupTypeName(t)), QString::fromUtf8(types[t]));
    EXPECT_EQ(scripts(qs(readBackGroupTypeName(t))).count('L'), 0) << int(t);
  }
  EXPECT_EQ(readBackGroupTypeName(10), "0A");
}

// Works on the window through the fixture's cleared log, and reads results back by loop position
// so that the tests needn't know which of the two grids holds a cell.
class DeviceSearchPanelTest : public DeviceFixture {
 protected:
  StringGrid* grid(const char* name) { return ctl<StringGrid>(name); }
  // The search cell of a position: sgAD0 row 1, or sgAD20 row 0.
  QString cell(int position) {
    // Position 40 is column 40 - 32 = 8 of the second grid. The row differs as well: 1 in the
    // first grid, 0 in the second.
    return position < 32 ? grid("sgAD0")->cell(position, 1) : grid("sgAD20")->cell(position - 32, 0);
  }
  void present(int index, uint8_t passport) {
    fc::sim::Device d;
    d.present = true;
    d.passport = passport;
    sim->setDevice(index, d);
  }
};

TEST_F(DeviceSearchPanelTest, AsksAllSixtyFourPositionsInOrder) {
  present(5, 0x0D);
  present(7, 0x48);
  present(9, 0x2F);
  present(40, 0x01);
  present(63, 0x80 | 0x05);
  grid("sgAD0")->setCell(3, 2, "Ох");  // the type rows are the table read's, not the search's
  click("sbFindAD");

  const auto reqs = requests();
  // The count is asserted first, since the loop below indexes all 64 requests.
  ASSERT_EQ(reqs.size(), 64u);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(reqs[size_t(i)].code, 62);
    EXPECT_EQ(reqs[size_t(i)].payload, std::vector<uint8_t>{uint8_t(i)});
  }
  EXPECT_EQ(cell(5), "Fd");
  EXPECT_EQ(cell(7), "z");
  EXPECT_EQ(cell(9), "2F");
  EXPECT_EQ(cell(40), "Fi");
  // The same cell read directly, so a slip in the position helper can't hide a shift between the
  // grids.
  EXPECT_EQ(grid("sgAD20")->cell(8, 0), "Fi");
  EXPECT_EQ(cell(63), "-");
  EXPECT_EQ(cell(0), "-");  // nobody there
  EXPECT_EQ(grid("sgAD0")->cell(3, 2), QString::fromUtf8("Ох"));
  const QString caption = ctl<QLabel>("stSad20")->text();
  EXPECT_EQ(caption, QString::fromUtf8("ПаспAD100"));
  // The caption mixes alphabets: "Пасп" is Cyrillic and "AD" Latin.
  EXPECT_EQ(scripts(caption), "CCCCLL...");
  EXPECT_EQ(form->state().cycleCommand, 33) << "the cycle command is left alone";
}

TEST_F(DeviceSearchPanelTest, StartsWithEmptyStateRowsAndLeavesFailedCellsEmpty) {
  present(1, 0x02);
  for (int c = 0; c < 32; ++c) {
    // Marks every state cell, so a cell the search failed to clear would still read "xx" instead
    // of being empty.
    grid("sgAD0")->setCell(c, 1, "xx");
    grid("sgAD20")->setCell(c, 0, "xx");
  }
  // Replies fail from the third on. Positions 0 and 1 are therefore answered, one empty and one
  // with passport 0x02, and positions 2 to 63 stay blank.
  failReplies(*sim, 3, kEveryReply);
  click("sbFindAD");
  EXPECT_EQ(requests().size(), 64u) << "a failed exchange does not end the search";
  EXPECT_EQ(cell(0), "-");
  EXPECT_EQ(cell(1), "Tm");
  for (int i = 2; i < 64; ++i) EXPECT_EQ(cell(i), "") << i;
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS")) << "the status of the last exchange";
}

// The search holds the poll off: its 64 exchanges run with nothing between.
TEST_F(DeviceSearchPanelTest, NoPollTickBetweenItsExchanges) {
  edit("edTopr")->setText("0");
  click("sbOnOfOpros");
  sim->clearLog();
  {
    // The ticks are forced only inside this block. Leaving it ends them before the log is read, so
    // a request counted below came in during the search.
    TickAtEveryPump ticks(*form);
    click("sbFindAD");
  }
  // The whole list is compared, so a poll request would show up by its code or by the extra
  // length.
  EXPECT_EQ(codes(), std::vector<uint8_t>(64, 62));
}

TEST_F(DeviceSearchPanelTest, DisablesTheWritesAndRestartsTheTimerOnlyForARunningMode) {
  auto& poll = form->pollPanel();
  click("sbHexTxt");
  click("sbSostAD");
  click("sbSostGr");
  // The writes must be enabled beforehand, or finding them disabled after the search would prove
  // nothing. The search overwrites the rows they would send.
  for (const char* b : {"btWstsAD0", "btWstsAD20", "btWstsGr"})
    ASSERT_TRUE(ctl<QWidget>(b)->isEnabled()) << b;

  click("sbFindAD");
  for (const char* b : {"btWstsAD0", "btWstsAD20", "btWstsGr"})
    EXPECT_FALSE(ctl<QWidget>(b)->isEnabled()) << b;
  // The search stops the timer for its own run and afterwards looks at the modes; with none on
  // there is nothing to restart.
  EXPECT_FALSE(poll.timerEnabled()) << "no mode on: the timer stays off";

  edit("edTcyc")->setText("100000");
  click("sbOnOfCycle");
  ASSERT_TRUE(poll.timerEnabled());
  click("sbFindAD");
  EXPECT_TRUE(poll.timerEnabled()) << "the device cycle is on: the timer runs again";
}

TEST_F(DeviceSearchPanelTest, ASecondClickStopsTheSearchAfterTheExchangeInProgress) {
  edit("edTcyc")->setText("100000");
  click("sbOnOfCycle");
  // The timer is set before the click because the click returns only when the search ends. It
  // fires while the search lets events through, so the second click runs inside the first.
  sim->clearLog();
  // Delivered at the first pause between positions.
  QTimer::singleShot(0, form.get(), [this] { click("sbFindAD"); });
  click("sbFindAD");
  // Position 0 had been asked and answered when the click arrived; position 1 was not asked. The
  // running device cycle added no request either.
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_FALSE(form->deviceSearchPanel().searching());
  EXPECT_TRUE(form->pollPanel().timerEnabled()) << "started again as at the normal end";
  // And the next click is a new search.
  sim->clearLog();
  click("sbFindAD");
  EXPECT_EQ(requests().size(), 64u);
}

// The controller address moved while the search let the window in (a typed
// address, the arrows): the rest of the loop must not be asked of whatever
// controller answers there, its passports shown as if the first one's.
TEST_F(DeviceSearchPanelTest, AddressMovedDuringTheSearchEndsIt) {
  present(1, 0x02);
  // Nothing is clicked here: changing the text of the address edit is enough to end the loop.
  QTimer::singleShot(0, form.get(), [this] { ctl<MaskEdit>("meAdrK")->setMaskText("04"); });
  click("sbFindAD");
  const auto frames = sim->requests();
  ASSERT_EQ(frames.size(), 1u) << "positions asked after the address moved";
  // The first byte of a frame is the bus address, so the one request that went out still carried
  // the address the search started with.
  EXPECT_EQ(frames[0][0], fc::sim::kDefaultAddress);
  EXPECT_FALSE(form->deviceSearchPanel().searching());
}

// "Сост АД0" pressed in a pause fills the state rows with states: the rest of
// the search would write passports over part of them, under the states' label.
TEST_F(DeviceSearchPanelTest, ADeviceTableReadInAPauseEndsTheSearch) {
  present(5, 0x0D);
  // The two devices have passports and table entries alike. A search that went on would put "Fi"
  // in position 40, so "---" there shows that the table read had the last word.
  sim->configureDevice(5, 33, 0x01);
  present(40, 0x01);
  sim->configureDevice(40, 1, 0x02);
  sim->clearLog();
  QTimer::singleShot(0, form.get(), [this] { click("sbSostAD"); });
  click("sbFindAD");
  const auto c = codes();
  // At least one request besides the search's own proves that the table read did run in the pause.
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[0], 62);
  // Code 62 is the passport request, and the single one is that of position 0.
  EXPECT_EQ(std::count(c.begin(), c.end(), uint8_t(62)), 1) << "positions asked after the table read";
  EXPECT_EQ(cell(5), QString::fromUtf8("---")) << "the state the table read showed";
  EXPECT_EQ(cell(40), QString::fromUtf8("---"));
  EXPECT_EQ(ctl<QLabel>("stSad20")->text(), QString::fromUtf8("СостАД100"));
  EXPECT_FALSE(form->deviceSearchPanel().searching());
}

TEST_F(DeviceSearchPanelTest, LeavingTheProgramEndsARunningSearch) {
  // The exit handler is called directly from within the running search. The search must leave its
  // loop on its own, since the form is still in use when control comes back to it.
  QTimer::singleShot(0, form.get(), [this] { form->sbExitClick(); });
  click("sbFindAD");
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_FALSE(form->deviceSearchPanel().searching());
}

// The read-back depends on the device number in the edit and on the group number found in the
// controller, so the setup fills in both a device and the group it belongs to.
class ReadBackTest : public DeviceSearchPanelTest {
 protected:
  // Device 100 of type 7 in group 5 (the group byte carries two high bits).
  void SetUp() override {
    DeviceSearchPanelTest::SetUp();
    // Device 100 is index 32. The group byte 0xC5 is group 5 with its two top bits set, which must
    // be dropped before the group is read.
    sim->configureDevice(32, 7, 0xC5);
    sim->write(Memory::Ram, fc::sim::map::ramStsAd + 32, {0x52});
    sim->setGroupState(5, 0xA4);
    sim->setGroupType(5, 7);
    sim->clearLog();
    setDevice("100");
  }
  QString text(const char* name) { return DeviceFixture::text(name); }
};

TEST_F(ReadBackTest, ReadsTheDeviceThenItsGroup) {
  click("sbReSTSad");
  const auto reqs = requests();
  ASSERT_EQ(reqs.size(), 5u);
  // Each payload is a count of one and an address with its low byte first, so the first is one
  // byte at 0x0180. The last two addresses end in 5: they are built from the third reply, which is
  // why the group can't be read before the device.
  const std::vector<uint8_t> want[5] = {
      {0x01, 0x80, 0x01}, {0x01, 0x20, 0x01}, {0x01, 0xC0, 0x01}, {0x01, 0x45, 0x01}, {0x01, 0xE5, 0x01}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(reqs[i].code, 2);
    EXPECT_EQ(reqs[i].payload, want[i]) << i;
  }
  EXPECT_EQ(text("edTipAD"), QString::fromUtf8("Влаж"));
  // The state byte 0x52 fills three edits: low half 2 is "<dw" for type 7, 0x40 is "R" and 0x10 is
  // "- d".
  EXPECT_EQ(text("edAlrAD"), "<dw");
  EXPECT_EQ(text("edReleAD"), "R");
  EXPECT_EQ(text("edNoAnswAD"), "- d");
  EXPECT_EQ(text("meNgrAD"), "05");
  // The group state 0xA4 fills three edits as well: 4 is "Пуск", 0x20 gives "р-" and 0x80 gives
  // "+-".
  EXPECT_EQ(text("edAlrGR"), QString::fromUtf8("Пуск"));
  EXPECT_EQ(text("edErrGR"), QString::fromUtf8("р-"));
  EXPECT_EQ(text("edOnGR"), "+-");
  EXPECT_EQ(text("edTipGR"), QString::fromUtf8("Тпор"));
  EXPECT_EQ(form->state().currentCommand, 2);
}

TEST_F(ReadBackTest, TheFirstFailureEndsItAndLaterEditsKeepTheirTexts) {
  for (const char* e : {"edTipAD", "edAlrAD", "edNoAnswAD", "edReleAD", "edAlrGR", "edErrGR", "edOnGR", "edTipGR"})
    edit(e)->setText("old");
  // The third reply carries the group byte. Without it there is no group to ask about, so the last
  // two requests aren't sent.
  failReplies(*sim, 3, kEveryReply);
  click("sbReSTSad");
  EXPECT_EQ(requests().size(), 3u);
  EXPECT_EQ(text("edTipAD"), QString::fromUtf8("Влаж"));
  EXPECT_EQ(text("edAlrAD"), "<dw");
  // This edit wasn't preset, so its two empty places read as blanks.
  EXPECT_EQ(text("meNgrAD"), "  ");
  for (const char* e : {"edAlrGR", "edErrGR", "edOnGR", "edTipGR"}) EXPECT_EQ(text(e), "old") << e;
}

TEST_F(ReadBackTest, TypeEightShowsTheWholeStateByteAndKeepsTheNoAnswerEdit) {
  sim->configureDevice(32, 8, 0x05);
  sim->write(Memory::Ram, fc::sim::map::ramStsAd + 32, {0x52});
  // The two presets tell the cases apart: for type 8 the relay edit is cleared, while the
  // no-answer edit isn't written at all.
  edit("edNoAnswAD")->setText("old");
  edit("edReleAD")->setText("R");
  click("sbReSTSad");
  EXPECT_EQ(text("edTipAD"), QString::fromUtf8("Аps"));
  EXPECT_EQ(text("edAlrAD"), "52");
  EXPECT_EQ(text("edReleAD"), "");
  EXPECT_EQ(text("edNoAnswAD"), "old");
}

TEST_F(ReadBackTest, ADeviceNumberThatIsNoNumberSendsNothing) {
  // A number followed by a letter is refused before the first of the five reads, with one message
  // for the click.
  setDevice("1x");
  click("sbReSTSad");
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(ui.messages.size(), 1);
}

}  // namespace
}  // namespace fc::test
