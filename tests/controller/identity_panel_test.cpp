// Identity read and write, and the address search, against the simulator.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTimer>

#include "common/form_fixture.h"
#include "common/serial_face_fixture.h"
#include "controller/identity_panel.h"
#include "sim/serial_face.h"
#include "window/string_grid.h"

namespace fc::test {

class IdentityTest : public FormFixture {
 protected:
  StringGrid* grid() { return ctl<StringGrid>("sgDataAVSId"); }
  MaskEdit* address() { return ctl<MaskEdit>("meAdrK"); }
  IdentityPanel& panel() { return form->identityPanel(); }
  size_t requestCount() { return sim->requests().size(); }
  void setCells(const QString& a, const QString& s) {
    grid()->setCell(0, 0, a);
    grid()->setCell(2, 0, s);
  }
};

TEST_F(IdentityTest, ReadShowsTheBlockAndSetsTheEventMemoryTop) {
  connectTcp();
  sim->write(sim::Memory::Eeprom, 0xFB, {0x12, 0x34});
  sim->write(sim::Memory::Eeprom, 0xFE, {0x21});
  sim->write(sim::Memory::Eeprom, 0xFF, {0x04});
  form->state().eventMemoryTop = 0;
  click("sbAVS");
  EXPECT_EQ(grid()->rowTexts(0), (QStringList{"03", "21", "04", "1234"}));
  EXPECT_EQ(form->state().eventMemoryTop, 0x80000);
  EXPECT_EQ(status(), QString());
}

TEST_F(IdentityTest, FailedReadEmptiesTheGrid) {
  connectTcp();
  click("sbAVS");
  ASSERT_EQ(grid()->cell(0, 0), "03");
  const int32_t top = form->state().eventMemoryTop;
  address()->setMaskText("04");  // nobody answers there
  click("sbAVS");
  EXPECT_EQ(grid()->rowTexts(0), (QStringList{"", "", "", ""}));
  EXPECT_EQ(form->state().eventMemoryTop, top);
  EXPECT_EQ(status(), QString::fromUtf8("Нет ответа tcp"));
}

TEST_F(IdentityTest, WriteSetsCountThenAddressAndFollowsTheController) {
  connectTcp();
  setCells("05", "04");
  sim->clearLog();
  panel().sgDataAVSIdDblClick();
  const auto log = sim->requests();
  ASSERT_EQ(log.size(), 2u);
  // address, L, command, payload..., checksum
  EXPECT_EQ(std::vector<uint8_t>(log[0].begin() + 2, log[0].end() - 1),
            (std::vector<uint8_t>{5, 0xFF, 0x00, 0x04}));
  EXPECT_EQ(std::vector<uint8_t>(log[1].begin() + 2, log[1].end() - 1),
            (std::vector<uint8_t>{5, 0xFD, 0x00, 0x05}));
  EXPECT_EQ(log[1][0], 0x03);  // still sent to the old address
  EXPECT_EQ(sim->busAddress(), 0x05);
  EXPECT_EQ(sim->flashChips(), 4);
  EXPECT_EQ(address()->maskText(), "05");
  // The next exchange reaches the controller at its new address.
  click("sbAVS");
  EXPECT_EQ(grid()->cell(0, 0), "05");
  EXPECT_EQ(grid()->cell(2, 0), "04");
}

// Read from one controller, the cells are not written into another: moving
// the address (typed, the arrows, the search) empties them, so the double
// click refuses as with nothing read. The write's own move keeps them.
TEST_F(IdentityTest, CellsOfOneControllerAreNotWrittenIntoAnother) {
  connectTcp();
  click("sbAVS");
  ASSERT_EQ(grid()->cell(0, 0), "03");
  ASSERT_FALSE(grid()->cell(2, 0).isEmpty());
  const std::vector<std::function<void()>> moves = {
      [this] { address()->setMaskText("05"); },
      [this] { ctl<SpinButton>("spAddrK")->upButton()->click(); },
      [this] { address()->setMaskText("0 "); },
  };
  for (size_t i = 0; i < moves.size(); ++i) {
    address()->setMaskText("03");
    click("sbAVS");
    ASSERT_EQ(grid()->cell(0, 0), "03") << i;
    moves[i]();
    for (int c = 0; c < 4; ++c) EXPECT_EQ(grid()->cell(c, 0), "") << "move " << i << " cell " << c;
    sim->clearLog();
    panel().sgDataAVSIdDblClick();
    EXPECT_EQ(requestCount(), 0u) << i;
    EXPECT_EQ(status(), QString::fromUtf8("Ош: A <2 симв")) << i;
  }

  address()->setMaskText("03");
  click("sbAVS");
  grid()->setCell(0, 0, "06");
  panel().sgDataAVSIdDblClick();
  EXPECT_EQ(sim->busAddress(), 0x06);
  EXPECT_EQ(address()->maskText(), "06");
  EXPECT_EQ(grid()->cell(0, 0), "06");
  EXPECT_FALSE(grid()->cell(2, 0).isEmpty());
}

TEST_F(IdentityTest, FailedAddressWriteKeepsTheAddress) {
  connectTcp();
  setCells("05", "08");
  sim->setFaults({.noReply = true, .count = 2});
  panel().sgDataAVSIdDblClick();
  EXPECT_EQ(address()->maskText(), "03");
}

// The address still goes when the chip count got no answer, but its success
// must not cover the count's failure: the identity is only half written.
TEST_F(IdentityTest, FailedCountWriteStaysInViewAfterTheAddressWrite) {
  connectTcp();
  setCells("05", "04");
  sim->setFaults({.noReply = true, .count = 1});
  panel().sgDataAVSIdDblClick();
  EXPECT_EQ(address()->maskText(), "05");  // the address write landed
  EXPECT_EQ(status(), QString::fromUtf8("Нет ответа tcp"));
}

TEST_F(IdentityTest, RefusedWritesSendNothing) {
  connectTcp();
  struct Case {
    const char* a;
    const char* s;
    const char* text;
  };
  for (const Case& c : {Case{"", "08", "Ош: A <2 симв"}, Case{"055", "08", "Ош: A >2 симв"},
                        Case{"05", "1", "Ош: s <2 симв"}, Case{"05", "008", "Ош: s >2 симв"},
                        Case{"05", "00", "Ош: s=0"}}) {
    setCells(QString::fromUtf8(c.a), QString::fromUtf8(c.s));
    sim->clearLog();
    panel().sgDataAVSIdDblClick();
    EXPECT_EQ(status(), QString::fromUtf8(c.text)) << c.a << " " << c.s;
    EXPECT_EQ(requestCount(), 0u) << c.a << " " << c.s;
  }
  EXPECT_EQ(sim->busAddress(), 0x03);
}

// A non-hex text pasted into the address cell must not reach the controller
// as its new bus address.
TEST_F(IdentityTest, PastedNonHexAddressIsNotWritten) {
  connectTcp();
  QGuiApplication::clipboard()->setText(QString::fromUtf8("0Ч"));
  StringGrid* g = grid();
  g->setCurrentCell(0, 0);
  g->openEditor(0, 0);
  auto* ed = g->findChild<MaskEdit*>();
  ASSERT_TRUE(ed);
  QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(ed, Qt::Key_Insert, Qt::ShiftModifier);
  g->commitEditor();
  // The paste is read as if typed: what is not a hex digit stays out.
  ASSERT_EQ(g->cell(0, 0).trimmed(), "0");
  g->setCell(2, 0, "08");
  sim->clearLog();
  panel().sgDataAVSIdDblClick();
  EXPECT_EQ(status(), QString::fromUtf8("Ош: A <2 симв"));
  EXPECT_EQ(requestCount(), 0u);
  EXPECT_EQ(sim->busAddress(), 0x03);
  EXPECT_EQ(address()->maskText(), "03");
}

TEST_F(IdentityTest, OnlyAddressAndCountCellsTakeHexDigits) {
  StringGrid* g = grid();
  EXPECT_EQ(g->filterKey(0, 0, 'a'), QChar('A'));
  EXPECT_EQ(g->filterKey(2, 0, '5'), QChar('5'));
  EXPECT_FALSE(g->filterKey(0, 0, 'g').has_value());
  EXPECT_FALSE(g->filterKey(1, 0, '5').has_value());
  EXPECT_FALSE(g->filterKey(3, 0, 'A').has_value());
}

TEST_F(IdentityTest, SearchWithTheLinkClosedLeavesTheFlag) {
  click("sbFindK");
  EXPECT_EQ(status(), QString::fromUtf8("Порт закрыт"));
  EXPECT_FALSE(panel().searching());
}

TEST_F(IdentityTest, SearchFindsTheControllerAboveTheStart) {
  sim->setBusAddress(0x10);
  connectTcp();
  address()->setMaskText("0E");
  sim->clearLog();
  click("sbFindK");
  EXPECT_EQ(status(), QString::fromUtf8("O.Key, АдрК=10"));
  EXPECT_EQ(address()->maskText(), "10");
  EXPECT_FALSE(panel().searching());
  const auto log = sim->requests();
  ASSERT_EQ(log.size(), 3u);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i][0], 0x0E + i);
    EXPECT_EQ(log[i][2], 1);  // the status command, no payload
    EXPECT_EQ(log[i][1], 2);
  }
}

TEST_F(IdentityTest, SearchWithNobodyOnTheBusEndsNotFound) {
  sim->setBusAddress(0x10);
  connectTcp();
  address()->setMaskText("FD");
  sim->clearLog();
  click("sbFindK");
  EXPECT_EQ(status(), QString::fromUtf8("Не найден"));
  EXPECT_EQ(address()->maskText(), "FF");
  EXPECT_EQ(sim->requests().size(), 3u);
  EXPECT_FALSE(panel().searching());
}

TEST_F(IdentityTest, SearchFromFFStartsAtZero) {
  sim->setBusAddress(0x00);
  connectTcp();
  address()->setMaskText("FF");
  click("sbFindK");
  EXPECT_EQ(status(), QString::fromUtf8("O.Key, АдрК=00"));
  EXPECT_EQ(address()->maskText(), "00");
}

TEST_F(IdentityTest, SecondClickStopsTheSearch) {
  sim->setBusAddress(0x10);
  connectTcp();
  address()->setMaskText("04");
  sim->clearLog();
  // Runs at the first window pause after the first try.
  QTimer::singleShot(0, form.get(), [this] { click("sbFindK"); });
  click("sbFindK");
  EXPECT_EQ(status(), QString::fromUtf8("Не найден"));
  EXPECT_EQ(sim->requests().size(), 1u);
  EXPECT_EQ(address()->maskText(), "04");
  EXPECT_FALSE(panel().searching());
}

TEST_F(IdentityTest, HandlerRunBetweenTriesDoesNotChangeTheSearchCommand) {
  sim->setBusAddress(0x06);
  connectTcp();
  address()->setMaskText("04");
  sim->clearLog();
  QTimer::singleShot(0, form.get(), [this] { click("sbAVS"); });
  click("sbFindK");
  EXPECT_EQ(status(), QString::fromUtf8("O.Key, АдрК=06"));
  const auto log = sim->requests();
  ASSERT_EQ(log.size(), 4u);  // 04, the identity read to 04, 05, 06
  EXPECT_EQ(log[1][2], 4);
  EXPECT_EQ(log[2][2], 1);
  EXPECT_EQ(log[3][2], 1);
  EXPECT_EQ(log[3][0], 0x06);
}

// Over the serial line a missed try costs only the 20 ms status time-out.
class IdentitySerialTest : public OverSerialFace<IdentityTest> {};

TEST_F(IdentitySerialTest, SearchFindsTheControllerFromTheDefaultAddress) {
  sim->setBusAddress(0x21);
  address()->setMaskText("03");
  click("sbFindK");
  EXPECT_EQ(status(), QString::fromUtf8("O.Key, АдрК=21"));
  EXPECT_EQ(address()->maskText(), "21");
}

TEST_F(IdentitySerialTest, IdentityWriteFollowsTheController) {
  sim->setBusAddress(0x10);
  setCells("2A", "08");
  panel().sgDataAVSIdDblClick();
  EXPECT_EQ(status(), "O.Key");
  EXPECT_EQ(address()->maskText(), "2A");
  click("sbAVS");
  EXPECT_EQ(grid()->cell(0, 0), "2A");
}

}  // namespace fc::test

namespace fc::test {

// The write is the left button's double click; the right or the middle
// button double clicked over the cells sends nothing.
TEST_F(IdentityTest, OnlyALeftDoubleClickWrites) {
  connectTcp();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  setCells("05", "04");
  sim->clearLog();
  const QPoint at = grid()->cellRect(2, 0).center();
  QTest::mouseDClick(grid()->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseDClick(grid()->viewport(), Qt::MiddleButton, Qt::NoModifier, at);
  EXPECT_EQ(requestCount(), 0u);
  EXPECT_EQ(sim->busAddress(), 0x03);
  QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(requestCount(), 2u);
  EXPECT_EQ(sim->busAddress(), 0x05);
}

}  // namespace fc::test
