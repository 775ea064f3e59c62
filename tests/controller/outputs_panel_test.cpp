// Outputs, boot loader, external state, battery and options against the simulator.
#include <QLocale>

#include "common/form_fixture.h"
#include "controller/outputs.h"
#include "controller/outputs_panel.h"
#include "sim/memory_map.h"

namespace fc::test {

class OutputsTest : public FormFixture {
 protected:
  // The base set-up has to come first; the link is then opened so that clicks in the tests reach
  // the simulator.
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
  }
  OutputsPanel& panel() { return form->outputsPanel(); }
  // Command and payload of the last request the simulator saw.
  std::vector<uint8_t> lastCommandAndPayload() {
    // An empty log gives an empty vector, which fails a comparison instead of reading back() of
    // nothing. Otherwise the two leading bytes and the last one are cut off: for btFire at address
    // 03 the request starts 03 3 26 03, and {26, 3} is left.
    const auto log = sim->requests();
    if (log.empty()) return {};
    return {log.back().begin() + 2, log.back().end() - 1};
  }
};

TEST_F(OutputsTest, EveryOutputButtonSendsItsSelector) {
  // Names and selectors both come from the panel's own table, so this checks the wiring; the
  // selector values themselves are pinned in outputs_test.cpp.
  for (const auto& b : outputButtons()) {
    click(b.name);
    EXPECT_EQ(lastCommandAndPayload(), (std::vector<uint8_t>{26, b.selector})) << b.name;
  }
}

TEST_F(OutputsTest, AlarmOutputsAndRelaysFollowTheButtons) {
  click("btFire");
  EXPECT_EQ(sim->alarmOutput(), 3);
  click("btSkr");
  EXPECT_EQ(sim->alarmOutput(), 1);
  click("btAlarm");
  EXPECT_EQ(sim->alarmOutput(), 2);
  // Off comes last, after a non-zero state, so the 0 must come from this click.
  click("btOffA");
  EXPECT_EQ(sim->alarmOutput(), 0);
  struct Relay {
    int relay;
    const char* on;
    const char* off;
  };
  // Each relay is switched on before it is switched off, so the false reading shows a change and
  // not the starting state.
  for (const Relay& r : {Relay{3, "btOnR3", "bnOfR3"}, Relay{4, "btOnR4", "btOfR4"},
                         Relay{5, "btOnR5", "btOfR5"}, Relay{6, "btOnR6", "btOfR6"}}) {
    click(r.on);
    EXPECT_TRUE(sim->relayOutput(r.relay)) << r.on;
    click(r.off);
    EXPECT_FALSE(sim->relayOutput(r.relay)) << r.off;
  }
  EXPECT_EQ(status(), QString());
}

TEST_F(OutputsTest, BootInCarriesTheGuardFromTheSettingsAndBootOutLeaves) {
  click("Button2");
  // The guard travels low byte first: 0x55AA goes out as AA 55.
  EXPECT_EQ(lastCommandAndPayload(), (std::vector<uint8_t>{162, 0xAA, 0x55}));
  EXPECT_TRUE(sim->bootMode());
  // Leaving is tried from inside boot mode, and its command 163 carries no payload.
  click("Button3");
  EXPECT_EQ(lastCommandAndPayload(), (std::vector<uint8_t>{163}));
  EXPECT_FALSE(sim->bootMode());
}

TEST_F(OutputsTest, ExternalStateSpellsOutBothBytes) {
  // The first byte holds the inputs and the second the outputs. 0xA6 is 1010 0110: its high bits
  // give "Z z Z z", bits 3 and 2 (01) give "U+A-", bit 1 gives "D" and bit 0 gives "x".
  sim->write(sim::Memory::Ram, sim::map::ramExternal, {0xA6, 0x35});
  panel().sbSerrClick();
  EXPECT_EQ(edit("edSext")->text(), "Z z Z z U+A- D x");
  EXPECT_EQ(edit("edSta_r")->text(), QString::fromUtf8("r r R R - Т в c"));
}

TEST_F(OutputsTest, FailedExternalReadKeepsTheTexts) {
  const QString before = edit("edSext")->text();
  EXPECT_EQ(before, " - - - -     - - - -");
  // The reply arrives but its checksum is wrong, so both edits must keep their placeholder texts.
  sim->setFaults({.badChecksum = true, .count = 1});
  click("sbSerr");
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS"));
  EXPECT_EQ(edit("edSext")->text(), before);
  EXPECT_EQ(edit("edSta_r")->text(), " - - - -     - - - - ");
}

TEST_F(OutputsTest, BatteryInVoltsWithTheLocaleSeparator) {
  sim->write(sim::Memory::Ram, sim::map::ramBattery, {160});
  click("sbUakk");
  // 160 / 17 is 9.41, shown as 9.4. The separator is taken from the current locale, so the test
  // also holds where that is a comma.
  EXPECT_EQ(edit("edUakk")->text(), "9" + QLocale().decimalPoint() + "4");
}

TEST_F(OutputsTest, OptionsReadFillsTheOptionAndTheLineStatus) {
  sim->write(sim::Memory::Eeprom, sim::map::eeOptions, {0x3C});
  // The four bytes fill NaD1, NaS1, NaD2 and NaS2 in that order; 0x40 reads "ok" and the rest are
  // decimal, while the option byte stays in hex.
  sim->write(sim::Memory::Ram, sim::map::ramLineStatus, {0x40, 0x00, 0x0C, 0x40});
  click("sbRopt");
  EXPECT_EQ(ctl<MaskEdit>("meOpt")->maskText(), "3C");
  EXPECT_EQ(edit("edNaD1")->text(), "ok");
  EXPECT_EQ(edit("edNaS1")->text(), "0");
  EXPECT_EQ(edit("edNaD2")->text(), "12");
  EXPECT_EQ(edit("edNaS2")->text(), "ok");
}

TEST_F(OutputsTest, FailedOptionReadStillReadsTheLineStatus) {
  sim->write(sim::Memory::Ram, sim::map::ramLineStatus, {0x01, 0x02, 0x03, 0x04});
  ctl<MaskEdit>("meOpt")->setMaskText("77");
  // One click makes two reads, the option byte first. The single fault is used up by that one, so
  // the line status read gets its answer.
  sim->setFaults({.noReply = true, .count = 1});
  click("sbRopt");
  EXPECT_EQ(ctl<MaskEdit>("meOpt")->maskText(), "77");
  EXPECT_EQ(edit("edNaD1")->text(), "1");
  EXPECT_EQ(edit("edNaS2")->text(), "4");
  // The old option byte stays beside the failure, not beside the line
  // status read's success: "w" would write it back as if it had been read.
  EXPECT_EQ(status(), QString::fromUtf8("Нет ответа tcp"));
}

TEST_F(OutputsTest, OptionsWriteLandsInTheEeprom) {
  ctl<MaskEdit>("meOpt")->setMaskText("5A");
  click("btWopt");
  EXPECT_EQ(sim->read(sim::Memory::Eeprom, sim::map::eeOptions, 1), std::vector<uint8_t>{0x5A});
}

TEST_F(OutputsTest, HalfTypedOptionIsNotWritten) {
  // The known 0x11 lets the last check show that the stored byte was left alone.
  sim->write(sim::Memory::Eeprom, sim::map::eeOptions, {0x11});
  ctl<MaskEdit>("meOpt")->setMaskText("5");
  // Requests logged before the click are dropped, so an empty log afterwards means the click
  // itself sent nothing.
  sim->clearLog();
  click("btWopt");
  EXPECT_EQ(status(), QString::fromUtf8("Ош: Опц <2 симв"));
  EXPECT_TRUE(sim->requests().empty());
  EXPECT_EQ(sim->read(sim::Memory::Eeprom, sim::map::eeOptions, 1), std::vector<uint8_t>{0x11});
}

}  // namespace fc::test
