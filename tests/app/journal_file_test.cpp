// The event journal's file: lines, rotation, and a place it cannot write.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/event_journal.h"
#include "common/file_lines.h"
#include "app/settings_file.h"

namespace fc {
namespace {

const QDateTime kWhen(QDate(2026, 12, 30), QTime(18, 20, 1));

using test::fileText;

TEST(JournalFile, LinesCarryTimeLinkAndAddressAndAccumulate) {
  QTemporaryDir dir;
  EventJournal j({dir.filePath("a/b/events.log")});  // folders are made
  ASSERT_TRUE(j.append({QString::fromUtf8("Пожар !!!    n0000 г01"), "second"}, kWhen, "TCP 127.0.0.1:1001", "03"));
  ASSERT_TRUE(j.append({"third"}, kWhen.addSecs(1), "COM 2 (/dev/ttyS1)", "10"));
  EXPECT_EQ(fileText(j.path()), QString::fromUtf8("2026-12-30 18:20:01  TCP 127.0.0.1:1001  K=03  Пожар !!!    n0000 г01\n"
                                                 "2026-12-30 18:20:01  TCP 127.0.0.1:1001  K=03  second\n"
                                                 "2026-12-30 18:20:02  COM 2 (/dev/ttyS1)  K=10  third\n"));
}

struct RotationCase {
  qint64 rotateBytes;
  int keep;
  int batches;
  int filesAfter;  // the current one and the earlier ones kept
};

class JournalRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(JournalRotation, StartsANewFileAndKeepsTheLastOnes) {
  const RotationCase& c = GetParam();
  QTemporaryDir dir;
  EventJournal j({dir.filePath("events.log"), c.rotateBytes, c.keep});
  // Each batch is one line of 100 bytes with its stamp.
  for (int i = 0; i < c.batches; ++i)
    ASSERT_TRUE(j.append({QString("batch %1 ").arg(i, 3, 10, QChar('0')).leftJustified(60, 'x')}, kWhen, "TCP", "03"));
  QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files.size(), c.filesAfter) << files.join(' ').toStdString();
  // The newest batch is in the current file, and .1 ends with the batch
  // just before the current file's first: nothing lost at a change of file.
  auto batch = [](int i) { return QString("batch %1").arg(i, 3, 10, QChar('0')); };
  const QString current = fileText(j.path());
  EXPECT_TRUE(current.contains(batch(c.batches - 1)));
  if (c.filesAfter > 1) {
    const int first = current.mid(current.indexOf("batch ") + 6, 3).toInt();
    const QStringList earlier = fileText(j.path() + ".1").trimmed().split('\n');
    EXPECT_TRUE(earlier.last().contains(batch(first - 1))) << earlier.last().toStdString();
  }
  EXPECT_FALSE(QFile::exists(j.path() + "." + QString::number(c.keep + 1)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, JournalRotation,
                         ::testing::Values(RotationCase{150, 5, 3, 3},   // a line per file
                                           RotationCase{150, 5, 20, 6},  // five earlier ones kept
                                           RotationCase{250, 2, 20, 3},  // two lines per file, two kept
                                           RotationCase{0, 5, 50, 1}));  // without bound

// Two consoles keep one journal (the default path is the same for both):
// when one starts a new file, the other must write on into the new file, not
// into the renamed or removed one, where its lines would be misplaced or lost.
TEST(JournalFile, TwoWritersOfOneFileFollowEachOthersRotation) {
  for (const int keep : {0, 1, 5}) {
    SCOPED_TRACE(keep);
    QTemporaryDir dir;
    const QString path = dir.filePath("events.log");
    EventJournal a({path, 250, keep}), b({path, 250, keep});
    for (int i = 0; i < 12; ++i) {
      EventJournal& j = i % 2 ? b : a;
      const QString line = QString("line %1 ").arg(i, 2, 10, QChar('0')).leftJustified(60, 'x');
      ASSERT_TRUE(j.append({line}, kWhen, "TCP", "03"));
      EXPECT_TRUE(fileText(path).contains(line)) << "line " << i << " is not in the current file";
    }
  }
}

// A second console joins a journal that has earlier files already. Where a
// file held open by another cannot be moved away, a change of file cannot
// happen; the earlier files must then stay as they are, not be pushed on and
// out at every append until none is left.
TEST(JournalFile, EarlierFilesOutliveASecondWriter) {
  QTemporaryDir dir;
  const QString path = dir.filePath("events.log");
  EventJournal a({path, 250, 5}), b({path, 250, 5});
  auto line = [](int i) { return QString("line %1 ").arg(i, 2, 10, QChar('0')).leftJustified(60, 'x'); };
  // Two lines fill a file: a alone leaves three, then the two take turns.
  for (int i = 0; i < 12; ++i) {
    EventJournal& j = i < 6 || i % 2 == 0 ? a : b;
    ASSERT_TRUE(j.append({line(i)}, kWhen, "TCP", "03")) << i;
  }
  QString all = fileText(path);
  for (int k = 1; k <= 5; ++k)
    if (QFile::exists(path + "." + QString::number(k))) all += fileText(path + "." + QString::number(k));
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(all.contains(line(i))) << "line " << i << " is in no file";
}

// An earlier file held open by a viewer (on Windows it cannot then be
// moved): the files above it must not be pushed on and out at every append.
TEST(JournalFile, AnEarlierFileHeldOpenKeepsTheOnesAboveIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("events.log");
  EventJournal j({path, 250, 5});
  auto line = [](int i) { return QString("line %1 ").arg(i, 2, 10, QChar('0')).leftJustified(60, 'x'); };
  // Two lines a file: .1 to .3 exist.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(j.append({line(i)}, kWhen, "TCP", "03")) << i;
  ASSERT_TRUE(QFile::exists(path + ".3"));
  QFile viewer(path + ".1");
  ASSERT_TRUE(viewer.open(QIODevice::ReadOnly));
  // Two more files' worth: where the files can move, five earlier ones still hold them all.
  for (int i = 8; i < 12; ++i) ASSERT_TRUE(j.append({line(i)}, kWhen, "TCP", "03")) << i;
  viewer.close();
  QString all = fileText(path);
  for (int k = 1; k <= 5; ++k)
    if (QFile::exists(path + "." + QString::number(k))) all += fileText(path + "." + QString::number(k));
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(all.contains(line(i))) << "line " << i << " is in no file";
}

TEST(JournalFile, AFolderItCannotMakeIsToldAndTriedAgain) {
  QTemporaryDir dir;
  {
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  EventJournal j({dir.filePath("plain/events.log")});
  EXPECT_FALSE(j.append({"lost"}, kWhen, "TCP", "03"));
  EXPECT_FALSE(j.error().isEmpty());
  ASSERT_TRUE(QFile::remove(dir.filePath("plain")));
  EXPECT_TRUE(j.append({"kept"}, kWhen, "TCP", "03"));
  EXPECT_TRUE(j.error().isEmpty());
  EXPECT_TRUE(fileText(j.path()).endsWith("kept\n"));
}

// Lines that could not be written wait and go, with their own time and
// before the newer ones, once the journal can be written again.
TEST(JournalFile, LinesOfAFailedWriteGoFirstOnceItCanWriteAgain) {
  QTemporaryDir dir;
  {
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  EventJournal j({dir.filePath("plain/events.log")});
  EXPECT_FALSE(j.append({"first", "second"}, kWhen, "TCP", "03"));
  EXPECT_FALSE(j.append({"third"}, kWhen.addSecs(5), "COM 2", "10"));
  EXPECT_GT(j.waitingBytes(), 0);
  ASSERT_TRUE(QFile::remove(dir.filePath("plain")));
  EXPECT_TRUE(j.append({"fourth"}, kWhen.addSecs(9), "TCP", "03"));
  EXPECT_EQ(j.waitingBytes(), 0);
  EXPECT_EQ(fileText(j.path()), "2026-12-30 18:20:01  TCP  K=03  first\n"
                               "2026-12-30 18:20:01  TCP  K=03  second\n"
                               "2026-12-30 18:20:06  COM 2  K=10  third\n"
                               "2026-12-30 18:20:10  TCP  K=03  fourth\n");
  EXPECT_TRUE(j.append({"fifth"}, kWhen, "TCP", "03"));
  EXPECT_EQ(fileText(j.path()).count('\n'), 5);  // written once each
}

// A journal that never comes back holds a bounded backlog, of whole lines,
// the newest kept.
TEST(JournalFile, TheWaitingLinesAreBoundedAndWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("events.log"));
  EventJournal j({dir.filePath("events.log")});
  const QStringList batch(4096, QString(250, 'x'));
  int batches = 0;
  while (batches * 4096LL * 250 < 2 * EventJournal::kMaxWaitingBytes) {
    EXPECT_FALSE(j.append(batch, kWhen, "TCP", "03"));
    ++batches;
  }
  EXPECT_LE(j.waitingBytes(), EventJournal::kMaxWaitingBytes);
  EXPECT_GT(j.waitingBytes(), EventJournal::kMaxWaitingBytes / 2);
  ASSERT_TRUE(QDir(dir.path()).rmdir("events.log"));
  ASSERT_TRUE(j.append({"last"}, kWhen, "TCP", "03"));
  const QStringList lines = fileText(j.path()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.last(), "2026-12-30 18:20:01  TCP  K=03  last");
  for (const QString& l : lines.mid(0, lines.size() - 1))
    ASSERT_EQ(l, "2026-12-30 18:20:01  TCP  K=03  " + QString(250, 'x'));
}

// A console that died in the middle of a write left half a line: the next
// console's first line starts a line of its own.
TEST(JournalFile, AHalfLineLeftByACrashIsNotJoinedToTheNextLine) {
  QTemporaryDir dir;
  const QString path = dir.filePath("events.log");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2026-12-30 18:00:00  TCP  K=03  whole\n2026-12-30 18:00:01  TC");
  }
  EventJournal j({path});
  ASSERT_TRUE(j.append({"next"}, kWhen, "TCP", "03"));
  ASSERT_TRUE(j.append({"after"}, kWhen, "TCP", "03"));
  EXPECT_EQ(fileText(path), "2026-12-30 18:00:00  TCP  K=03  whole\n2026-12-30 18:00:01  TC\n"
                           "2026-12-30 18:20:01  TCP  K=03  next\n"
                           "2026-12-30 18:20:01  TCP  K=03  after\n");
}

TEST(JournalFile, ADirectoryOrAFifoIsNotWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("events.log"));
  EventJournal j({dir.filePath("events.log")});
  EXPECT_FALSE(j.append({"x"}, kWhen, "TCP", "03"));
  EXPECT_EQ(j.error(), "it is not a regular file");
}

TEST(JournalFile, DefaultFollowsTheDataFolder) {
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/fc-data-home");
#ifdef _WIN32
  // Windows has no XDG folders: the local application data folder.
  EXPECT_TRUE(defaultJournalPath().endsWith("/AppData/Local/fire-console/events.log", Qt::CaseInsensitive))
      << defaultJournalPath().toStdString();
#else
  EXPECT_EQ(defaultJournalPath(), "/tmp/fc-data-home/fire-console/events.log");
#endif
  qputenv("XDG_DATA_HOME", old);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

Settings journalSettings(const QByteArray& ini, QString* warnings) {
  QTemporaryDir dir;
  QFile f(dir.filePath("console.ini"));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[journal]\n" + ini);
  f.close();
  return loadSettings(f.fileName(), warnings);
}

TEST(JournalSettings, TakenOrWarnedWithTheDefaultsKept) {
  QString w;
  Settings s = journalSettings("enabled=off\nfile=/tmp/j.log\nrotate_mb=0\nkeep=2\n", &w);
  EXPECT_TRUE(w.isEmpty()) << w.toStdString();
  EXPECT_FALSE(s.journalEnabled);
  EXPECT_EQ(s.journalFile, "/tmp/j.log");
  EXPECT_EQ(s.journalRotateMb, 0);
  EXPECT_EQ(s.journalKeep, 2);

  w.clear();
  s = journalSettings("enabled=maybe\nrotate_mb=-1\nkeep=lots\n", &w);
  EXPECT_TRUE(s.journalEnabled);
  EXPECT_EQ(s.journalRotateMb, 10);
  EXPECT_EQ(s.journalKeep, 5);
  EXPECT_EQ(w.count('\n'), 3) << w.toStdString();
  EXPECT_TRUE(w.contains("journal/enabled")) << w.toStdString();
}

}  // namespace
}  // namespace fc
