// The event log area in the window: its controls, its buttons and EventRead
// driven against the simulator.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "common/form_fixture.h"
#include "common/sim_link.h"
#include "poll/event_log_panel.h"
#include "sim/memory_map.h"
#include "window/widgets.h"

namespace fc::test {
namespace {

class EventLogPanelTest : public FormFixture {
 protected:
  EventLogPanel& panel() { return form->eventLogPanel(); }
  LineLog* memo() { return ctl<LineLog>("mmSob"); }
  MaskEdit* meBegSob() { return ctl<MaskEdit>("meBegSob"); }

  void setPointers(uint32_t tabl, uint32_t beg, uint32_t end, bool wrapped = false) {
    const uint32_t e = end | (wrapped ? uint32_t(kWrapFlag) << 16 : 0);
    sim->write(sim::Memory::Clock, map::clkTabl,
               {uint8_t(tabl), uint8_t(tabl >> 8), uint8_t(tabl >> 16), uint8_t(beg), uint8_t(beg >> 8),
                uint8_t(beg >> 16), uint8_t(e), uint8_t(e >> 8), uint8_t(e >> 16)});
  }
  // Payload bytes of the requests the controller received since the last clearLog.
  std::vector<std::vector<uint8_t>> sentPayloads(uint8_t command) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : seenRequests(*sim))
      if (r.code == command) out.push_back(r.payload);
    return out;
  }
};

TEST_F(EventLogPanelTest, AreaAtStart) {
  EXPECT_EQ(memo()->lines(), QStringList{QString::fromUtf8("События")});
  EXPECT_EQ(memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(QFontInfo(memo()->font()).fixedPitch());
  // Courier New, or where it is not installed its metric twin or another
  // fixed-pitch face: asked for by the one name that is installed.
  const QStringList installed = QFontDatabase::families();
  QStringList wanted{"Courier New", "Liberation Mono", "DejaVu Sans Mono"};
  for (const QString& f : QStringList(wanted)) {
    if (installed.contains(f, Qt::CaseInsensitive)) {
      wanted = QStringList{f};
      break;
    }
  }
  EXPECT_EQ(memo()->font().families(), wanted);
  if (wanted.size() == 1) {
    EXPECT_EQ(QFontInfo(memo()->font()).family(), wanted.front());
  }
  EXPECT_EQ(memo()->font().pixelSize(), 11);
  EXPECT_EQ(memo()->width(), 377);
  EXPECT_EQ(ctl<QAbstractButton>("sbKsob")->text(), QString::fromUtf8("Kол Соб"));
  EXPECT_EQ(ctl<QAbstractButton>("sbClrSob")->text(), QString::fromUtf8("Стир соб"));
  EXPECT_EQ(ctl<QAbstractButton>("sbBegSob")->text(), QString::fromUtf8("НачСоб"));
  EXPECT_TRUE(edit("edKsob")->isReadOnly());
  EXPECT_EQ(meBegSob()->editMask(), "!AAAAAA;1;_");
  EXPECT_EQ(meBegSob()->maskText(), "000020");
  EXPECT_EQ(meBegSob()->toolTip(), QString::fromUtf8("2-й клик - запись"));
  EXPECT_EQ(ctl<QLabel>("Label3")->text(), "Tabl-8, Beg-0b, End-0e");
  EXPECT_EQ(form->findChildren<QLabel*>("Label3").size(), 1);
}

TEST_F(EventLogPanelTest, ControlsOverlapNothingElse) {
  const char* mine[] = {"mmSob", "sbKsob", "edKsob", "sbClrSob", "sbBegSob", "meBegSob"};
  for (const char* name : mine) {
    QWidget* w = ctl(name);
    for (QWidget* other : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other == w || other->isHidden()) continue;
      EXPECT_FALSE(w->geometry().intersects(other->geometry()))
          << name << " overlaps " << other->objectName().toStdString();
    }
  }
}

TEST_F(EventLogPanelTest, EventReadAppendsTheWorkedExampleAndMarksRead) {
  connectTcp();
  sim->resetEvents(0x20);
  ASSERT_TRUE(sim->appendEvent({0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F}));
  ASSERT_TRUE(sim->appendEvent({0x00, 0x14, 0x07, 0x4C, 0xBB, 0x22, 0x39, 0x11}));
  edit("edKsob")->setText("2");
  form->pollPanel().setTimerEnabled(false);
  const auto r = panel().EventRead();
  EXPECT_EQ(r.outcome, EventReadOutcome::Done);
  EXPECT_EQ(memo()->lines(), (QStringList{QString::fromUtf8("События"),
                                          QString::fromUtf8("Тревога !!!   nA107 г05 231224.123456 t0F a000020"),
                                          QString::fromUtf8("Pwr ???       n0014 д07 231224.123457 t11 a000028")}));
  EXPECT_EQ(edit("edKsob")->text(), "0");
  // The poll timer is on again at the end, whatever it was before.
  EXPECT_TRUE(form->pollPanel().timerEnabled());
  EXPECT_EQ(sim->eventPointers().beg, 0x30u);
}

TEST_F(EventLogPanelTest, EveryChunkEndsUpInTheMemoInOrder) {
  connectTcp();
  sim->resetEvents(0x20);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(0x19, uint8_t(i))));
  panel().EventRead();
  const QStringList l = memo()->lines();
  ASSERT_EQ(l.size(), 41);
  for (int i = 0; i < 40; ++i)
    EXPECT_TRUE(l[i + 1].endsWith(" a" + QString("%1").arg(0x20 + 8 * i, 6, 16, QChar('0')).toUpper()))
        << l[i + 1].toStdString();
}

// A read broken between its chunks leaves its records unread, and the next
// read offers them again: the memo, the journal's lines and the CSV take
// each record once. An emptied memo shows them again.
TEST_F(EventLogPanelTest, RecordsOfABrokenReadAreShownOnceWhenOfferedAgain) {
  connectTcp();
  sim->resetEvents(0x20);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(0x19, uint8_t(i))));
  QStringList journalled;
  QObject::connect(&panel(), &EventLogPanel::eventsShown, [&](const QStringList& l) { journalled += l; });
  for (const bool emptiedBetween : {false, true}) {
    SCOPED_TRACE(emptiedBetween ? "memo emptied between the reads" : "memo kept");
    panel().clearEvents();
    journalled.clear();
    Faults f;
    f.badChecksum = true;
    f.count = 1;
    f.first = 4;  // after the chip count and the pointers, the second chunk
    sim->setFaults(f);
    EXPECT_EQ(panel().EventRead().outcome, EventReadOutcome::ChunkFailed);
    EXPECT_EQ(memo()->lineCount(), 16);
    sim->clearFaults();
    if (emptiedBetween) panel().clearEvents();
    const auto r = panel().EventRead();
    EXPECT_EQ(r.outcome, EventReadOutcome::Done);
    const QStringList l = memo()->lines();
    ASSERT_EQ(l.size(), 40) << l.join('\n').toStdString();
    for (int i = 0; i < 40; ++i)
      EXPECT_TRUE(l[i].endsWith(" a" + QString("%1").arg(0x20 + 8 * i, 6, 16, QChar('0')).toUpper()))
          << l[i].toStdString();
    EXPECT_EQ(journalled.size(), emptiedBetween ? 56 : 40);
    EXPECT_EQ(panel().eventsCsv().count("\r\n"), 41);
    // Marked read: the pointers start the next read after them.
    sim->resetEvents(0x20);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(0x19, uint8_t(i))));
  }
}

TEST_F(EventLogPanelTest, YearTensDigitFollowsThePcClock) {
  connectTcp();
  now = QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5));
  sim->resetEvents(0x20);
  ASSERT_TRUE(sim->appendEvent({0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F}));
  panel().EventRead();
  EXPECT_TRUE(memo()->lines().last().contains(" 231234."));
}

TEST_F(EventLogPanelTest, BadPointersAreReportedAndChangeNothing) {
  connectTcp();
  sim->write(sim::Memory::Eeprom, map::eeFlashChips, {2});
  setPointers(0x1000, 0x3FFF0, 0x100);  // End below Tabl: a negative count
  edit("edKsob")->setText("7");
  form->pollPanel().setTimerEnabled(false);
  const auto r = panel().EventRead();
  EXPECT_EQ(r.outcome, EventReadOutcome::BadPointers);
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка указателей"));
  EXPECT_EQ(memo()->lineCount(), 1);
  EXPECT_EQ(edit("edKsob")->text(), "7");
  EXPECT_FALSE(form->pollPanel().timerEnabled());
}

struct CountCase {
  const char* what;
  uint32_t tabl, beg, end;
  bool wrapped;
  const char* shown;
  int exchanges;
};

class EventCountButton : public EventLogPanelTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(EventCountButton, ShowsWhatARead) {
  const CountCase& c = GetParam();
  connectTcp();
  sim->write(sim::Memory::Eeprom, map::eeFlashChips, {2});
  form->state().eventMemoryTop = 0x40000;
  setPointers(c.tabl, c.beg, c.end, c.wrapped);
  sim->clearLog();
  click("sbKsob");
  EXPECT_EQ(edit("edKsob")->text(), QString::fromUtf8(c.shown)) << c.what;
  const auto reads = sentPayloads(8);
  ASSERT_EQ(int(reads.size()), c.exchanges) << c.what;
  EXPECT_EQ(reads[0], (std::vector<uint8_t>{0x06, 0x0B})) << c.what;
  if (c.exchanges > 1) {
    EXPECT_EQ(reads[1], (std::vector<uint8_t>{0x03, 0x08})) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pointers, EventCountButton,
    ::testing::Values(CountCase{"none", 0x20, 0x120, 0x120, false, "0", 1},
                      CountCase{"forty", 0x20, 0x120, 0x260, false, "40", 1},
                      CountCase{"wrap flag", 0x20, 0x120, 0x120, true, "0п", 1},
                      // Six characters: the edit must not cut off the wrap mark.
                      CountCase{"five digits and the wrap mark", 0x20, 0x20, 0x3FFE0, true, "32760п", 1},
                      // 20 records below the top, 5 from Tabl: the count a read fetches.
                      CountCase{"unread part wraps the top", 0x20, 0x3FF60, 0x48, false, "25", 2}));

TEST_F(EventLogPanelTest, CountOfAWrappedEightChipTableIsShownWhole) {
  connectTcp();
  sim->write(sim::Memory::Eeprom, map::eeFlashChips, {8});
  form->state().eventMemoryTop = 0x100000;
  setPointers(0x20, 0xFFF00, 0xFFE00, true);
  click("sbKsob");
  EXPECT_EQ(edit("edKsob")->text(), QString::fromUtf8("131036п"));
}

TEST_F(EventLogPanelTest, CountWithInconsistentWrapIsNotShownNegative) {
  connectTcp();
  form->state().eventMemoryTop = 0x40000;
  setPointers(0x1000, 0x3FFF0, 0x100);
  edit("edKsob")->setText("3");
  click("sbKsob");
  EXPECT_EQ(edit("edKsob")->text(), "3");
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка указателей"));
}

// Between two chunks of an event read the window takes clicks. One that
// empties the event table (the events or the key list erased, the key list
// written anew), or that moves the controller address, ends the read
// unmarked: its mark would set Beg back to the End it read before, bringing
// stale records back as unread, or would land in another controller.
struct DuringEventRead {
  const char* name;
  std::function<void(Form1&)> act;
  uint32_t beg;  // Beg in the own controller after the read
  const char* keyFile = nullptr;  // the file a key-file write picks
};
void PrintTo(const DuringEventRead& c, std::ostream* os) { *os << c.name; }

class EventReadInterrupted : public EventLogPanelTest, public ::testing::WithParamInterface<DuringEventRead> {};

TEST_P(EventReadInterrupted, EndsItWithoutTheMark) {
  connectTcp();
  sim->resetEvents(0x20);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(0x19, uint8_t(i))));
  ASSERT_EQ(sim->eventPointers().end, 0x20u + 40 * 8);
  QTemporaryDir dir;
  if (GetParam().keyFile) {
    ui.nextFile = dir.filePath("keys.txt");
    QFile f(ui.nextFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().keyFile);
  }
  // Each chunk takes longer than the read waits before it looks at the window.
  sim->setFaults({.slowByteMs = 1});
  QTimer::singleShot(0, form.get(), [this] {
    sim->clearFaults();
    GetParam().act(*form);
  });
  const auto r = panel().EventRead();
  sim->clearFaults();
  EXPECT_EQ(r.outcome, EventReadOutcome::Stopped);
  EXPECT_EQ(memo()->lines().size(), 1 + 16);  // the first chunk only
  EXPECT_EQ(sim->eventPointers().beg, GetParam().beg);
  for (const auto& f : sim->requests()) EXPECT_EQ(f[0], sim::kDefaultAddress);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, EventReadInterrupted,
    ::testing::Values(
        DuringEventRead{"KeysErased",
                        [](Form1& f) { f.findChild<QAbstractButton*>("sbClrTm")->click(); }, 0x20u},
        DuringEventRead{"KeysWritten",
                        [](Form1& f) { f.findChild<QAbstractButton*>("sbWtm")->click(); }, 0x30u,
                        "1122334455\n1122334466\n1122334477\n"},
        DuringEventRead{"AddressMoved",
                        [](Form1& f) { emit f.findChild<SpinButton*>("spAddrK")->upClicked(); }, 0x20u},
        // "Стир соб" sets Beg and End to Tabl: a mark of the End read before
        // would put Beg past End, and the next read take the rest of the
        // flash up to the top for unread records.
        DuringEventRead{"EventsErased",
                        [](Form1& f) { f.findChild<QAbstractButton*>("sbClrSob")->click(); }, 0x20u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventLogPanelTest, EraseSetsBegAndEndToTabl) {
  connectTcp();
  setPointers(0x000020, 0x100, 0x200, true);
  sim->clearLog();
  click("sbClrSob");
  EXPECT_EQ(sentPayloads(8), (std::vector<std::vector<uint8_t>>{{0x03, 0x08}}));
  EXPECT_EQ(sentPayloads(9),
            (std::vector<std::vector<uint8_t>>{{0x0B, 0x20, 0x00, 0x00, 0x20, 0x00, 0x00}}));
  EXPECT_EQ(edit("edKsob")->text(), "0");
  const auto p = sim->eventPointers();
  EXPECT_EQ(p.beg, 0x20u);
  EXPECT_EQ(p.end, 0x20u);
  EXPECT_FALSE(p.wrapped);
}

TEST_F(EventLogPanelTest, ReadTableStartShowsItMostSignificantFirst) {
  connectTcp();
  setPointers(0x01A2B3, 0x01A2B3, 0x01A2B3);
  sim->clearLog();
  click("sbBegSob");
  EXPECT_EQ(sentPayloads(8), (std::vector<std::vector<uint8_t>>{{0x03, 0x08, 0x00}}));
  EXPECT_EQ(meBegSob()->maskText(), "01A2B3");
}

TEST_F(EventLogPanelTest, DoubleClickWritesTableStartOnly) {
  connectTcp();
  setPointers(0x20, 0x100, 0x200);
  meBegSob()->setMaskText("001A40");
  sim->clearLog();
  QTest::mouseDClick(meBegSob(), Qt::LeftButton);
  EXPECT_EQ(sentPayloads(9), (std::vector<std::vector<uint8_t>>{{0x08, 0x40, 0x1A, 0x00}}));
  const auto p = sim->eventPointers();
  EXPECT_EQ(p.tabl, 0x1A40u);
  EXPECT_EQ(p.beg, 0x100u);
  EXPECT_EQ(p.end, 0x200u);
}

TEST_F(EventLogPanelTest, TableStartWithABlankPlaceIsNotWritten) {
  connectTcp();
  setPointers(0x20, 0x100, 0x200);
  for (const char* typed : {"0 1A40", "001A4 ", "      "}) {
    meBegSob()->setMaskText(typed);
    ASSERT_EQ(meBegSob()->maskText(), typed);
    sim->clearLog();
    QTest::mouseDClick(meBegSob(), Qt::LeftButton);
    EXPECT_TRUE(sim->requests().empty()) << typed;
    EXPECT_EQ(status(), QString::fromUtf8("Ош: Tabl")) << typed;
    EXPECT_EQ(sim->eventPointers().tabl, 0x20u) << typed;
  }
}

TEST_F(EventLogPanelTest, ButtonsChangeNothingWhenTheExchangeFails) {
  // Link closed: every exchange fails.
  edit("edKsob")->setText("9");
  meBegSob()->setMaskText("00ABCD");
  click("sbKsob");
  click("sbClrSob");
  click("sbBegSob");
  EXPECT_EQ(edit("edKsob")->text(), "9");
  EXPECT_EQ(meBegSob()->maskText(), "00ABCD");
  EXPECT_TRUE(sim->requests().empty());
}

}  // namespace
}  // namespace fc::test
