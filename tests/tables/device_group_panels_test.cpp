// The device and group table areas against the simulated controller: reads
// in both display modes, the writes and their refusals, counts, the group
// number and arm / disarm, the enable rules of the write buttons.
#include <QLabel>
#include <gtest/gtest.h>

#include "common/letter_scripts.h"
#include "devices/device_fixture.h"
#include "sim/memory_map.h"
#include "tables/device_table_panel.h"
#include "tables/group_table_panel.h"
#include "window/colours.h"
#include "window/string_grid.h"

namespace fc::test {
namespace {

using fc::sim::Memory;
namespace smap = fc::sim::map;

// The expected Cyrillic texts are narrow UTF-8 literals, so they are decoded here before being
// compared with a QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// Fills the simulated controller with one small set of devices and groups picked for their display
// cases: known and unknown types, a relay, a device that does not answer, both device banks. The
// cells, colours and bytes expected in the tests trace back to SetUp, so changing a value there
// means changing them too.
class TablePanelTest : public DeviceFixture {
 protected:
  // The base set-up has to run first because the lines after it already use sim.
  void SetUp() override {
    DeviceFixture::SetUp();
    device(1, 3, 0x05, 4);          // tC, condition 4
    device(3, 1, 0x02, 1, true);    // Fi, fault, relay on
    // Configured but without a present device behind it: its state byte reads 0x20, shown as "но"
    // in text mode.
    sim->configureDevice(2, 33, 0x01);  // configured, does not answer
    device(4, 4, 0x03, 2);          // a type without text
    device(40, 8, 0x01, 0);         // Ap in bank 100
    device(45, 13, 0x1F, 2);        // Fd in bank 100
    // In text mode the value 0x40 shows as "ok" and the other values as decimal numbers, so these
    // bytes come out as ok, 63, 0, ok.
    sim->write(Memory::Ram, smap::ramLineStatus, {0x40, 0x3F, 0x00, 0x40});
    group(1, 2, 0x82, 0x10);
    // State 0x8B has no text of its own, so even text mode shows the hex digits.
    group(2, 2, 0x8B, 0x00);
    group(3, 12, 0x11, 0x33);
    group(4, 7, 0xC3, 0x05);
    // Empties the log so that a test counts only the requests its own clicks cause.
    sim->clearLog();
  }
  // Makes device `index` present and gives it a table entry. Condition and relay meet in one state
  // byte: condition 1 with the relay on reads back as 0x41, the relay being the 0x40 bit.
  void device(int index, uint8_t type, uint8_t grp, uint8_t condition, bool relay = false) {
    fc::sim::Device d;
    d.present = true;
    d.condition = condition;
    d.relay = relay;
    sim->setDevice(index, d);
    sim->configureDevice(index, type, grp);
  }
  // Type and state have setters in the simulator; the delay is written straight to the group's own
  // byte in the EEPROM delay table.
  void group(int g, uint8_t type, uint8_t state, uint8_t delay) {
    sim->setGroupType(g, type);
    sim->setGroupState(g, state);
    sim->write(Memory::Eeprom, smap::eeTdeGr + uint32_t(g), {delay});
  }
  StringGrid* grid(const char* name) { return ctl<StringGrid>(name); }
  QWidget* button(const char* name) { return ctl<QWidget>(name); }
  // The button toggles, so this works only from text mode, and a second click goes back. A failed
  // ASSERT here leaves just this helper, not the calling test.
  void hexMode() {
    click("sbHexTxt");
    ASSERT_EQ(ctl<QAbstractButton>("sbHexTxt")->text(), "hex");
  }
  // Looks at the simulator's memory directly, so a test can check what was really stored and not
  // only what was sent.
  std::vector<uint8_t> eeprom(uint32_t a, size_t n) { return sim->read(Memory::Eeprom, a, n); }
};

// One click makes four reads in a fixed order: types, states, group numbers, line status. The
// order matters to the failure tests below, which pick the read to break by its number.
TEST_F(TablePanelTest, DeviceReadInTextMode) {
  click("sbSostAD");
  const auto reqs = requests();
  ASSERT_EQ(reqs.size(), 4u);
  // A read payload is the byte count, then the address with its low byte first: {0x40, 0x60, 0x01}
  // asks for 64 bytes at 0x0160, one for each device of both banks.
  const std::vector<uint8_t> payloads[4] = {{0x40, 0x60, 0x01}, {0x40, 0x00, 0x01}, {0x40, 0xA0, 0x01}, {0x04, 0xFC, 0x00}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(reqs[i].code, 2);
    EXPECT_EQ(reqs[i].payload, payloads[i]) << i;
  }
  auto* a0 = grid("sgAD0");
  auto* a20 = grid("sgAD20");
  // sgAD0 has a header row, so its states start at row 1; sgAD20 has none and starts at row 0.
  // Type and group follow in the next two rows. Column 13 of sgAD20 is device 32 + 13 = 45.
  const struct {
    StringGrid* g;
    int col, stateRow;
    const char* state;
    const char* type;
    const char* grp;
  } cells[] = {
      {a0, 0, 1, "-", "-", "-"},       {a0, 1, 1, "Mi", "tC", "05"},   {a0, 2, 1, "но", "Пж", "01"},
      {a0, 3, 1, "Ош", "Fi", "02"},    {a0, 4, 1, "Кш", "04", "03"},   {a20, 8, 0, "---", "Ap", "01"},
      {a20, 13, 0, "7%", "Fd", "1F"},  {a20, 0, 0, "-", "-", "-"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.g->objectName().toStdString() + " " + std::to_string(c.col));
    EXPECT_EQ(c.g->cell(c.col, c.stateRow), u(c.state));
    EXPECT_EQ(c.g->cell(c.col, c.stateRow + 1), u(c.type));
    EXPECT_EQ(c.g->cell(c.col, c.stateRow + 2), u(c.grp));
  }
  EXPECT_EQ(a0->cell(7, 0), "7") << "the header row stays";
  EXPECT_EQ(form->state().deviceTypes[45], 13);
  EXPECT_EQ(form->state().deviceStates[3], 0x41);
  // The relay shading follows the images just read.
  EXPECT_EQ(a0->drawnColour(3, 1), clSilver);
  EXPECT_EQ(a0->drawnColour(1, 1), clWindow);
  const QString caption = ctl<QLabel>("stSad20")->text();
  EXPECT_EQ(caption, u("СостАД100"));
  // One C stands for a Cyrillic letter and a dot for a digit. Some Latin letters look the same on
  // screen, so a mixed caption would pass by eye.
  EXPECT_EQ(scripts(caption), "CCCCCC...");
  const char* lines[4][2] = {{"edNaD1", "ok"}, {"edNaS1", "63"}, {"edNaD2", "0"}, {"edNaS2", "ok"}};
  for (const auto& l : lines) EXPECT_EQ(edit(l[0])->text(), l[1]) << l[0];
  for (const char* b : {"btWstsAD0", "btWstsAD20"}) EXPECT_FALSE(button(b)->isEnabled()) << "text mode";
}

TEST_F(TablePanelTest, DeviceReadInHexModeShowsEveryByteAndEnablesTheWrites) {
  hexMode();
  click("sbSostAD");
  auto* a0 = grid("sgAD0");
  // Device 0 was not set up: text mode shows "-" for it, hex mode the plain zero byte.
  EXPECT_EQ(a0->cell(0, 1), "00");
  EXPECT_EQ(a0->cell(0, 2), "00");
  EXPECT_EQ(a0->cell(0, 3), "00");
  EXPECT_EQ(a0->cell(3, 1), "41");
  EXPECT_EQ(a0->cell(3, 2), "01");
  EXPECT_EQ(a0->cell(2, 1), "20");
  EXPECT_EQ(grid("sgAD20")->cell(13, 1), "0D");
  EXPECT_EQ(grid("sgAD20")->cell(13, 2), "1F");
  for (const char* b : {"btWstsAD0", "btWstsAD20"}) EXPECT_TRUE(button(b)->isEnabled()) << b;
  // Switching the mode refills nothing: the next read uses the new mode.
  click("sbHexTxt");
  EXPECT_EQ(a0->cell(3, 2), "01");
  for (const char* b : {"btWstsAD0", "btWstsAD20"}) EXPECT_FALSE(button(b)->isEnabled()) << b;
}

TEST_F(TablePanelTest, AFailedDeviceReadStepLeavesTheLaterRows) {
  auto* a0 = grid("sgAD0");
  // Marks the rows with a text no read produces, so a row that was refilled can be told from one
  // left alone.
  for (int r = 1; r < 4; ++r) a0->setCell(1, r, "old");
  edit("edNaD1")->setText("old");
  hexMode();
  // The first read succeeds and the second fails. The types row is therefore new (device 1 has
  // type 3), while states, group numbers and line status keep what they held.
  failReplies(*sim, 2, kEveryReply);
  click("sbSostAD");
  EXPECT_EQ(requests().size(), 2u);
  EXPECT_EQ(a0->cell(1, 2), "03");
  EXPECT_EQ(a0->cell(1, 1), "old");
  EXPECT_EQ(a0->cell(1, 3), "old");
  EXPECT_EQ(edit("edNaD1")->text(), "old");
  EXPECT_FALSE(button("btWstsAD0")->isEnabled()) << "the read did not get as far";
  EXPECT_EQ(form->state().deviceStates[3], 0) << "the state image keeps its last read";
}

// A bank write sends the type and group rows whole; after a read that ended
// between them they come from two reads, and nothing may go. A read that
// failed at once changed nothing: the rows are still one read's.
TEST_F(TablePanelTest, AReadThatEndsBetweenTheTypesAndTheGroupNumbersLeavesTheBankWritesOff) {
  hexMode();
  auto* a0 = grid("sgAD0");
  const struct {
    int failingRequest;
    const char* what;
    bool writable;
  } cases[] = {{3, "group numbers", false}, {2, "states", false}, {1, "types", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A complete read at the start of each round brings the rows back in step and turns the write
    // buttons on again after the round before.
    click("sbSostAD");
    ASSERT_TRUE(button("btWstsAD0")->isEnabled());
    ASSERT_EQ(a0->cell(3, 3), "02");
    sim->configureDevice(3, 33, 0x07);  // the controller's table changes
    failReplies(*sim, c.failingRequest, kEveryReply);
    sim->clearLog();
    click("sbSostAD");
    ASSERT_EQ(requests().size(), size_t(c.failingRequest));
    // Type 33 is 0x21: it shows once the types read got through, and the old 01 stays when that
    // read itself failed.
    EXPECT_EQ(a0->cell(3, 2), c.writable ? "01" : "21");
    EXPECT_EQ(a0->cell(3, 3), "02") << "the group numbers of the read before";
    for (const char* b : {"btWstsAD0", "btWstsAD20"}) EXPECT_EQ(button(b)->isEnabled(), c.writable) << b;
    // The fault would outlast the click. With it gone, a write that did go out would succeed and
    // overwrite the 0x07 checked below.
    sim->setFaults({});
    if (!c.writable) {
      sim->clearLog();
      click("btWstsAD0");
      EXPECT_TRUE(requests().empty());
      EXPECT_EQ(eeprom(smap::eeNgrAd + 3, 1)[0], 0x07);
    }
    // Restores the SetUp entry, which the next round's first read expects.
    sim->configureDevice(3, 1, 0x02);
  }
}

TEST_F(TablePanelTest, BankWriteSendsTypesThenGroups) {
  hexMode();
  click("sbSostAD");
  grid("sgAD20")->editCell(3, 1, "21");
  // Row 2 is the group row here; the same row in sgAD0 holds the types, because of its header.
  grid("sgAD20")->editCell(3, 2, "0A");
  sim->clearLog();
  click("btWstsAD20");
  const auto reqs = requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].code, 5);
  // Two address bytes, low byte first, then the 32 cells of the bank.
  ASSERT_EQ(reqs[0].payload.size(), 34u);
  // The type table starts at 0x30 in EEPROM, so the second bank starts at 0x30 + 32 = 0x50. Column
  // 3 is then payload byte 2 + 3 and lands at table offset 35. Group numbers follow the same
  // pattern from 0x70 to 0x90.
  EXPECT_EQ(reqs[0].payload[0], 0x50);
  EXPECT_EQ(reqs[0].payload[1], 0x00);
  EXPECT_EQ(reqs[0].payload[2 + 3], 0x21);
  EXPECT_EQ(reqs[0].payload[2 + 13], 0x0D);
  EXPECT_EQ(reqs[1].payload[0], 0x90);
  EXPECT_EQ(reqs[1].payload[2 + 3], 0x0A);
  EXPECT_EQ(eeprom(smap::eeTipAd + 35, 1)[0], 0x21);
  EXPECT_EQ(eeprom(smap::eeNgrAd + 35, 1)[0], 0x0A);
  EXPECT_EQ(eeprom(smap::eeTipAd + 45, 1)[0], 13) << "the other cells write back what they hold";

  sim->clearLog();
  click("btWstsAD0");
  ASSERT_EQ(requests().size(), 2u);
  EXPECT_EQ(requests()[0].payload[0], 0x30);
  EXPECT_EQ(requests()[1].payload[0], 0x70);
}

TEST_F(TablePanelTest, BankWriteRefusesABadCellAndStopsAfterFailedTypes) {
  hexMode();
  click("sbSostAD");
  sim->clearLog();
  // A cell needs two hex digits. The bad one is in the group row, which is sent second, yet the
  // types do not go out either: both rows are checked before the first request.
  grid("sgAD0")->editCell(5, 3, "2");
  click("btWstsAD0");
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(status(), u("Ош: ячейка 5"));

  grid("sgAD0")->editCell(5, 3, "02");
  // Without further arguments the first reply fails. The bank write stops there, unlike the group
  // write, which carries on.
  failReplies(*sim);
  click("btWstsAD0");
  EXPECT_EQ(requests().size(), 1u) << "no group numbers after failed types";
}

TEST_F(TablePanelTest, WritesDoNothingInTextMode) {
  click("sbSostAD");
  click("sbSostGr");
  sim->clearLog();
  for (const char* b : {"btWstsAD0", "btWstsAD20", "btWstsGr"}) {
    // Text mode has switched these off. Forcing them on takes the click to the write handlers,
    // which must refuse by themselves.
    button(b)->setEnabled(true);
    click(b);
  }
  EXPECT_TRUE(requests().empty());
}

TEST_F(TablePanelTest, DeviceCount) {
  sim->write(Memory::Eeprom, smap::eeDeviceCount, {17});
  click("sbKolAD");
  EXPECT_EQ(requests().back().code, 4);
  EXPECT_EQ(requests().back().payload, (std::vector<uint8_t>{0x01, 0x00, 0x00}));
  EXPECT_EQ(edit("edKolAD")->text(), "17");
  // The count is one byte and the upper part is dropped: 300 - 256 = 44, which is 0x2C.
  edit("edKolAD")->setText("300");
  click("btWkolAD");
  EXPECT_EQ(requests().back().code, 5);
  EXPECT_EQ(requests().back().payload, (std::vector<uint8_t>{0x00, 0x00, 0x2C}));
  EXPECT_EQ(eeprom(smap::eeDeviceCount, 1)[0], 0x2C);
  sim->clearLog();
  // These are letters O, not zeros. Text that is no number brings up a message and sends nothing.
  edit("edKolAD")->setText("3OO");
  click("btWkolAD");
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(ui.messages.size(), 1);
}

// Three reads: types and states from RAM (code 2), delays from EEPROM (code 4), 32 bytes each. The
// grid has no header row, so states, types and delays are rows 0, 1 and 2. Delays show as hex
// digits in text mode as well.
TEST_F(TablePanelTest, GroupReadInTextMode) {
  click("sbSostGr");
  const auto reqs = requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].code, 2);
  EXPECT_EQ(reqs[0].payload, (std::vector<uint8_t>{0x20, 0xE0, 0x01}));
  EXPECT_EQ(reqs[1].code, 2);
  EXPECT_EQ(reqs[1].payload, (std::vector<uint8_t>{0x20, 0x40, 0x01}));
  EXPECT_EQ(reqs[2].code, 4);
  EXPECT_EQ(reqs[2].payload, (std::vector<uint8_t>{0x20, 0xD0, 0x00}));
  auto* g = grid("sgGr");
  const struct {
    int col;
    const char* state;
    const char* type;
    const char* delay;
  } cols[] = {{0, "-", "-", "-"}, {1, "Пж", "Ох", "10"}, {2, "8B", "Ох", "00"}, {3, "Тр", "0C", "33"},
              {4, "Вн", "Тп", "05"}};
  for (const auto& c : cols) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(g->cell(c.col, 0), u(c.state));
    EXPECT_EQ(g->cell(c.col, 1), u(c.type));
    EXPECT_EQ(g->cell(c.col, 2), u(c.delay));
  }
  EXPECT_EQ(form->state().groupTypes[4], 7);
  EXPECT_EQ(form->state().groupStates[4], 0xC3);
  EXPECT_EQ(g->drawnColour(4, 0), clRed);
  EXPECT_EQ(g->drawnColour(4, 1), clRed);
  EXPECT_EQ(g->drawnColour(1, 1), clYellow);
  EXPECT_EQ(g->drawnColour(3, 2), clAqua);
  EXPECT_EQ(g->drawnColour(1, 2), clWindow);
  EXPECT_FALSE(button("btWstsGr")->isEnabled());
}

// The group write sends the states, types and delays whole: after a read that
// ended before the delays they would be two reads' rows, and nothing may go.
TEST_F(TablePanelTest, AGroupReadThatEndsBeforeTheDelaysLeavesTheWriteOff) {
  hexMode();
  auto* g = grid("sgGr");
  const struct {
    int failingRequest;
    const char* what;
    bool writable;
  } cases[] = {{3, "delays", false}, {2, "states", false}, {1, "types", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    click("sbSostGr");
    ASSERT_TRUE(button("btWstsGr")->isEnabled());
    ASSERT_EQ(g->cell(3, 2), "33");
    // Only the controller's copy changes. The grid must go on showing 33, and a refused write must
    // leave this 0x44 in place.
    sim->write(Memory::Eeprom, smap::eeTdeGr + 3, {0x44});  // the controller's table changes
    failReplies(*sim, c.failingRequest, kEveryReply);
    sim->clearLog();
    click("sbSostGr");
    ASSERT_EQ(requests().size(), size_t(c.failingRequest));
    EXPECT_EQ(g->cell(3, 2), "33") << "the delays of the read before";
    EXPECT_EQ(button("btWstsGr")->isEnabled(), c.writable);
    sim->setFaults({});
    if (!c.writable) {
      sim->clearLog();
      click("btWstsGr");
      EXPECT_TRUE(requests().empty());
      EXPECT_EQ(eeprom(smap::eeTdeGr + 3, 1)[0], 0x44);
    }
    sim->write(Memory::Eeprom, smap::eeTdeGr + 3, {0x33});
  }
}

TEST_F(TablePanelTest, GroupWriteSendsAllThreeRowsWhateverTheResult) {
  hexMode();
  click("sbSostGr");
  EXPECT_TRUE(button("btWstsGr")->isEnabled());
  auto* g = grid("sgGr");
  EXPECT_EQ(g->cell(0, 1), "00");
  EXPECT_EQ(g->cell(1, 0), "82");
  EXPECT_EQ(g->cell(0, 2), "00");
  g->editCell(6, 1, "09");
  g->editCell(6, 2, "7F");
  sim->clearLog();
  failReplies(*sim);
  click("btWstsGr");
  const auto reqs = requests();
  ASSERT_EQ(reqs.size(), 3u);
  // Low address bytes in sending order: states, types, delays.
  const uint8_t heads[3] = {0x10, 0xB0, 0xD0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(reqs[i].code, 5);
    ASSERT_EQ(reqs[i].payload.size(), 34u);
    EXPECT_EQ(reqs[i].payload[0], heads[i]);
    EXPECT_EQ(reqs[i].payload[1], 0x00);
  }
  // The first reply failed, yet the types and delays that follow were still written.
  EXPECT_EQ(eeprom(smap::eeTipGr + 6, 1)[0], 0x09);
  EXPECT_EQ(eeprom(smap::eeTdeGr + 6, 1)[0], 0x7F);

  sim->clearLog();
  // An empty cell counts as bad. Column 7 is named in the status, and nothing is sent.
  g->editCell(7, 2, "");
  click("btWstsGr");
  EXPECT_TRUE(requests().empty()) << "the third row is checked before the first is sent";
  EXPECT_EQ(status(), u("Ош: ячейка 7"));
}

// The later rows still go out, but the engineer must not see the last
// block's success over a row that was not written.
TEST_F(TablePanelTest, GroupWriteWithAFailedRowKeepsTheFailureInView) {
  hexMode();
  click("sbSostGr");
  ASSERT_TRUE(button("btWstsGr")->isEnabled());
  sim->clearLog();
  failReplies(*sim);
  click("btWstsGr");
  EXPECT_EQ(requests().size(), 3u);
  EXPECT_EQ(status(), u("Ошибка KS"));

  // With every row written the last status stands as before.
  click("btWstsGr");
  EXPECT_EQ(status(), QString());
}

TEST_F(TablePanelTest, GroupCount) {
  edit("edKolGr")->setText("32");
  click("btWkolGr");
  // A write has no count byte: address 0x0001, then the value. The read further down puts its
  // count of 1 in front of the same address.
  EXPECT_EQ(requests().back().payload, (std::vector<uint8_t>{0x01, 0x00, 0x20}));
  EXPECT_EQ(eeprom(smap::eeGroupCount, 1)[0], 0x20);
  click("sbKolGr");
  EXPECT_EQ(requests().back().payload, (std::vector<uint8_t>{0x01, 0x01, 0x00}));
  EXPECT_EQ(edit("edKolGr")->text(), "32");
}

TEST_F(TablePanelTest, ArmAndDisarmTheGroupOfTheSpinner) {
  auto* spin = ctl<SpinButton>("snNgrp");
  EXPECT_EQ(edit("edNgr")->text(), "1");
  // The spinner starts at 1, so four steps up give 5, the group byte sent by both arm and disarm.
  for (int i = 0; i < 4; ++i) spin->upButton()->click();
  EXPECT_EQ(form->groupTablePanel().edNgrText(), "5");
  click("sbSetGr");
  EXPECT_EQ(requests().back().code, 24);
  EXPECT_EQ(requests().back().payload, std::vector<uint8_t>{0x05});

  // Turns on the extra number: its hex pairs, in either letter case, follow the group byte. The
  // second click on this button turns it off again, and the payload is the group alone.
  click("sbAddNtm");
  edit("edNtm")->setText("12 34 ab CD");
  click("sbClrGr");
  EXPECT_EQ(requests().back().code, 25);
  EXPECT_EQ(requests().back().payload, (std::vector<uint8_t>{0x05, 0x12, 0x34, 0xAB, 0xCD}));

  click("sbAddNtm");
  // From 5, five steps down reach 0 and the sixth wraps to 64 (0x40). One step up from 64 wraps
  // back to 0.
  for (int i = 0; i < 6; ++i) spin->downButton()->click();
  EXPECT_EQ(edit("edNgr")->text(), "64");
  click("sbSetGr");
  EXPECT_EQ(requests().back().payload, std::vector<uint8_t>{0x40});
  spin->upButton()->click();
  EXPECT_EQ(edit("edNgr")->text(), "0");
}

TEST_F(TablePanelTest, SwitchingToTextDisablesEveryStateWrite) {
  hexMode();
  click("sbSostAD");
  click("sbSostGr");
  for (const char* b : {"btWstsAD0", "btWstsAD20", "btWstsGr"}) ASSERT_TRUE(button(b)->isEnabled()) << b;
  // Leaving hex mode must switch the buttons off even though the rows were read completely; the
  // second click shows that returning to hex does not bring them back.
  click("sbHexTxt");
  for (const char* b : {"btWstsAD0", "btWstsAD20", "btWstsGr"}) EXPECT_FALSE(button(b)->isEnabled()) << b;
  click("sbHexTxt");
  for (const char* b : {"btWstsAD0", "btWstsAD20", "btWstsGr"})
    EXPECT_FALSE(button(b)->isEnabled()) << "hex enables nothing until a read";
}

}  // namespace
}  // namespace fc::test
