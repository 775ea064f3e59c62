// The key list area against the simulated controller.
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>

#include "common/form_fixture.h"
#include "keys/key_list.h"
#include "keys/key_list_panel.h"
#include "poll/event_log_panel.h"
#include "sim/memory_map.h"
#include "window/line_log.h"
#include "window/memo_save.h"
#include "window/widgets.h"

namespace fc::test {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<sim::KeyRecord> someKeys(int n) {
  std::vector<sim::KeyRecord> keys;
  for (int i = 0; i < n; ++i)
    keys.push_back({{uint8_t(0x10 + i), 0xAB, uint8_t(i), 0x01}, uint8_t(0xC0 | (i % 32))});
  return keys;
}

class KeyListTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
    sim->clearLog();
  }
  LineLog* memo() { return ctl<LineLog>("mmTm"); }
  // Command and payload of every request since the last clearLog().
  std::vector<Bytes> sent() {
    std::vector<Bytes> out;
    for (const auto& f : sim->requests()) out.emplace_back(f.begin() + 2, f.end() - 1);
    return out;
  }
  uint32_t flash24(uint32_t a) {
    const auto b = sim->read(sim::Memory::Flash, a, 3);
    return b[0] | b[1] << 8 | b[2] << 16;
  }
  QString writeFile(const QByteArray& content) {
    const QString path = dir.filePath("keys.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(KeyListTest, StartTexts) {
  EXPECT_EQ(memo()->lines(), (QStringList{QString::fromUtf8("Список ключей"),
                                          QString::fromUtf8("N       Nkey      гр    спа")}));
  // Read-only: typing into it changes nothing.
  const QStringList before = memo()->lines();
  QTest::keyClicks(memo(), "12");
  QTest::keyClick(memo(), Qt::Key_Backspace);
  EXPECT_EQ(memo()->lines(), before);
  EXPECT_EQ(ctl<QAbstractButton>("sbKolTm")->text(), QString::fromUtf8("KолTm"));
  EXPECT_EQ(QString(kKeyFileFilter), QString::fromUtf8("txt файлы (*.txt);;Все файлы (*.*)"));
}

TEST_F(KeyListTest, Lists35KeysInTwoChunks) {
  sim->writeKeyList(someKeys(35));
  sim->clearLog();
  click("sbViewTm");
  EXPECT_EQ(sent(), (std::vector<Bytes>{{6, 3, 0x04, 0, 0}, {6, 125, 0x20, 0, 0}, {6, 50, 0x9D, 0, 0}}));
  const QStringList lines = memo()->lines();
  ASSERT_EQ(lines.size(), 35);
  EXPECT_EQ(lines[0], "0   10AB0001   00   110");
  EXPECT_EQ(lines[34], "34   32AB2201   02   110");
  EXPECT_EQ(edit("edKolTm")->text(), "35");
  EXPECT_EQ(form->state().keyListEnd, 0xCF);
}

TEST_F(KeyListTest, FailedChunkReadKeepsTheLinesShown) {
  sim->writeKeyList(someKeys(35));
  QTimer::singleShot(0, form.get(), [this] { sim->setFaults({.badChecksum = true, .count = 1}); });
  click("sbViewTm");
  EXPECT_EQ(memo()->lines().size(), 25);
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS"));
}

TEST_F(KeyListTest, EmptyListOnlyClearsTheMemo) {
  sim->writeKeyList({});
  click("sbViewTm");
  EXPECT_TRUE(memo()->lines().isEmpty());
  EXPECT_EQ(edit("edKolTm")->text(), "0");
}

TEST_F(KeyListTest, BlankEndPointerReadsNoRecord) {
  sim->write(sim::Memory::Flash, sim::map::flKeyListEnd, {0xFF, 0xFF, 0xFF});
  const QStringList before = memo()->lines();
  click("sbViewTm");
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(memo()->lines(), before);
  EXPECT_EQ(edit("edKolTm")->text(), "3355436");
  EXPECT_EQ(status(), QString::fromUtf8("Ош: конец списка"));
}

// An erased EEPROM claims 0xFF chips, more flash than 24-bit addresses reach:
// its blank key list end must not be followed for 134,000 reads either.
TEST_F(KeyListTest, BlankEndPointerBehindABlankChipCountReadsNoRecord) {
  sim->write(sim::Memory::Eeprom, sim::map::eeFlashChips, {0xFF});
  sim->write(sim::Memory::Flash, sim::map::flKeyListEnd, {0xFF, 0xFF, 0xFF});
  click("sbAVS");
  ASSERT_EQ(form->state().eventMemoryTop, 0xFF * 0x20000);
  sim->clearLog();
  const QStringList before = memo()->lines();
  click("sbViewTm");
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(memo()->lines(), before);
  EXPECT_EQ(status(), QString::fromUtf8("Ош: конец списка"));
}

TEST_F(KeyListTest, SecondClickStopsTheListing) {
  sim->writeKeyList(someKeys(60));
  // Runs at the first moment the listing lets the window breathe.
  QTimer::singleShot(0, form.get(), [this] { click("sbViewTm"); });
  click("sbViewTm");
  EXPECT_EQ(memo()->lines().size(), 1);
  click("sbViewTm");  // a fresh listing runs to the end
  EXPECT_EQ(memo()->lines().size(), 60);
}

// Input that reaches the window through the event loop's own look at the
// outside (here a timer, as window-system input comes through its poll; not a
// queued call) comes in between the lines: the listing stops before its next
// exchange.
struct InputCase {
  const char* name;
  std::function<void(Form1&)> act;
  bool leaves;  // the window is left
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class KeyListInput : public KeyListTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(KeyListInput, ArrivingDuringTheListingStopsItBeforeTheNextChunk) {
  sim->writeKeyList(someKeys(60));
  form->show();
  QSignalSpy exits(form.get(), &Form1::exitRequested);
  sim->setFaults({.slowByteMs = 1});  // the input comes due while the first chunk is read
  sim->clearLog();
  QTimer input;
  input.setSingleShot(true);
  input.setInterval(1);
  QObject::connect(&input, &QTimer::timeout, form.get(), [this] { GetParam().act(*form); });
  input.start();
  click("sbViewTm");
  EXPECT_FALSE(input.isActive());
  EXPECT_EQ(sent(), (std::vector<Bytes>{{6, 3, 0x04, 0, 0}, {6, 125, 0x20, 0, 0}}));
  // It came in while the first chunk's exchange held the thread: it is met
  // after the first line shown, as when messages are looked at after every line.
  EXPECT_EQ(memo()->lines().size(), 1);
  EXPECT_EQ(exits.count(), GetParam().leaves ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Input, KeyListInput,
    ::testing::Values(
        InputCase{"SecondClick",
                  [](Form1& f) { QTest::mouseClick(f.findChild<QAbstractButton*>("sbViewTm"), Qt::LeftButton); },
                  false},
        InputCase{"AltX",
                  [](Form1& f) { QTest::keyClick(f.findChild<QLineEdit*>("edPort"), Qt::Key_X, Qt::AltModifier); },
                  true},
        InputCase{"WindowClosed", [](Form1& f) { f.close(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Index of the first request equal to `want` at or after `from`; npos if none.
size_t findFrom(const std::vector<Bytes>& all, const Bytes& want, size_t from) {
  for (size_t i = from; i < all.size(); ++i)
    if (all[i] == want) return i;
  return std::string::npos;
}

bool statusReadBetween(const std::vector<Bytes>& all, size_t a, size_t b) {
  for (size_t i = a + 1; i < b; ++i)
    if (all[i] == Bytes{1}) return true;
  return false;
}

// The poll keeps fetching events while a long list grows; its flash reads
// between the chunks must not spoil the lines or the listing's next request.
TEST_F(KeyListTest, ThePollRunsBetweenTheListingsChunksAndTheListStaysWhole) {
  const auto keys = someKeys(60);
  sim->writeKeyList(keys);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(0x19, uint8_t(i))));
  sim->setStatus(0x01);  // every poll tick reads the events
  edit("edTopr")->setText("0");
  click("sbOnOfOpros");
  sim->clearLog();
  {
    TickAtEveryPump ticks(*form);
    click("sbViewTm");
  }
  const auto s = sent();
  const size_t c1 = findFrom(s, {6, 125, 0x20, 0, 0}, 0);
  const size_t c2 = findFrom(s, {6, 125, 0x9D, 0, 0}, c1 + 1);
  const size_t c3 = findFrom(s, {6, 50, 0x1A, 0x01, 0}, c2 + 1);
  ASSERT_NE(c3, std::string::npos);
  EXPECT_TRUE(statusReadBetween(s, c1, c2));
  EXPECT_TRUE(statusReadBetween(s, c2, c3));
  EXPECT_EQ(ctl<LineLog>("mmSob")->lines().size(), 20);  // the poll's event read ran meanwhile

  const QStringList lines = memo()->lines();
  ASSERT_EQ(lines.size(), 60);
  for (int i = 0; i < 60; ++i) {
    Bytes record(keys[size_t(i)].key.begin(), keys[size_t(i)].key.end());
    record.push_back(keys[size_t(i)].rights);
    ASSERT_EQ(lines[i].toStdString(), keyLine(i, record.data())) << i;
  }
  EXPECT_EQ(edit("edKolTm")->text(), "60");
}

TEST_F(KeyListTest, ThePollRunsBetweenTheFileWritesChunksAndTheListComesOutWhole) {
  QByteArray text;
  for (int i = 0; i < 40; ++i) text += QByteArray::number(0x1000000000LL + i, 16).toUpper() + "\n";
  ui.nextFile = writeFile(text);
  sim->setStatus(0x00);
  edit("edTopr")->setText("0");
  click("sbOnOfOpros");
  sim->clearLog();
  {
    TickAtEveryPump ticks(*form);
    click("sbWtm");
  }
  const auto s = sent();
  size_t c1 = std::string::npos, c2 = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].size() > 4 && Bytes(s[i].begin(), s[i].begin() + 4) == Bytes{7, 0x20, 0, 0}) c1 = i;
    if (s[i].size() > 4 && Bytes(s[i].begin(), s[i].begin() + 4) == Bytes{7, 0x80, 0, 0}) c2 = i;
  }
  const size_t end = findFrom(s, {7, 0x04, 0, 0, 0xE8, 0, 0}, 0);
  ASSERT_LT(c1, c2);
  ASSERT_LT(c2, end);
  EXPECT_TRUE(statusReadBetween(s, c1, c2));
  EXPECT_TRUE(statusReadBetween(s, c2, end));
  EXPECT_EQ(s.back(), (Bytes{9, 0x08, 0xE8, 0, 0, 0xE8, 0, 0, 0xE8, 0, 0}));
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(sim->read(sim::Memory::Flash, 0x20 + 5 * uint32_t(i), 5), (Bytes{0x10, 0, 0, 0, uint8_t(i)})) << i;
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0xE8u);
  EXPECT_EQ(edit("edKolTm")->text(), "40");
  EXPECT_EQ(status(), QString::fromUtf8(" Ключи зап"));
}

// The poll's ticks run between the chunks of a key-file write, but the event
// table it would read then lies under the new keys: what it read there would
// be key bytes shown (and kept in the journal) as events, then marked read.
TEST_F(KeyListTest, ThePollReadsNoEventsWhileTheFileWriteMovesTheTable) {
  sim->writeKeyList(someKeys(3));
  sim->resetEvents(0x30);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(0x19, uint8_t(i))));
  QByteArray text;
  for (int i = 0; i < 40; ++i) text += QByteArray::number(0x1000000000LL + i, 16).toUpper() + "\n";
  ui.nextFile = writeFile(text);
  sim->setStatus(0x01);  // new events, at every status read
  edit("edTopr")->setText("0");
  click("sbOnOfOpros");
  const qsizetype before = ctl<LineLog>("mmSob")->lines().size();
  sim->clearLog();
  {
    TickAtEveryPump ticks(*form);
    click("sbWtm");
  }
  EXPECT_EQ(ctl<LineLog>("mmSob")->lines().size(), before);
  for (const auto& r : sent()) EXPECT_NE(r[0], 6) << "no flash read during the write";
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0xE8u);
  const auto p = sim->eventPointers();
  EXPECT_EQ(p.beg, 0xE8u);
  EXPECT_EQ(p.end, 0xE8u);
  EXPECT_EQ(status(), QString::fromUtf8(" Ключи зап"));
}

TEST_F(KeyListTest, CountAndRights) {
  sim->writeKeyList(someKeys(3));
  click("sbKolTm");
  EXPECT_EQ(edit("edKolTm")->text(), "3");
  edit("edNtm")->setText("12 AB 02 01");
  click("sbPravaTm");
  EXPECT_EQ(sent().back(), (Bytes{30, 0x12, 0xAB, 0x02, 0x01}));
  EXPECT_EQ(edit("edPrava")->text(), "C2");
}

TEST_F(KeyListTest, FileOf40KeysGoesOutInPageChunks) {
  QByteArray text = "; 40 keys\r\n";
  for (int i = 0; i < 40; ++i) text += QByteArray::number(0x1000000000LL + i, 16).toUpper() + " ; key\r\n";
  ui.nextFile = writeFile(text);
  click("sbWtm");
  const auto s = sent();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0], (Bytes{4, 1, 0xFF, 0x00}));
  EXPECT_EQ(s[1].size(), 1u + 3 + 96);
  EXPECT_EQ(Bytes(s[1].begin(), s[1].begin() + 4), (Bytes{7, 0x20, 0, 0}));
  EXPECT_EQ(s[2].size(), 1u + 3 + 104);
  EXPECT_EQ(Bytes(s[2].begin(), s[2].begin() + 4), (Bytes{7, 0x80, 0, 0}));
  EXPECT_EQ(s[3], (Bytes{7, 0x04, 0, 0, 0xE8, 0, 0}));
  EXPECT_EQ(s[4], (Bytes{9, 0x08, 0xE8, 0, 0, 0xE8, 0, 0, 0xE8, 0, 0}));
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0xE8u);
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0x20 + 5 * 39, 5), (Bytes{0x10, 0, 0, 0, 0x27}));
  const auto p = sim->eventPointers();
  EXPECT_EQ(p.tabl, 0xE8u);
  EXPECT_EQ(p.beg, 0xE8u);
  EXPECT_EQ(p.end, 0xE8u);
  EXPECT_EQ(form->state().tabl, 0xE8);
  EXPECT_EQ(edit("edKolTm")->text(), "40");
  EXPECT_EQ(status(), QString::fromUtf8(" Ключи зап"));
}

TEST_F(KeyListTest, ClicksDuringAFileWriteDoNotStartAnother) {
  QByteArray text;
  for (int i = 0; i < 40; ++i) text += "1122334455\n";
  ui.nextFile = writeFile(text);
  QTimer::singleShot(0, form.get(), [this] {
    click("sbWtm");
    click("sbViewTm");
    click("sbClrTm");
  });
  click("sbWtm");
  EXPECT_EQ(sent().size(), 5u);  // chip count, two chunks, end pointer, event pointers
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0xE8u);
}

TEST_F(KeyListTest, FileOf3KeysPutsTheEventsOnTheNextSlot) {
  ui.nextFile = writeFile("12345678C5\nabcdef0101\n00000000E1");
  click("sbWtm");
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0x2Fu);
  EXPECT_EQ(sim->eventPointers().tabl, 0x30u);
  EXPECT_EQ(sim->eventPointers().end, 0x30u);
  EXPECT_EQ(sim->keyRights({0xAB, 0xCD, 0xEF, 0x01}), 0x01);
}

TEST_F(KeyListTest, EmptyFileEmptiesTheList) {
  sim->writeKeyList(someKeys(3));
  sim->clearLog();
  ui.nextFile = writeFile("; nothing yet\n");
  click("sbWtm");
  const auto s = sent();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[1], (Bytes{7, 0x20, 0, 0}));
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0x20u);
  EXPECT_EQ(sim->eventPointers().beg, 0x20u);
}

TEST_F(KeyListTest, RefusedFilesSendNothing) {
  sim->writeKeyList(someKeys(3));
  sim->clearLog();
  ui.nextFile = writeFile("12345678C5\n1234567XC5\n");
  click("sbWtm");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(status(), QString::fromUtf8("Ош: не hex стр 2"));

  ui.nextFile = dir.filePath("missing.txt");
  click("sbWtm");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(ui.messages.size(), 1);

  ui.nextFile.clear();  // cancelled
  click("sbWtm");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0x2Fu);
}

// The listing saved from the memo and picked as a key file: its lines are
// digits and blanks, but no records of the keys they show.
TEST_F(KeyListTest, SavedListingIsRefusedAsAKeyFile) {
  // Five lines of 14 digits would pass for seven records.
  sim->writeKeyList(someKeys(5));
  click("sbViewTm");
  ASSERT_EQ(memo()->lines().size(), 5);
  ui.nextFile = dir.filePath("listing.txt");
  std::unique_ptr<QMenu> menu(memoContextMenu(memo()));
  ASSERT_TRUE(menu);
  for (QAction* a : menu->actions())
    if (a->text() == QString::fromUtf8(kSaveAsText)) a->trigger();
  const Bytes before = sim->read(sim::Memory::Flash, 0, 0x40);
  sim->clearLog();
  click("sbWtm");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(status(), QString::fromUtf8("Ош: строка списка стр 1"));
  EXPECT_EQ(sim->read(sim::Memory::Flash, 0, 0x40), before);
}

TEST_F(KeyListTest, ListTooLongForTheFlashIsRefusedBeforeAnyWrite) {
  sim->write(sim::Memory::Eeprom, sim::map::eeFlashChips, {0});
  ui.nextFile = writeFile("12345678C5\n");
  click("sbWtm");
  EXPECT_EQ(sent(), (std::vector<Bytes>{{4, 1, 0xFF, 0x00}}));
  EXPECT_EQ(status(), QString::fromUtf8("Ош: не влезет стр 1"));
}

// The controller address moved while the window breathed between two chunks
// (the arrows, a typed address, an address search run in between): the rest
// of the list, its end pointer and the emptied event table must not go to
// whatever controller answers at the new address.
TEST_F(KeyListTest, AddressMovedDuringAFileWriteStopsItBeforeTheNextChunk) {
  sim->writeKeyList(someKeys(3));
  QByteArray text;
  for (int i = 0; i < 40; ++i) text += "1122334455\n";
  ui.nextFile = writeFile(text);
  QTimer::singleShot(0, form.get(), [this] { emit ctl<SpinButton>("spAddrK")->upClicked(); });
  click("sbWtm");
  EXPECT_EQ(edit("meAdrK")->text(), "04");
  const auto frames = sim->requests();
  ASSERT_EQ(frames.size(), 2u);  // chip count, first chunk; nothing to address 04
  for (const auto& f : frames) EXPECT_EQ(f[0], sim::kDefaultAddress);
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0x2Fu);
  EXPECT_EQ(ui.messages.size(), 1);  // said to be incomplete
}

// The same for a listing: its lines come from one controller only.
TEST_F(KeyListTest, AddressMovedDuringAListingStopsIt) {
  sim->writeKeyList(someKeys(60));
  QTimer::singleShot(0, form.get(), [this] { emit ctl<SpinButton>("spAddrK")->upClicked(); });
  click("sbViewTm");
  EXPECT_EQ(memo()->lines().size(), 1);
  for (const auto& f : sim->requests()) EXPECT_EQ(f[0], sim::kDefaultAddress);
}

TEST_F(KeyListTest, FailedChunkKeepsTheOldEndPointer) {
  sim->writeKeyList(someKeys(3));
  QByteArray text;
  for (int i = 0; i < 40; ++i) text += "1122334455\n";
  ui.nextFile = writeFile(text);
  // After the first chunk the window breathes; the next reply is broken.
  QTimer::singleShot(0, form.get(), [this] { sim->setFaults({.badChecksum = true, .count = 1}); });
  click("sbWtm");
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0x2Fu);
  EXPECT_EQ(sim->eventPointers().tabl, 0x30u);
  EXPECT_EQ(sent().size(), 3u);  // chip count, first chunk, second chunk
}

// A FIFO (or a device) picked as the key file is refused at once, as a file
// that cannot be opened: reading it would block the window for good.
TEST_F(KeyListTest, FifoAsKeyFileIsRefusedWithoutBlocking) {
  const QString fifo = dir.filePath("keys.fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
    ui.messages.clear();
    ui.nextFile = path;
    click("sbWtm");
    EXPECT_TRUE(sent().empty()) << path.toStdString();
    ASSERT_EQ(ui.messages.size(), 1) << path.toStdString();
    EXPECT_TRUE(ui.messages[0].startsWith(QString::fromUtf8("Ошибка файла "))) << ui.messages[0].toStdString();
  }
}

// A write that ends at any exchange after its first record went out leaves
// list and event table apart: the engineer is told so plainly, and a second
// write puts everything right. Before the first record nothing has changed.
TEST_F(KeyListTest, WriteThatFailsPartWayIsReportedAndRepairedByRepeating) {
  QByteArray text;
  for (int i = 0; i < 40; ++i) text += QString::asprintf("%08X%02X\n", 0x1000 + i, 0xC0 | i % 32).toLatin1();
  // chip count, 96 bytes at 20, 104 bytes at 80, the end pointer, the event pointers
  struct Case {
    int exchange;
    bool noReply;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, false}, Case{4, true},
                       Case{5, false}}) {
    SCOPED_TRACE(testing::Message() << "exchange " << c.exchange << (c.noReply ? " no reply" : " bad checksum"));
    sim->writeKeyList(someKeys(3));
    sim->write(sim::Memory::Clock, 0x08, {0x30, 0, 0, 0x30, 0, 0, 0x30, 0, 0});
    ui.messages.clear();
    ui.nextFile = writeFile(text);
    sim->clearLog();
    sim::Faults f;
    f.noReply = c.noReply;
    f.badChecksum = !c.noReply;
    f.count = 1;
    f.everyNth = c.exchange;
    sim->setFaults(f);
    click("sbWtm");
    sim->clearFaults();
    EXPECT_EQ(sent().size(), size_t(c.exchange));  // stops at the failed exchange
    EXPECT_FALSE(status().contains(QString::fromUtf8("Ключи зап")));
    if (c.exchange == 1) {
      EXPECT_TRUE(ui.messages.isEmpty());
      EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0x2Fu);
    } else {
      ASSERT_EQ(ui.messages.size(), 1);
      EXPECT_EQ(ui.messages[0], QString::fromUtf8(kKeyWriteIncompleteText));
    }
    // The same file again, on a good link: list, end and event table agree.
    ui.messages.clear();
    ui.nextFile = writeFile(text);
    click("sbWtm");
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(status(), QString::fromUtf8(" Ключи зап"));  // over TCP a success empties the status first
    EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0xE8u);
    const auto p = sim->eventPointers();
    EXPECT_EQ(p.tabl, 0xE8u);
    EXPECT_EQ(p.beg, 0xE8u);
    EXPECT_EQ(p.end, 0xE8u);
    const auto keys = sim->read(sim::Memory::Flash, 0x20, 200);
    EXPECT_EQ(keys[0], 0x00);
    EXPECT_EQ(keys[3], 0x00);
    EXPECT_EQ(keys[195], 0x00);
    EXPECT_EQ(keys[198], 0x27);  // the last key's low byte, 0x1027
    EXPECT_EQ(keys[199], 0xC7);
  }
}

TEST_F(KeyListTest, EraseEmptiesListAndEventsAtTheKnownTable) {
  sim->writeKeyList(someKeys(3));
  // The poll's event read keeps the console's copy of Tabl.
  form->eventLogPanel().EventRead();
  EXPECT_EQ(form->state().tabl, 0x30);
  sim->appendEvent(sim->eventRecord(0x10, 1));
  sim->clearLog();
  click("sbClrTm");
  EXPECT_EQ(sent(), (std::vector<Bytes>{{7, 0x04, 0, 0, 0x20, 0, 0}, {9, 0x08, 0x30, 0, 0, 0x30, 0, 0, 0x30, 0, 0}}));
  EXPECT_EQ(flash24(sim::map::flKeyListEnd), 0x20u);
  EXPECT_EQ(sim->eventPointers().end, 0x30u);
  EXPECT_EQ(edit("edKolTm")->text(), "");
}

}  // namespace
}  // namespace fc::test
