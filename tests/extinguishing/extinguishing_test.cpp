// Extinguishing requests, and the panel against the simulated controller
// with a group text and a key toggle of the test's own.
#include "common/form_fixture.h"
#include "extinguishing/extinguishing.h"
#include "extinguishing/extinguishing_panel.h"
#include "sim/memory_map.h"

namespace fc::test {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Extinguishing, Requests) {
  struct Case {
    Request got;
    Request want;
  };
  const Case cases[] = {
      {extinguishingCommand(27, 3, "12345678"), {27, "03"}},
      {extinguishingCommand(28, 3, "12 34 56 78"), {28, "0312 34 56 78"}},  // blanks go in the transaction
      {extinguishingCommand(29, 3, ""), {29, "03"}},
      {extinguishingCommand(31, 3, "12345678"), {31, "03"}},
      {extinguishingCommand(27, 300, ""), {27, "2C"}},
      {routeTimeRead(3), {4, "01E302"}},
      {routeTimeRead(64), {4, "012003"}},
      {routeTimeWrite(3, 300), {5, "E3022C"}},
      // Any int a decimal edit holds: the address is taken modulo 2^16, with
      // no overflow on the way.
      {routeTimeRead(2147483647), {4, "01DF02"}},
      {routeTimeWrite(2147483647, 1), {5, "DF0201"}},
      {routeTimeRead(-1), {4, "01DF02"}},
      {lineNumberRead(), {4, "010700"}},
      {lineNumberWrite(-1), {5, "0700FF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.want.payload;
}

class ExtinguishingTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
    sim->clearLog();
    host = std::make_unique<QWidget>();
    ctx = std::make_unique<PanelContext>(PanelContext{host.get(), form->state(), form->link(),
                                                      form->transaction(), settings, ui, fixedNow});
    panel = new ExtinguishingPanel(*ctx, [this] { return group; }, [this] { return suffix; });
  }
  void TearDown() override {
    host.reset();
    FormFixture::TearDown();
  }
  QLineEdit* hostEdit(const char* name) { return host->findChild<QLineEdit*>(name); }
  std::vector<Bytes> sent() {
    std::vector<Bytes> out;
    for (const auto& f : sim->requests()) out.emplace_back(f.begin() + 2, f.end() - 1);
    return out;
  }

  Settings settings;
  std::unique_ptr<QWidget> host;
  std::unique_ptr<PanelContext> ctx;
  ExtinguishingPanel* panel = nullptr;
  std::string group = "3";
  std::string suffix;
};

TEST_F(ExtinguishingTest, KeyNumberGoesWithTheModeCommandsOnly) {
  suffix = "12 34 56 78";
  panel->sbGoAptClick();
  panel->sbAptClick();
  panel->sbHptClick();
  panel->sbOnPPClick();
  suffix.clear();
  panel->sbAptClick();
  EXPECT_EQ(sent(), (std::vector<Bytes>{{27, 3}, {28, 3, 0x12, 0x34, 0x56, 0x78}, {29, 3, 0x12, 0x34, 0x56, 0x78},
                                        {31, 3}, {28, 3}}));
}

TEST_F(ExtinguishingTest, GroupIsReadAtTheMomentOfTheAction) {
  sim->write(sim::Memory::Eeprom, sim::map::eeRouteTime + 3, {45});
  panel->sbTmarshClick();
  EXPECT_EQ(hostEdit("edTmarsh")->text(), "45");
  group = "5";
  hostEdit("edTmarsh")->setText("300");
  panel->edTmarshDblClick();
  EXPECT_EQ(sim->read(sim::Memory::Eeprom, sim::map::eeRouteTime + 5, 1), (Bytes{0x2C}));
  EXPECT_EQ(sim->read(sim::Memory::Eeprom, sim::map::eeRouteTime + 3, 1), (Bytes{45}));
}

TEST_F(ExtinguishingTest, LineNumberReadAndWritten) {
  sim->write(sim::Memory::Eeprom, sim::map::eeLineNumber, {7});
  panel->sbRdNmagisClick();
  EXPECT_EQ(hostEdit("edNmagis")->text(), "7");
  hostEdit("edNmagis")->setText(" 12 ");
  panel->edNmagisDblClick();
  EXPECT_EQ(sim->read(sim::Memory::Eeprom, sim::map::eeLineNumber, 1), (Bytes{12}));
}

TEST_F(ExtinguishingTest, NotADecimalNumberSendsNothing) {
  hostEdit("edTmarsh")->setText("1O");  // letter O
  panel->edTmarshDblClick();
  hostEdit("edNmagis")->setText("");
  panel->edNmagisDblClick();
  group = "x3";
  panel->sbGoAptClick();
  panel->sbTmarshClick();
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(ui.messages.size(), 4);
}

TEST_F(ExtinguishingTest, FailedReadLeavesTheEditAlone) {
  hostEdit("edTmarsh")->setText("9");
  sim->setFaults({.badChecksum = true, .count = 1});
  panel->sbTmarshClick();
  EXPECT_EQ(hostEdit("edTmarsh")->text(), "9");
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

using ExtinguishingOnForm = FormFixture;

TEST_F(ExtinguishingOnForm, GroupFromEdNgrAndKeyFromTheToggle) {
  connectTcp();
  sim->clearLog();
  edit("edNgr")->setText("3");
  edit("edNtm")->setText("12 34 56 78");
  click("sbApt");
  click("sbAddNtm");
  click("sbApt");
  click("sbHpt");
  click("sbGoApt");
  click("sbOnPP");
  std::vector<Bytes> sent;
  for (const auto& f : sim->requests()) sent.emplace_back(f.begin() + 2, f.end() - 1);
  EXPECT_EQ(sent, (std::vector<Bytes>{{28, 3}, {28, 3, 0x12, 0x34, 0x56, 0x78}, {29, 3, 0x12, 0x34, 0x56, 0x78},
                                      {27, 3}, {31, 3}}));
}

// The two settings as the window sends them: the route time of the group in
// edNgr at the moment of the action, the line number on its own.
TEST_F(ExtinguishingOnForm, SettingsGoToTheirEepromBytes) {
  connectTcp();
  struct Case {
    const char* group;
    const char* control;
    const char* edit;  // typed before, when not null
    const char* typed;
    Bytes want;        // code, then payload
  };
  const Case cases[] = {
      {"3", "sbTmarsh", nullptr, nullptr, {4, 0x01, 0xE3, 0x02}},
      {"3", "edTmarsh", "edTmarsh", "300", {5, 0xE3, 0x02, 0x2C}},
      {"31", "edTmarsh", "edTmarsh", "5", {5, 0xFF, 0x02, 0x05}},
      {"64", "sbTmarsh", nullptr, nullptr, {4, 0x01, 0x20, 0x03}},
      {"0", "sbRdNmagis", nullptr, nullptr, {4, 0x01, 0x07, 0x00}},
      {"0", "edNmagis", "edNmagis", "256", {5, 0x07, 0x00, 0x00}},
      {"0", "edNmagis", "edNmagis", "-1", {5, 0x07, 0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    edit("edNgr")->setText(c.group);
    if (c.edit) edit(c.edit)->setText(c.typed);
    sim->clearLog();
    if (c.edit) QTest::mouseDClick(edit(c.control), Qt::LeftButton);
    else click(c.control);
    std::vector<Bytes> sent;
    for (const auto& f : sim->requests()) sent.emplace_back(f.begin() + 2, f.end() - 1);
    EXPECT_EQ(sent, std::vector<Bytes>{c.want}) << c.control << " " << c.group << " " << (c.typed ? c.typed : "");
  }
}

}  // namespace
}  // namespace fc::test
