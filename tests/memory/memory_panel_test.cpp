// The four memory rows against the simulator: reads, writes, the split flash
// write, refusals, spinners and the change handlers.
#include <QTest>
#include <QToolButton>

#include "common/form_fixture.h"
#include "common/sim_link.h"
#include "memory/memory_panel.h"
#include "window/string_grid.h"

namespace fc::test {

class MemoryTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
  }
  MemoryPanel& panel() { return form->memoryPanel(); }
  MaskEdit* me(const char* name) { return ctl<MaskEdit>(name); }
  StringGrid* grid(const char* name) { return ctl<StringGrid>(name); }
  void fillGrid(const char* name, int first) {
    for (int k = 0; k < 16; ++k)
      grid(name)->setCell(k, 0, QString::asprintf("%02X", (first + k) & 0xFF));
  }
  void spin(const char* spinner, const char* half) {
    ctl<QWidget>(spinner)->findChild<QToolButton*>(half)->click();
  }
  static std::vector<uint8_t> seq(int first, int n) {
    std::vector<uint8_t> v;
    for (int k = 0; k < n; ++k) v.push_back(uint8_t(first + k));
    return v;
  }
};

struct RowCase {
  const char* read;
  const char* write;
  const char* count;
  const char* address;
  const char* addressText;
  const char* grid;
  sim::Memory memory;
  uint32_t at;
};

const RowCase kRows[] = {
    {"sbR24a", "btW24a", "meLen24a", "meAddr24a", "012340", "sgData24a", sim::Memory::Flash, 0x012340},
    {"sbRds", "btWds", "meLenDs", "meAdrDs", "20", "sgDataDs", sim::Memory::Clock, 0x20},
    {"sbREE", "btWEE", "meLenEE", "meAddrEE", "3E0", "sgDataEe", sim::Memory::Eeprom, 0x3E0},
    {"sbRRG", "btWreg", "meLenRAM", "meAddrRAM", "300", "sgDataRg", sim::Memory::Ram, 0x300},
};

TEST_F(MemoryTest, EachRowReadsWhatTheMemoryHolds) {
  for (const RowCase& r : kRows) {
    sim->write(r.memory, r.at, seq(0x61, 16));
    me(r.address)->setMaskText(r.addressText);
    me(r.count)->setMaskText("10");
    click(r.read);
    EXPECT_EQ(grid(r.grid)->cell(0, 0), "61") << r.read;
    EXPECT_EQ(grid(r.grid)->cell(15, 0), "70") << r.read;
    // A shorter read blanks the cells behind it.
    me(r.count)->setMaskText("05");
    click(r.read);
    EXPECT_EQ(grid(r.grid)->cell(4, 0), "65") << r.read;
    EXPECT_EQ(grid(r.grid)->cell(5, 0), "  ") << r.read;
    EXPECT_EQ(grid(r.grid)->cell(15, 0), "  ") << r.read;
  }
}

TEST_F(MemoryTest, EachRowWritesTheCountedCells) {
  for (const RowCase& r : kRows) {
    sim->write(r.memory, r.at, std::vector<uint8_t>(16, 0x00));
    me(r.address)->setMaskText(r.addressText);
    me(r.count)->setMaskText("0C");
    fillGrid(r.grid, 0xB0);
    click(r.write);
    auto expected = seq(0xB0, 12);
    expected.resize(16, 0x00);  // the four cells behind the count are not written
    EXPECT_EQ(sim->read(r.memory, r.at, 16), expected) << r.write;
  }
}

// Code, count and address as they go out, low address byte first; the
// 0xFF among the data crosses the gateway doubled and arrives once.
TEST_F(MemoryTest, EachRowSendsItsCodesAndItsAddressLowByteFirst) {
  struct Case {
    const RowCase& row;
    const char* addressText;
    SeenRequest write;
    SeenRequest read;
  };
  const Case cases[] = {
      {kRows[0], "012345", {7, {0x45, 0x23, 0x01, 0xA1, 0xFF, 0x03}}, {6, {0x03, 0x45, 0x23, 0x01}}},
      {kRows[1], "20", {9, {0x20, 0xA1, 0xFF, 0x03}}, {8, {0x03, 0x20}}},
      {kRows[2], "1A0", {5, {0xA0, 0x01, 0xA1, 0xFF, 0x03}}, {4, {0x03, 0xA0, 0x01}}},
      {kRows[3], "078", {3, {0x78, 0x00, 0xA1, 0xFF, 0x03}}, {2, {0x03, 0x78, 0x00}}},
  };
  for (const Case& c : cases) {
    me(c.row.address)->setMaskText(c.addressText);
    me(c.row.count)->setMaskText("03");
    grid(c.row.grid)->setCell(0, 0, "A1");
    grid(c.row.grid)->setCell(1, 0, "FF");
    grid(c.row.grid)->setCell(2, 0, "03");
    grid(c.row.grid)->setCell(3, 0, "77");  // behind the count
    sim->clearLog();
    click(c.row.write);
    click(c.row.read);
    EXPECT_EQ(seenRequests(*sim), (std::vector<SeenRequest>{c.write, c.read})) << c.row.write;
    EXPECT_EQ(grid(c.row.grid)->rowTexts(0).mid(0, 4), (QStringList{"A1", "FF", "03", "  "})) << c.row.read;
  }
}

TEST_F(MemoryTest, DefaultClockReadSendsNineBytesAt08) {
  sim->clearLog();
  click("sbRds");
  const auto log = sim->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(log[0].begin() + 2, log[0].end() - 1),
            (std::vector<uint8_t>{8, 0x09, 0x08}));
  EXPECT_NE(grid("sgDataDs")->cell(8, 0), "  ");
  EXPECT_EQ(grid("sgDataDs")->cell(9, 0), "  ");
}

TEST_F(MemoryTest, FlashWriteAcrossAPageLandsOnBothSides) {
  sim->write(sim::Memory::Flash, 0x70, std::vector<uint8_t>(0x20, 0xEE));
  me("meAddr24a")->setMaskText("00007A");
  me("meLen24a")->setMaskText("10");
  fillGrid("sgData24a", 0x10);
  sim->clearLog();
  click("btW24a");
  EXPECT_EQ(sim->requests().size(), 2u);
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0x7A, 6), seq(0x10, 6));
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0x80, 10), seq(0x16, 10));
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0x79, 1), std::vector<uint8_t>{0xEE});
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0x8A, 1), std::vector<uint8_t>{0xEE});
}

TEST_F(MemoryTest, FailedFirstPageLeavesTheSecondUnsent) {
  sim->write(sim::Memory::Flash, 0x70, std::vector<uint8_t>(0x20, 0xEE));
  me("meAddr24a")->setMaskText("00007A");
  fillGrid("sgData24a", 0x10);
  sim->setFaults({.noReply = true, .count = 1});
  sim->clearLog();
  click("btW24a");
  EXPECT_EQ(sim->requests().size(), 1u);
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0x80, 1), std::vector<uint8_t>{0xEE});
}

// A flash write at the top of the address space is refused whole: its
// second page would have gone to 000000.
TEST_F(MemoryTest, RangePastTheEndSendsNothing) {
  struct Case {
    const char* count;
    const char* address;
    const char* button;
    const char* status;
  };
  sim->write(sim::Memory::Flash, 0, std::vector<uint8_t>(8, 0xEE));
  for (const Case& c : {Case{"meLen24a", "meAddr24a", "btW24a", "FFFFF8"},
                        Case{"meLen24a", "meAddr24a", "sbR24a", "FFFFF8"},
                        Case{"meLenEE", "meAddrEE", "btWEE", "3F8"},
                        Case{"meLenRAM", "meAddrRAM", "sbRRG", "FF8"},
                        Case{"meLenDs", "meAdrDs", "btWds", "3F"}}) {
    me(c.count)->setMaskText("10");
    me(c.address)->setMaskText(c.status);
    sim->clearLog();
    click(c.button);
    EXPECT_TRUE(sim->requests().empty()) << c.button;
    EXPECT_TRUE(status().startsWith(QString::fromUtf8("Ош: конец "))) << c.button << " " << status().toStdString();
  }
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0, 8), std::vector<uint8_t>(8, 0xEE));
}

TEST_F(MemoryTest, FailedSecondPageSaysWhatLanded) {
  me("meAddr24a")->setMaskText("00007A");
  me("meLen24a")->setMaskText("10");
  fillGrid("sgData24a", 0x10);
  sim->setFaults({.noReply = true, .count = 1, .everyNth = 2});
  click("btW24a");
  EXPECT_EQ(status(), QString::fromUtf8("Нет ответа tcp: часть 2 из 2, зап 6 из 16 байт"));
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0x7A, 6), seq(0x10, 6));
}

TEST_F(MemoryTest, FailedReadLeavesTheGrid) {
  fillGrid("sgDataEe", 0x30);
  sim->setFaults({.badChecksum = true, .count = 1});
  click("sbREE");
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS"));
  EXPECT_EQ(grid("sgDataEe")->cell(0, 0), "30");
  EXPECT_EQ(grid("sgDataEe")->cell(15, 0), "3F");
}

TEST_F(MemoryTest, CountZeroSendsNothingAndShowsNothing) {
  fillGrid("sgDataRg", 0x30);
  me("meLenRAM")->setMaskText("00");
  sim->clearLog();
  click("sbRRG");
  EXPECT_EQ(status(), QString::fromUtf8("Ош: n=0"));
  EXPECT_EQ(grid("sgDataRg")->cell(0, 0), "30");
  click("btWreg");
  EXPECT_EQ(status(), QString::fromUtf8("Ош: n=0"));
  EXPECT_TRUE(sim->requests().empty());
}

TEST_F(MemoryTest, TrailingBlankCellsAreNotSentAndABlankBeforeAFilledCellIsRefused) {
  // A read of 9 clock bytes leaves cells 9 to 15 blank; a write of 10 then
  // sends the nine bytes, each to its own address.
  me("meAdrDs")->setMaskText("08");
  me("meLenDs")->setMaskText("09");
  click("sbRds");
  std::vector<uint8_t> nine = sim->read(sim::Memory::Clock, 0x08, 9);
  me("meLenDs")->setMaskText("0A");
  auto* g = grid("sgDataDs");
  g->setCell(0, 0, "5A");
  nine[0] = 0x5A;
  sim->clearLog();
  click("btWds");
  ASSERT_EQ(sim->requests().size(), 1u);
  EXPECT_EQ(sim->read(sim::Memory::Clock, 0x08, 9), nine);
  // Address, length, code, checksum around the clock address and nine bytes.
  EXPECT_EQ(sim->requests()[0].size(), 4u + 1u + 9u);
  // A blank in the middle would shift the bytes after it.
  g->setCell(4, 0, "  ");
  sim->clearLog();
  click("btWds");
  EXPECT_EQ(status(), QString::fromUtf8("Ош: ячейка 4"));
  EXPECT_TRUE(sim->requests().empty());
}

// "0" typed into a count, or "1" into the clock address, waits for its
// second digit: read as 0F or 1F, a click sent 15 bytes or reached 1F.
TEST_F(MemoryTest, HalfTypedCountOrClockAddressSendsNothing) {
  struct Case {
    const char* edit;
    const char* typed;
    const char* shown;
    const char* button;
    const char* status;
  };
  const Case cases[] = {
      {"meLen24a", "0", "0 ", "btW24a", "Ош: n не hex"},
      {"meLen24a", "0", "0 ", "sbR24a", "Ош: n не hex"},
      {"meLen24a", "0g", "0G", "btW24a", "Ош: n не hex"},  // no hex filter on this count
      {"meLenDs", "0", "0 ", "btWds", "Ош: n не hex"},
      {"meLenEE", "0", "0 ", "btWEE", "Ош: n не hex"},
      {"meLenRAM", "0", "0 ", "sbRRG", "Ош: n не hex"},
      {"meLenRAM", "0z", "0Z", "btWreg", "Ош: n не hex"},
      {"meAdrDs", "1", "1 ", "btWds", "Ош: конец 3F"},
      {"meAdrDs", "0", "0 ", "sbRds", "Ош: конец 3F"},
  };
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  for (const char* g : {"sgData24a", "sgDataDs", "sgDataEe", "sgDataRg"}) fillGrid(g, 0x40);
  const auto clock = sim->read(sim::Memory::Clock, 0, 0x40);
  for (const Case& c : cases) {
    me("meLen24a")->setMaskText("10");
    me("meLenDs")->setMaskText("10");
    me("meLenEE")->setMaskText("10");
    me("meLenRAM")->setMaskText("10");
    me("meAdrDs")->setMaskText("08");
    MaskEdit* e = me(c.edit);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, c.typed);
    ASSERT_EQ(e->maskText(), c.shown) << c.edit << " " << c.typed;
    sim->clearLog();
    click(c.button);
    EXPECT_TRUE(sim->requests().empty()) << c.edit << " " << c.button;
    EXPECT_EQ(status(), QString::fromUtf8(c.status)) << c.edit << " " << c.button;
  }
  EXPECT_EQ(sim->read(sim::Memory::Clock, 0, 0x40), clock);
}

TEST_F(MemoryTest, CountEditsAreHeldTo16) {
  for (const char* name : {"meLen24a", "meLenDs", "meLenEE", "meLenRAM"}) {
    me(name)->setMaskText("20");
    EXPECT_EQ(me(name)->maskText(), "10") << name;
    me(name)->setFocus();
    me(name)->selectAll();
    QTest::keyClicks(me(name), "20");
    EXPECT_EQ(me(name)->maskText(), "10") << name << " typed";
  }
}

TEST_F(MemoryTest, ClockAddressIsHeldTo3F) {
  me("meAdrDs")->setMaskText("50");
  EXPECT_EQ(me("meAdrDs")->maskText(), "3F");
}

TEST_F(MemoryTest, CountSpinnersStopAtTheEnds) {
  me("meLenDs")->setMaskText("0F");
  spin("sbLegDs", "up");
  EXPECT_EQ(me("meLenDs")->maskText(), "10");
  spin("sbLegDs", "up");
  EXPECT_EQ(me("meLenDs")->maskText(), "10");
  me("meLen24a")->setMaskText("01");
  spin("sbLeg24a", "down");
  EXPECT_EQ(me("meLen24a")->maskText(), "01");
  spin("sbLengEE", "down");
  EXPECT_EQ(me("meLenEE")->maskText(), "0F");
  spin("sbLengRAM", "down");
  EXPECT_EQ(me("meLenRAM")->maskText(), "0F");
}

TEST_F(MemoryTest, AddressSpinnersWrap) {
  me("meAddr24a")->setMaskText("FFFFFE");
  spin("sbAddr24a", "up");
  EXPECT_EQ(me("meAddr24a")->maskText(), "FFFFFF");
  spin("sbAddr24a", "up");
  EXPECT_EQ(me("meAddr24a")->maskText(), "000000");
  spin("sbAddr24a", "down");
  EXPECT_EQ(me("meAddr24a")->maskText(), "FFFFFF");
  me("meAdrDs")->setMaskText("3F");
  spin("sbAdrDs", "up");
  EXPECT_EQ(me("meAdrDs")->maskText(), "00");
  me("meAddrEE")->setMaskText("3FF");
  spin("sbAddrEE", "up");
  EXPECT_EQ(me("meAddrEE")->maskText(), "000");
  spin("sbAddrEE", "down");
  EXPECT_EQ(me("meAddrEE")->maskText(), "3FF");
  me("meAddrRAM")->setMaskText("000");
  spin("sbAddrRAM", "down");
  EXPECT_EQ(me("meAddrRAM")->maskText(), "FFF");
}

TEST_F(MemoryTest, StartValuesAndGridCells) {
  EXPECT_EQ(me("meLen24a")->maskText(), "10");
  EXPECT_EQ(me("meLenDs")->maskText(), "09");
  EXPECT_EQ(me("meAddr24a")->maskText(), "000000");
  EXPECT_EQ(me("meAdrDs")->maskText(), "08");
  EXPECT_EQ(me("meAddrEE")->maskText(), "000");
  EXPECT_EQ(me("meAddrRAM")->maskText(), "078");
  for (const char* g : {"sgData24a", "sgDataDs", "sgDataEe", "sgDataRg"}) {
    EXPECT_EQ(grid(g)->colCount(), 16);
    EXPECT_EQ(grid(g)->columnWidth(0), 18);
    EXPECT_EQ(grid(g)->editorMask(), "!AA;1;_");
    EXPECT_EQ(grid(g)->filterKey(3, 0, 'b'), QChar('B'));
    EXPECT_FALSE(grid(g)->filterKey(3, 0, 'x').has_value());
  }
}

}  // namespace fc::test

namespace fc::test {

// A read buttons takes no focus, so a cell's editor can stay open through a
// read. It must show what was read, also when the cell held that before the
// engineer typed over it (reading again to undo a typed value), and its
// commit must not put the typed value back.
TEST_F(MemoryTest, AReadReachesACellBeingEdited) {
  sim->write(sim::Memory::Eeprom, 0x3E0, seq(0x61, 16));
  me("meAddrEE")->setMaskText("3E0");
  me("meLenEE")->setMaskText("10");
  click("sbREE");
  StringGrid* g = grid("sgDataEe");
  g->setFocus();
  g->setCurrentCell(0, 0);
  QTest::keyClick(g, Qt::Key_1);
  auto* ed = g->findChild<MaskEdit*>();
  ASSERT_NE(ed, nullptr);
  QTest::keyClick(ed, Qt::Key_2);
  ASSERT_EQ(ed->maskText(), "12");
  click("sbREE");
  EXPECT_EQ(ed->maskText(), "61");
  QTest::keyClick(ed, Qt::Key_Return);
  EXPECT_EQ(g->cell(0, 0), "61");
}

}  // namespace fc::test

namespace fc::test {

// The engineer types into a cell and clicks the row's "w" with the editor
// still open: what goes out is what the cell shows once the editor has
// gone. A whole byte is taken; half a byte must not leave the old byte to
// be written as if the typing had landed.
TEST_F(MemoryTest, WriteClickedWithACellBeingEdited) {
  struct Case {
    const char* typed;
    std::vector<uint8_t> written;  // EEPROM 3E0.. afterwards; empty: nothing sent
    const char* cell;
    const char* status;
  };
  const Case cases[] = {
      {"5A", {0x5A, 0x62}, "5A", ""},
      {"5", {}, "5 ", "Ош: ячейка 0"},
  };
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  for (const Case& c : cases) {
    sim->write(sim::Memory::Eeprom, 0x3E0, seq(0x61, 16));
    me("meAddrEE")->setMaskText("3E0");
    me("meLenEE")->setMaskText("02");
    click("sbREE");
    edit("edTextRs")->clear();
    StringGrid* g = grid("sgDataEe");
    g->setFocus();
    g->setCurrentCell(0, 0);
    for (const char* k = c.typed; *k; ++k) QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*k)));
    ASSERT_NE(g->findChild<MaskEdit*>(), nullptr) << c.typed;
    auto* w = ctl<QAbstractButton>("btWEE");
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    EXPECT_EQ(g->cell(0, 0), c.cell) << c.typed;
    EXPECT_EQ(status(), QString::fromUtf8(c.status)) << c.typed;
    const auto expected = c.written.empty() ? seq(0x61, 2) : c.written;
    EXPECT_EQ(sim->read(sim::Memory::Eeprom, 0x3E0, 2), expected) << c.typed;
  }
}

}  // namespace fc::test
