// The reaction and timer areas of the window on the simulated controller.
#include <QScrollBar>

#include "common/form_fixture.h"
#include "common/layout_check.h"
#include "common/sim_link.h"
#include "link/result.h"
#include "tables/reaction_table_panel.h"
#include "tables/timer_table_panel.h"
#include "window/string_grid.h"

namespace fc::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The set-up connects the form to the simulated controller over TCP and looks up both grids. A
// test then typically plants bytes in the simulated EEPROM, clears the log, clicks a button and
// compares the requests seen, the grid cells and the EEPROM. The stored counts lie at 0x0002
// (reactions) and 0x0003 (timers), the tables at 0x0100 with 4 bytes a reaction and at 0x0280 with
// 3 bytes a timer.
class TablePanels : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
    re = ctl<StringGrid>("sgRe");
    tt = ctl<StringGrid>("sgTimeT");
  }
  Bytes ee(uint32_t addr, size_t n) { return sim->read(fc::sim::Memory::Eeprom, addr, n); }
  void setEe(uint32_t addr, const Bytes& b) { sim->write(fc::sim::Memory::Eeprom, addr, b); }
  Bytes codes() { return seenCodes(*sim); }
  // Rows above firstRow are left alone: pass 1 for the reaction grid, whose row 0 is the header,
  // and 0 for the timer grid, which has none.
  void fill(StringGrid* g, int firstRow, const QString& text) {
    for (int c = 0; c < g->colCount(); ++c)
      for (int r = firstRow; r < g->rowCount(); ++r) g->setCell(c, r, text);
  }

  StringGrid* re = nullptr;
  StringGrid* tt = nullptr;
};

TEST_F(TablePanels, GridsAsTheWindowStarts) {
  EXPECT_EQ(re->colCount(), 96);
  EXPECT_EQ(re->rowCount(), 5);
  EXPECT_EQ(re->fixedRows(), 1);
  QStringList header;
  for (int c = 1; c <= 96; ++c) header << QString::number(c);
  EXPECT_EQ(re->rowTexts(0), header);
  EXPECT_EQ(tt->colCount(), 32);
  // Four rows although a timer takes three bytes: day, hour and minute are packed into two of
  // them, and the YM byte has a row to itself.
  EXPECT_EQ(tt->rowCount(), 4);
  EXPECT_EQ(tt->fixedRows(), 0);
  for (StringGrid* g : {re, tt}) {
    EXPECT_EQ(g->columnWidth(5), 17);
    EXPECT_EQ(g->rowHeight(1), 16);
    EXPECT_TRUE(g->editable());
    // Hex letters are turned to upper case, and a key that is no hex digit gives no character at
    // all.
    EXPECT_EQ(g->filterKey(0, 1, 'a'), QChar('A'));
    EXPECT_EQ(g->filterKey(0, 1, 'g'), std::nullopt);
  }
  // All 96 reactions reachable by scrolling sideways.
  const auto* bar = re->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isHidden());
  // The bar counts columns, not pixels: with 32 of the 96 in view, the last position is 64.
  EXPECT_EQ(bar->maximum(), 96 - 32);
  EXPECT_EQ(edit("edKolRE")->maxLength(), 5);
  EXPECT_EQ(edit("edKolTT")->maxLength(), 5);
  EXPECT_EQ(ctl<QAbstractButton>("sbKolRe")->text(), "K\u043e\u043b");  // Latin K
  EXPECT_EQ(ctl<QAbstractButton>("sbKolTT")->text(), "K\u043e\u043b");
  EXPECT_EQ(ctl<QAbstractButton>("btWreak")->toolTip(), "Зп Реакций");
}

TEST_F(TablePanels, LabelsStandBesideTheirRows) {
  struct Label {
    const char* name;
    const char* caption;
    const char* hint;
    StringGrid* grid;
    int row;
  };
  for (const Label& l : {
           Label{"stSobReac", "Соб", "Коды событий", re, 1},
           Label{"stIstReac", "Ист", "7бит-вкл Исп, 0.3f-Ист(7f-любой)", re, 2},
           Label{"stIspReac", "Исп", "0.3f-AD,40.5f-Gr,60.63-R,80.9f-аПТ/р", re, 3},
           Label{"stTonReac", "Твкл", "1..f0-сек, f1..fe-.1с, ff-пост", re, 4},
           Label{"stYeaMonTimer", "YM", "YM/-вс.сб..пн", tt, 0},
           Label{"stDataTimer", "D", "01.31-D, 00-YM=msk", tt, 1},
           Label{"StaticText4", "H", "Час", tt, 2},
           Label{"stMinTimer", "m", "мин", tt, 3},
       }) {
    auto* w = ctl<QLabel>(l.name);
    EXPECT_EQ(w->text(), QString::fromUtf8(l.caption)) << l.name;
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(l.hint)) << l.name;
    // Rows are 16 px high and start inside the frame, so stSobReac in row 1 sits 16 px below the
    // inner top, level with the first row under the header.
    const int rowTop = l.grid->y() + l.grid->frameWidth() + l.row * 16;
    EXPECT_EQ(w->y(), rowTop) << l.name;
    EXPECT_LT(w->geometry().right(), l.grid->x()) << l.name;
  }
  EXPECT_EQ(ctl<QLabel>("stKolRea2")->text(), "реакц");
  EXPECT_EQ(ctl<QLabel>("stTimer2")->text(), "таймер");
}

TEST_F(TablePanels, AreasKeepTheirPlaces) {
  expectPlaced(form.get(), QRect(8, 482, 653, 72),
               {"sgTimeT", "stYeaMonTimer", "stDataTimer", "StaticText4", "stMinTimer", "stTimer2",
                "sbKolTT", "edKolTT", "btWkolTT", "btWrTimeT"});
  // The reaction grid's scroll bar reaches just below the area's last row of corners.
  expectPlaced(form.get(), QRect(8, 567, 653, 685 - 567),
               {"sgRe", "stSobReac", "stIstReac", "stIspReac", "stTonReac", "stKolRea2", "sbKolRe",
                "edKolRE", "btWkolRe", "btWreak"});
}

TEST_F(TablePanels, ReadingFortyReactionsFillsTheirColumnsAndEmptiesTheRest) {
  // 40 reactions of 4 bytes. Each byte holds its own index, so a cell tells which byte it came
  // from: column 39 starts at 39 * 4 = 156, shown as 9C.
  Bytes table(160);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i);
  setEe(0x0100, table);
  setEe(0x0002, {40});
  // Stale text in the cells shows whether the read empties columns 40 to 95, which have no
  // reaction behind them.
  fill(re, 1, "EE");
  sim->clearLog();
  click("sbKolRe");
  // One read for the count, one for the first 32 reactions (128 bytes), one for the remaining 8.
  EXPECT_EQ(codes(), (Bytes{4, 4, 4}));
  EXPECT_EQ(edit("edKolRE")->text(), "40");
  EXPECT_EQ(re->cell(0, 1), "00");
  EXPECT_EQ(re->cell(0, 4), "03");
  EXPECT_EQ(re->cell(39, 1), "9C");
  EXPECT_EQ(re->cell(39, 4), "9F");
  for (int c = 40; c < 96; ++c)
    for (int r = 1; r <= 4; ++r) ASSERT_EQ(re->cell(c, r), "") << c << "," << r;
  EXPECT_EQ(re->cell(39, 0), "40");  // the header stays

  // Written back block by block from the grid: 32 reactions at 0x0100, 8 at 0x0180.
  setEe(0x0100, Bytes(160, 0x00));
  // The table was zeroed just above, so the last comparison can hold only if the write put back
  // the grid's contents.
  sim->clearLog();
  click("btWreak");
  const auto sent = seenRequests(*sim);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].code, 5);
  // The address goes low byte first: 00 01 is 0x0100, and the second block's 80 01 is 0x0180, 128
  // bytes on.
  EXPECT_EQ(Bytes(sent[1].payload.begin(), sent[1].payload.begin() + 2), (Bytes{0x00, 0x01}));
  EXPECT_EQ(sent[1].payload.size(), 2u + 128);
  EXPECT_EQ(Bytes(sent[2].payload.begin(), sent[2].payload.begin() + 2), (Bytes{0x80, 0x01}));
  EXPECT_EQ(sent[2].payload.size(), 2u + 32);
  EXPECT_EQ(ee(0x0100, 160), table);
}

// Every block goes out whichever one fails, and the engineer sees that
// failure, not the success of a block after it (over TCP an empty status).
TEST_F(TablePanels, AFailedBlockWriteStillSendsTheLaterBlocksAndStaysInView) {
  for (int failing = 1; failing <= 3; ++failing) {
    SCOPED_TRACE(failing);
    setEe(0x0002, {96});
    // Zeroed in each pass, or the 5A left by the pass before would satisfy the checks on the later
    // blocks.
    setEe(0x0100, Bytes(384, 0x00));
    fill(re, 1, "5A");
    sim->clearLog();
    // Exchange 1 is the count read; block b is exchange b + 1.
    failReplies(*sim, failing + 1);
    click("btWreak");
    sim->clearFaults();
    EXPECT_EQ(codes(), (Bytes{4, 5, 5, 5}));
    EXPECT_EQ(status().toStdString(), resultText(ResultCode::BadChecksum, true));
    // The blocks after the failed one were written all the same.
    for (int b = failing; b < 3; ++b)
      EXPECT_EQ(ee(0x0100 + 128 * uint32_t(b), 128), Bytes(128, 0x5A)) << "block " << b + 1;
  }
  // With every block written the last status stands as before.
  click("btWreak");
  EXPECT_EQ(status(), QString());
}

TEST_F(TablePanels, ReactionWriteSendsTheStoredCountOfColumns) {
  setEe(0x0002, {3});
  setEe(0x0100, Bytes(16, 0xAA));
  fill(re, 1, "11");
  // Column 1, row 2 is byte 1 * 4 + 1 = 5 of the table. A single digit is written as 07, and the
  // emptied cell under it as 00.
  re->editCell(1, 2, "7");
  re->editCell(1, 3, "");
  edit("edKolRE")->setText("96");  // the edit does not decide: the stored count does
  sim->clearLog();
  click("btWreak");
  EXPECT_EQ(codes(), (Bytes{4, 5}));
  EXPECT_EQ(ee(0x0100, 16), (Bytes{0x11, 0x11, 0x11, 0x11, 0x11, 0x07, 0x00, 0x11, 0x11, 0x11,
                                   0x11, 0x11, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST_F(TablePanels, BlankCountShowsAsStoredAndStaysInsideTheTables) {
  // FF in both counts is far above the 96 and 32 columns of the grids. The edits show 255 as
  // stored, while the writes stop at the last column.
  setEe(0x0002, {0xFF, 0xFF});
  setEe(0x0100, Bytes(0x300, 0xFF));
  click("sbKolRe");
  click("sbKolTT");
  EXPECT_EQ(edit("edKolRE")->text(), "255");
  EXPECT_EQ(edit("edKolTT")->text(), "255");
  EXPECT_EQ(re->cell(95, 4), "FF");
  fill(re, 1, "01");
  fill(tt, 0, "01");
  click("btWreak");
  click("btWrTimeT");
  EXPECT_EQ(ee(0x0100, 384), Bytes(384, 0x01));
  Bytes timers;
  // Minute 1 plus the low two bits of hour 1 shifted up by 6 give 41; day 1 shifted up by 3 plus
  // the hour's upper bits, here 0, give 08; the YM byte comes last.
  for (int t = 0; t < 32; ++t) timers.insert(timers.end(), {0x41, 0x08, 0x01});  // 01:01, day 1
  EXPECT_EQ(ee(0x0280, 96), timers);
  // 0x0280 + 32 * 3 = 0x02E0 is the first byte past the timers; from there to 0x03FF the FF
  // planted above must remain.
  EXPECT_EQ(ee(0x02E0, 0x120), Bytes(0x120, 0xFF));
}

TEST_F(TablePanels, CountWritesTakeTheEditModulo256) {
  struct Case {
    const char* button;
    const char* edit;
    const char* text;
    uint32_t address;
    uint8_t byte;
  };
  // The count is decimal and only its low byte is kept: 300 - 256 = 44, which is 2C. Blanks around
  // the number are accepted.
  for (const Case& c : {Case{"btWkolRe", "edKolRE", "40", 0x0002, 0x28},
                        Case{"btWkolRe", "edKolRE", "300", 0x0002, 0x2C},
                        Case{"btWkolTT", "edKolTT", "5", 0x0003, 0x05},
                        Case{"btWkolTT", "edKolTT", " 32 ", 0x0003, 0x20}}) {
    edit(c.edit)->setText(c.text);
    click(c.button);
    EXPECT_EQ(ee(c.address, 1), Bytes{c.byte}) << c.text;
  }
  EXPECT_TRUE(ui.messages.isEmpty());
}

// What each control of the two areas puts on the wire, byte for byte: a
// stray byte after a count would land in the next count.
TEST_F(TablePanels, EachControlSendsExactlyItsBytes) {
  struct Cell {
    int col, row;
    const char* text;
  };
  struct Case {
    const char* button;
    const char* countEdit;  // typed before the click, when not null
    const char* typed;
    uint8_t stored;         // reaction and timer count in the EEPROM
    std::vector<Cell> cells;
    std::vector<SeenRequest> want;
  };
  // Code 4 reads: length, address low, address high. Code 5 writes: the two address bytes, then
  // the data. A count of 33 reactions takes two reads after the count, 0x80 bytes at 0x0100 and
  // the last 4 at 0x0180.
  const Case cases[] = {
      {"btWkolRe", "edKolRE", "40", 0, {}, {{5, {0x02, 0x00, 0x28}}}},
      {"btWkolRe", "edKolRE", "-1", 0, {}, {{5, {0x02, 0x00, 0xFF}}}},
      {"btWkolTT", "edKolTT", "300", 0, {}, {{5, {0x03, 0x00, 0x2C}}}},
      {"sbKolRe", nullptr, nullptr, 0, {}, {{4, {0x01, 0x02, 0x00}}}},
      {"sbKolTT", nullptr, nullptr, 0, {}, {{4, {0x01, 0x03, 0x00}}}},
      {"sbKolRe", nullptr, nullptr, 33, {}, {{4, {0x01, 0x02, 0x00}}, {4, {0x80, 0x00, 0x01}}, {4, {0x04, 0x80, 0x01}}}},
      {"sbKolTT", nullptr, nullptr, 5, {}, {{4, {0x01, 0x03, 0x00}}, {4, {0x0F, 0x80, 0x02}}}},
      {"btWreak", nullptr, nullptr, 1,
       {{0, 1, "11"}, {0, 2, "82"}, {0, 3, "40"}, {0, 4, "FF"}},
       {{4, {0x01, 0x02, 0x00}}, {5, {0x00, 0x01, 0x11, 0x82, 0x40, 0xFF}}}},
      // Day 10 10:30 on the date 7F, then hour 31 on day 0 (a weekday mask).
      {"btWrTimeT", nullptr, nullptr, 2,
       {{0, 0, "7F"}, {0, 1, "10"}, {0, 2, "10"}, {0, 3, "30"}, {1, 0, "01"}, {1, 1, "00"}, {1, 2, "31"}, {1, 3, "00"}},
       {{4, {0x01, 0x03, 0x00}}, {5, {0x80, 0x02, 0x9E, 0x52, 0x7F, 0xC0, 0x07, 0x01}}}},
  };
  for (const Case& c : cases) {
    setEe(0x0002, {c.stored});
    setEe(0x0003, {c.stored});
    if (c.countEdit) edit(c.countEdit)->setText(c.typed);
    StringGrid* g = std::string(c.button) == "btWreak" ? re : tt;
    for (const Cell& cell : c.cells) g->setCell(cell.col, cell.row, cell.text);
    sim->clearLog();
    click(c.button);
    EXPECT_EQ(seenRequests(*sim), c.want) << c.button << " " << (c.typed ? c.typed : "");
  }
}

TEST_F(TablePanels, CountThatIsNotANumberSendsNothing) {
  for (auto [button, name] : {std::pair{"btWkolRe", "edKolRE"}, std::pair{"btWkolTT", "edKolTT"}}) {
    ui.messages.clear();
    sim->clearLog();
    // 4a begins with a digit and would pass as hex, but the count must be decimal as a whole, so a
    // message appears and no request leaves.
    edit(name)->setText("4a");
    click(button);
    EXPECT_EQ(ui.messages, QStringList{"Неверное число: 4a"});
    EXPECT_TRUE(sim->requests().empty()) << button;
  }
}

TEST_F(TablePanels, FiveTimersReadAndWriteBackUnchanged) {
  // The last record unpacks to YM 41, day 7, hour 5, minute 1: 0x39 is 7 << 3 plus 1, and that 1
  // is the upper part of the hour, 1 * 4 + 1.
  const Bytes table = {0x9E, 0x52, 0x7F, 0xC0, 0x07, 0x01, 0x05, 0x00, 0x0A,
                       0x3F, 0xF8, 0x80, 0x41, 0x39, 0x41};
  setEe(0x0280, table);
  setEe(0x0003, {5});
  fill(tt, 0, "99");
  click("sbKolTT");
  EXPECT_EQ(edit("edKolTT")->text(), "5");
  EXPECT_EQ(tt->cell(0, 0), "7F");
  EXPECT_EQ(tt->cell(0, 1), "10");
  EXPECT_EQ(tt->cell(0, 2), "10");
  EXPECT_EQ(tt->cell(0, 3), "30");
  EXPECT_EQ(tt->cell(1, 1), "00");
  EXPECT_EQ(tt->cell(1, 2), "31");
  for (int c = 5; c < 32; ++c)
    for (int r = 0; r < 4; ++r) ASSERT_EQ(tt->cell(c, r), "") << c;
  setEe(0x0280, Bytes(15, 0));
  click("btWrTimeT");
  EXPECT_EQ(ee(0x0280, 15), table);
}

TEST_F(TablePanels, TimerWriteRefusesABadCellBeforeSendingAnything) {
  setEe(0x0003, {5});
  setEe(0x0280, Bytes(15, 0x00));
  // The order matters: the second fill overwrites rows 1 to 3 and leaves 7F in the YM row alone,
  // since 7F is no decimal number for a day, hour or minute.
  fill(tt, 0, "7F");
  fill(tt, 1, "01");
  // Column 5 lies beyond the stored count: not sent, not checked.
  tt->editCell(5, 3, "99");
  sim->clearLog();
  // A minute has six bits, so 63 is the highest that fits and 64 would spill into the hour. The
  // status names the column, counted from 0.
  tt->editCell(3, 3, "64");
  click("btWrTimeT");
  EXPECT_EQ(status(), "Ош: таймер 3");
  // The count is read first since it decides which columns are checked; the refusal then comes
  // before any write.
  EXPECT_EQ(codes(), Bytes{4});
  EXPECT_EQ(ee(0x0280, 15), Bytes(15, 0x00));

  tt->editCell(3, 3, "63");
  click("btWrTimeT");
  EXPECT_EQ(status(), "");
  EXPECT_EQ(ee(0x0280 + 9, 3), (Bytes{0x7F, 0x08, 0x7F}));
}

TEST_F(TablePanels, AFailedCountReadSendsNothingElse) {
  for (const char* button : {"sbKolRe", "btWreak", "sbKolTT", "btWrTimeT"}) {
    failReplies(*sim);
    sim->clearLog();
    edit("edKolRE")->setText("x");
    click(button);
    // The lone 4 is the failed count read: without a count nothing tells how many columns to move,
    // so no table request follows.
    EXPECT_EQ(codes(), Bytes{4}) << button;
    EXPECT_EQ(edit("edKolRE")->text(), "x");
  }
}

TEST_F(TablePanels, TheDisplayModeLeavesTheTablesInHex) {
  setEe(0x0002, {1});
  setEe(0x0100, {0x01, 0x02, 0x03, 0x04});
  click("sbHexTxt");
  click("sbKolRe");
  EXPECT_EQ(re->cell(0, 3), "03");
  click("sbHexTxt");
  click("sbKolRe");
  EXPECT_EQ(re->cell(0, 3), "03");
}

}  // namespace
}  // namespace fc::test

namespace fc::test {

TEST_F(TablePanels, AReactionCellTakesTwoDigitsAsTheTimerCellsDo) {
  // setCurrentCell takes the row first, so this is column 3 of row 2; openEditor is given the same
  // cell column first.
  re->setCurrentCell(2, 3);
  re->openEditor(3, 2);
  auto* ed = re->findChild<MaskEdit*>();
  ASSERT_NE(ed, nullptr);
  ed->selectAll();
  QTest::keyClicks(ed, "123");
  EXPECT_EQ(ed->text(), "12");
}

}  // namespace fc::test
