// What the window keeps of the events it shows: the journal beside the
// memo, and "Сохранить как…" of the memos.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/event_journal.h"
#include "common/file_lines.h"
#include "common/form_fixture.h"
#include "common/sim_link.h"
#include "keys/key_list_panel.h"
#include "poll/event_log_panel.h"
#include "window/line_log.h"
#include "window/memo_save.h"
#include "window/widgets.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace fc::test {
namespace {

// Runs the entry of a control's right-click menu, as a click on it would.
bool runMenuEntry(QWidget* w, const QString& text) {
  std::unique_ptr<QMenu> menu(memoContextMenu(w));
  if (!menu) return false;
  for (QAction* a : menu->actions())
    if (a->text() == text) {
      a->trigger();
      return true;
    }
  return false;
}

class JournalWindowTest : public FormFixture {
 protected:
  void adjustOptions(FormOptions& fo) override {
    EventJournal::Options jo;
    jo.path = journalPath();
    journal = std::make_unique<EventJournal>(jo);
    fo.journal = journal.get();
  }
  virtual QString journalPath() { return dir.filePath("journal/events.log"); }

  LineLog* memo() { return ctl<LineLog>("mmSob"); }
  QStringList memoEvents() { return memo()->lines().filter(QRegularExpression(" a[0-9A-F]{6}$")); }
  void pollOn() {
    if (colorOf(edit("edTopr")) != clLime) click("sbOnOfOpros");
  }
  void pollOff() {
    if (colorOf(edit("edTopr")) == clLime) click("sbOnOfOpros");
  }
  void tick() { form->pollPanel().tiOprosTimer(); }
  void addEvents(uint8_t code, int n, int first = 0) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(sim->appendEvent(sim->eventRecord(code, uint8_t(first + i))));
  }
  QString linkText() { return "TCP 127.0.0.1:" + QString::number(gateway->port()); }

  QTemporaryDir dir;
  std::unique_ptr<EventJournal> journal;
};

TEST_F(JournalWindowTest, EveryShownEventIsJournalledOnceAcrossAPollRestart) {
  sim->resetEvents(0x20);
  sim->setStatus(0x01);
  addEvents(0x10, 3);
  connectTcp();
  pollOn();
  tick();
  tick();  // nothing new: nothing more in the journal
  const QStringList first = memoEvents();
  ASSERT_EQ(first.size(), 3);

  // Switching the poll on again empties the memo; the journal keeps them.
  pollOff();
  addEvents(0x02, 2, 7);
  now = now.addSecs(90);
  pollOn();
  EXPECT_TRUE(memoEvents().isEmpty());
  tick();
  const QStringList second = memoEvents();
  ASSERT_EQ(second.size(), 2);

  const QStringList j = fileLines(journalPath());
  ASSERT_EQ(j.size(), 5) << j.join('\n').toStdString();
  const QString firstStamp = "2024-12-23 12:34:56  " + linkText() + "  K=03  ";
  const QString secondStamp = "2024-12-23 12:36:26  " + linkText() + "  K=03  ";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(j[i], firstStamp + first[i]);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(j[3 + i], secondStamp + second[i]);
}

TEST_F(JournalWindowTest, SaveAsWritesTheMemoAndItsCsv) {
  sim->resetEvents(0x20);
  sim->setStatus(0x01);
  ASSERT_TRUE(sim->appendEvent({0xA1, 0x07, 0x05, 0x4C, 0xBB, 0x22, 0x38, 0x0F}));
  addEvents(0x02, 1, 0x12);
  connectTcp();
  tick();  // the poll is off: nothing
  pollOn();
  tick();
  const QStringList shown = memo()->lines();
  ASSERT_EQ(shown.size(), 2);  // the poll emptied the heading

  ui.nextFile = dir.filePath("events.txt");
  ASSERT_TRUE(runMenuEntry(memo(), QString::fromUtf8(kSaveAsText)));
  EXPECT_EQ(fileLines(ui.nextFile), shown);
  EXPECT_TRUE(ui.saveFilters.contains("*.csv")) << ui.saveFilters.toStdString();

  ui.nextFile = dir.filePath("events.csv");
  ui.nextFilter = "CSV (*.csv)";
  ASSERT_TRUE(runMenuEntry(memo(), QString::fromUtf8(kSaveAsText)));
  QStringList csv = fileLines(ui.nextFile);
  ASSERT_EQ(csv.size(), 3);
  EXPECT_TRUE(csv[0].startsWith(QString::fromUtf8("\xEF\xBB\xBFpc_time,controller_time,code,event")));
  EXPECT_EQ(csv[1], QString::fromUtf8("2024-12-23 12:34:56,23.12.24 12:34:56,0F,Тревога !!!,г05,,05,A107,"
                                      "000020,A1 07 05 4C BB 22 38 0F\r"));
  EXPECT_TRUE(csv[2].contains(QString::fromUtf8(",02,1 касание,д12,12,,"))) << csv[2].toStdString();

  // A poll switched on again starts an empty memo and an empty CSV.
  pollOff();
  pollOn();
  ASSERT_TRUE(runMenuEntry(memo(), QString::fromUtf8(kSaveAsText)));
  EXPECT_EQ(fileLines(ui.nextFile).size(), 1);
}

TEST_F(JournalWindowTest, KeyMemoSavesItsLines) {
  auto* mmTm = ctl<LineLog>("mmTm");
  ui.nextFile = dir.filePath("keys.txt");
  ASSERT_TRUE(runMenuEntry(mmTm, QString::fromUtf8(kSaveAsText)));
  EXPECT_EQ(fileLines(ui.nextFile), mmTm->lines());
  EXPECT_FALSE(ui.saveFilters.contains("csv"));
  // A cancelled dialog writes nothing; a folder that is not there is told.
  ui.nextFile.clear();
  EXPECT_TRUE(runMenuEntry(mmTm, QString::fromUtf8(kSaveAsText)));
  EXPECT_TRUE(ui.messages.isEmpty());
  ui.nextFile = dir.filePath("missing/keys.txt");
  EXPECT_TRUE(runMenuEntry(mmTm, QString::fromUtf8(kSaveAsText)));
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(ui.messages[0].startsWith(QString::fromUtf8("Не удалось сохранить"))) << ui.messages[0].toStdString();
}

#ifndef _WIN32
// A save the disk cannot take is said, and what stood at the path stays: a
// FIFO (as a device) is not swapped for a plain file, and a full disk leaves
// no empty file behind a silence.
TEST_F(JournalWindowTest, SaveAsThatCannotLandIsToldAndReplacesNothing) {
  auto* mmTm = ctl<LineLog>("mmTm");
  const QString fifo = dir.filePath("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ui.nextFile = fifo;
  ASSERT_TRUE(runMenuEntry(mmTm, QString::fromUtf8(kSaveAsText)));
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
  EXPECT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(ui.messages.value(0).startsWith(QString::fromUtf8("Не удалось сохранить")));

  // Files of this process may not grow past 8 bytes: the write fails as on a full disk.
  ui.messages.clear();
  ui.nextFile = dir.filePath("full.txt");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ran = runMenuEntry(mmTm, QString::fromUtf8(kSaveAsText));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldSignal);
  ASSERT_TRUE(ran);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(ui.messages[0].startsWith(QString::fromUtf8("Не удалось сохранить"))) << ui.messages[0].toStdString();
  EXPECT_FALSE(QFile::exists(ui.nextFile));
}
#endif

// A journal whose folder cannot be made: here its parent is a file, which
// holds for root too (a read-only folder does not stop root).
class UnwritableJournalTest : public JournalWindowTest {
 protected:
  QString journalPath() override {
    QFile f(dir.filePath("plain"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return dir.filePath("plain/events.log");
  }
  // Two events shown by the poll's first tick, the journal failing.
  void twoEventsShown() {
    sim->resetEvents(0x20);
    sim->setStatus(0x01);
    addEvents(0x10, 2);
    connectTcp();
    pollOn();
    tick();
  }
};

TEST_F(UnwritableJournalTest, IsToldOnceInTheHintAndTheWindowGoesOn) {
  twoEventsShown();
  EXPECT_EQ(memoEvents().size(), 2);
  EXPECT_EQ(status(), "");  // the status text is the exchange's, as before
  const QString hint = edit("edTextRs")->toolTip();
  EXPECT_EQ(hint.count(QString::fromUtf8("Журнал событий не записывается")), 1) << hint.toStdString();
  EXPECT_TRUE(hint.contains("plain/events.log"));
  // Seen without the mouse, too: in the memo, after the events it could not keep.
  const QString notice = QString::fromUtf8("Журнал событий не записывается: ") + journal->path() + ": ";
  ASSERT_EQ(memo()->lines().size(), 3);
  EXPECT_TRUE(memo()->lines()[2].startsWith(notice)) << memo()->lines()[2].toStdString();
  addEvents(0x10, 1, 5);
  tick();
  EXPECT_EQ(memoEvents().size(), 3);
  EXPECT_EQ(memo()->lines().filter(notice).size(), 1);
  // The poll switched on again empties the memo, but for the notice: it still holds.
  pollOff();
  pollOn();
  ASSERT_EQ(memo()->lines().size(), 1);
  EXPECT_TRUE(memo()->lines()[0].startsWith(notice));
  EXPECT_EQ(edit("edTextRs")->toolTip().count(QString::fromUtf8("Журнал событий не записывается")), 1);
  EXPECT_TRUE(form->pollPanel().timerEnabled());
}

TEST_F(UnwritableJournalTest, HintLetsTheNoticeGoOnceTheJournalIsWrittenAgain) {
  const QString notice = QString::fromUtf8("Журнал событий не записывается");
  twoEventsShown();
  ASSERT_TRUE(edit("edTextRs")->toolTip().contains(notice));
  // The folder's place is free again: the next events land in the journal.
  ASSERT_TRUE(QFile::remove(dir.filePath("plain")));
  addEvents(0x10, 1, 5);
  tick();
  EXPECT_EQ(memoEvents().size(), 3);
  ASSERT_TRUE(QFile::exists(dir.filePath("plain/events.log")));
  EXPECT_FALSE(edit("edTextRs")->toolTip().contains(notice)) << edit("edTextRs")->toolTip().toStdString();
  EXPECT_EQ(memo()->lines().last(), QString::fromUtf8("Журнал событий снова записывается: ") + journal->path());
  // The two events shown while it failed are kept too, before the third, once each.
  const QStringList j = fileLines(dir.filePath("plain/events.log"));
  const QStringList shown = memoEvents();
  ASSERT_EQ(j.size(), 3) << j.join('\n').toStdString();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(j[i].endsWith("  " + shown[i])) << j[i].toStdString();
}

}  // namespace
}  // namespace fc::test
