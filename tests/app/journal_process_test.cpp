// The journal of a real console run on the demo controller: what the poll
// showed is in the file after the poll is switched on again and after the
// process is killed, and an unwritable journal is told on standard error.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "console_process.h"
#include "common/file_lines.h"

namespace fc::test {
namespace {

// The event lines of "mmSob[I]: LINE" output.
QStringList printedEvents(const QString& out) {
  QStringList lines;
  static const QRegularExpression re("^mmSob\\[\\d+\\]: (.* a[0-9A-F]{6})$");
  for (const QString& l : out.split('\n'))
    if (auto m = re.match(l); m.hasMatch()) lines << m.captured(1);
  return lines;
}

const char* const kPollTwice =
    "click sbOnOfRs\n"
    "click sbOnOfOpros\n"
    "wait 1500\n"
    "print mmSob\n"
    "click sbOnOfOpros\n"
    "click sbOnOfOpros\n"
    "wait 6000\n"
    "print mmSob\n"
    "print lbIP\n";

TEST(JournalProcess, KilledConsoleKeepsEveryShownEventOnce) {
  QTemporaryDir dir;
  QFile script(dir.filePath("poll.fcs"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QByteArray(kPollTwice) + "wait 600000\n");
  script.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", dir.path());
  env.insert("XDG_RUNTIME_DIR", dir.path());
  env.insert("XDG_DATA_HOME", dir.filePath("data"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(FC_CONSOLE_BIN, {"--demo", "--script", script.fileName()});
  ASSERT_TRUE(p.waitForStarted());
  QString out;
  while (!out.contains("lbIP: ") && p.state() == QProcess::Running) {
    p.waitForReadyRead(1000);
    out += QString::fromUtf8(p.readAllStandardOutput());
  }
  ASSERT_TRUE(out.contains("lbIP: ")) << out.toStdString();
  ::kill(pid_t(p.processId()), SIGKILL);
  p.waitForFinished();

  const QStringList shown = printedEvents(out);
  ASSERT_FALSE(shown.isEmpty()) << out.toStdString();
  const QStringList journal = fileLines(dir.filePath("data/fire-console/events.log"));
  // Each line: date, time, link, address, then the line as shown.
  static const QRegularExpression stamp(
      "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  TCP 127\\.0\\.0\\.1:\\d+  K=03  (.*)$");
  QStringList journalled;
  for (const QString& l : journal) {
    const auto m = stamp.match(l);
    ASSERT_TRUE(m.hasMatch()) << l.toStdString();
    journalled << m.captured(1);
  }
  for (const QString& l : shown) EXPECT_EQ(journalled.count(l), 1) << l.toStdString();
  EXPECT_EQ(QSet<QString>(journalled.begin(), journalled.end()).size(), journalled.size());
}

TEST(JournalProcess, UnwritableJournalIsToldOnceAndTheRunGoesOn) {
  ConsoleProcess console;
  {
    QFile plain(console.path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  const ConsoleRun r =
      console.runText(kPollTwice, {"--demo", "--journal", console.path("plain/events.log")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE(printedEvents(r.out.join('\n')).isEmpty());
  EXPECT_EQ(r.err.count("cannot write the event journal"), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("plain/events.log"));
}

// A file size limit (ulimit -f) reached by the journal is a full disk to
// tell, not the end of the console; no half line is left behind.
TEST(JournalProcess, AFileSizeLimitIsToldAndTheRunGoesOn) {
  ConsoleProcess console;
  const QString path = console.path("journal/events.log");
  const QByteArray earlier = QByteArray(99, 'x') + '\n';
  {
    ASSERT_TRUE(QDir().mkpath(console.path("journal")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 10; ++i) f.write(earlier);
  }
  // Room for one more line of the demo's first read, never for all of it.
  const rlim_t limit = rlim_t(10 * earlier.size() + 120);
  const ConsoleRun r = console.run(console.writeScript(kPollTwice), {"--demo", "--journal", path}, false, [limit] {
    struct rlimit l {};
    ::getrlimit(RLIMIT_FSIZE, &l);
    l.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &l);
  });
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_GT(printedEvents(r.out.join('\n')).size(), 1);
  EXPECT_EQ(r.err.count("cannot write the event journal"), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << r.err.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), earlier.repeated(10));
}

TEST(JournalProcess, SettingTurnsItOff) {
  ConsoleProcess console;
  QFile ini(console.path("fire-console/console.ini"));
  ASSERT_TRUE(QDir().mkpath(console.path("fire-console")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[journal]\nenabled=false\n");
  ini.close();
  const ConsoleRun r = console.runText(kPollTwice, {"--demo"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE(printedEvents(r.out.join('\n')).isEmpty());
  EXPECT_FALSE(QFile::exists(console.path("fire-console/events.log")));
}

TEST(JournalProcess, ScriptSavesTheMemoAsCsv) {
  ConsoleProcess console;
  const QString csv = console.path("events.csv");
  const ConsoleRun r = console.runText(QString("click sbOnOfRs\nclick sbOnOfOpros\nwait 1500\n"
                                               "file %1\nmenu mmSob \"Сохранить как…\"\n"
                                               "menu mmSob Nothing\n")
                                           .arg(csv),
                                       {"--demo"});
  EXPECT_NE(r.exitCode, 0);  // the second menu line names no entry
  EXPECT_TRUE(r.err.contains(QString::fromUtf8("has no entry \"Nothing\" (it has: Копировать, Выделить всё, "
                                               "Сохранить как…)")))
      << r.err.toStdString();
  const QStringList rows = fileLines(csv);
  ASSERT_GT(rows.size(), 1);
  EXPECT_TRUE(rows[0].contains("pc_time,controller_time"));
}

}  // namespace
}  // namespace fc::test
