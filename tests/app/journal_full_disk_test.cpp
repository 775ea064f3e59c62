// The event journal on a disk that takes only part of a write: a full disk,
// or a file size limit (ulimit -f), which this process can set for itself.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/resource.h>

#include "app/event_journal.h"
#include "common/file_lines.h"

namespace fc {
namespace {

const QDateTime kWhen(QDate(2026, 12, 30), QTime(18, 20, 1));

using test::fileText;

// A disk that takes only the first part of a write (full, or a file size
// limit): the part is taken back, the reason told, and once there is room the
// lines come whole and once.
TEST(JournalFullDisk, AWriteTheDiskTakesOnlyPartOfLeavesNoHalfLine) {
  QTemporaryDir dir;
  const QString path = dir.filePath("events.log");
  EventJournal j({path});
  ASSERT_TRUE(j.append({"before"}, kWhen, "TCP", "03"));
  const QString before = fileText(path);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = rlim_t(before.toUtf8().size() + 50);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = j.append({QString(30, 'a'), QString(30, 'b')}, kWhen, "TCP", "03");
  const QString error = j.error();
  const QString during = fileText(path);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(written);
  EXPECT_EQ(during, before);
  EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
  ASSERT_TRUE(j.append({"after"}, kWhen, "TCP", "03"));
  EXPECT_EQ(fileText(path), before + "2026-12-30 18:20:01  TCP  K=03  " + QString(30, 'a') + "\n" +
                               "2026-12-30 18:20:01  TCP  K=03  " + QString(30, 'b') + "\n" +
                               "2026-12-30 18:20:01  TCP  K=03  after\n");
}

}  // namespace
}  // namespace fc
