// The program's own options, run as the engineer runs them.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console_process.h"

namespace fc::test {

namespace {

// exitCode stays at -1 when the run is cut off by the timeout, so it matches neither of the
// expected values, 0 and 2.
struct Plain {
  int exitCode = -1;
  QString out, err;
};

// Passes only the given arguments, whereas ConsoleProcess::run always puts --script in front; the
// option tests need a command line without a script.
Plain runConsole(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets Qt start on a machine without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(FC_CONSOLE_BIN, args);
  Plain r;
  // After kill() the second wait lets the process end before p is destroyed. ADD_FAILURE does not
  // leave the function, hence the explicit return.
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "fire-console did not finish";
    return r;
  }
  r.exitCode = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace

TEST(ConsoleOptions, HelpVersionAndBadOptions) {
  Plain help = runConsole({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* o : {"--demo", "--settings", "--trace", "--script", "--version"})
    EXPECT_TRUE(help.out.contains(o)) << o;
  Plain version = runConsole({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.startsWith("fire-console ")) << version.out.toStdString();
  // Option errors go to standard error with status 2, while help and version text go to standard
  // output with status 0.
  Plain bad = runConsole({"--no-such-option"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(bad.err.contains("--no-such-option"));
  // An unset variable in `--script "$SCRIPT"`: an error, not a window nobody ends.
  Plain empty = runConsole({"--script", ""});
  EXPECT_EQ(empty.exitCode, 2);
  EXPECT_TRUE(empty.err.contains("--script needs a file name")) << empty.err.toStdString();
}

// Started over ssh or from a service with no display, the window says why it
// cannot open; Qt alone aborted with a core dump and advice to reinstall.
TEST(ConsoleOptions, NoDisplayIsSaidAndNoCrash) {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM must go too: an inherited "offscreen" would let the window open with no
  // display at all.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  // Settings and journal are looked for under these folders, so the user's own stay out of the
  // test.
  env.insert("XDG_CONFIG_HOME", dir.path());
  env.insert("XDG_DATA_HOME", dir.path());
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(FC_CONSOLE_BIN, {"--demo"});
  ASSERT_TRUE(p.waitForFinished(30000)) << "a window with no display came up";
  // Checked apart from the exit code, which means nothing after a crash: an abort gives CrashExit.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("fire-console: no display"));
}

TEST(ConsoleOptions, TraceWritesOneLinePerExchange) {
  ConsoleProcess console;
  const QString trace = console.path("exchanges.log");
  // Five commands, three exchanges: the status at address 03, the date, then the status at 3A.
  // Opening the link and setting the address field add no trace line.
  ConsoleRun r = console.runText(
      "click sbOnOfRs\nclick sbStatus\nclick sbDate\nset meAdrK 3A\nclick sbStatus\n",
      {"--demo", "--trace", trace});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QFile f(trace);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  // An ASSERT, because lines[0] and lines[2] are indexed below.
  ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
  // time, link, bytes out as on the wire, bytes in, status
  const QRegularExpression shape(
      "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} TCP out=[0-9A-F]+ in=([0-9A-F]+|-) status=\".*\"$");
  for (const QString& l : lines) EXPECT_TRUE(shape.match(l).hasMatch()) << l.toStdString();
  // The status request to address 03: FF 02 PPR3 CR, 03, FF 02 PPR4 CR, L=2, 01, checksum 00.
  EXPECT_TRUE(lines[0].contains("out=FF0250505233" "0D03" "FF0250505234" "0D" "020100 "))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith("status=\"\""));
  EXPECT_TRUE(lines[2].endsWith(QString::fromUtf8("status=\"Нет ответа tcp\"")))
      << "a controller address nobody has: " << lines[2].toStdString();
}

TEST(ConsoleOptions, TraceTellsWhyAPortDidNotOpen) {
  ConsoleProcess console;
  const QString trace = console.path("exchanges.log");
  const QString device = console.path("no-such-port");
  // The window shows only "Порт занят" (port busy); the system's actual reason is found in the
  // trace.
  ConsoleRun r = console.runText("set cbNcomm " + device + "\nclick sbOnOfRs\nexpect edTextRs \"Порт занят\"\n",
                                 {"--trace", trace});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QFile f(trace);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // The paths are escaped because a dot in them would match any character. Without the multiline
  // option, ^ and $ span the whole text, so a second trace line fails the match.
  const QRegularExpression line("^\\d{4}-\\d\\d-\\d\\dT[0-9:.]+ " + QRegularExpression::escape(device) +
                                " open failed: " + QRegularExpression::escape(device) + ": No such file or directory\n$");
  EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST(ConsoleOptions, SettingsThatAreNoRegularFileAreReportedAndTheWindowComesUp) {
  ConsoleProcess console;
  const QString fifo = console.path("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  // An empty name gives the temporary folder itself, so the second round passes a directory as the
  // settings file.
  for (const QString& settings : {fifo, console.path("")}) {
    // Nobody ever writes to the FIFO: a console that opens it waits forever.
    ConsoleRun r = console.runText("print edIP\n", {"--settings", settings});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot read the settings file " + settings)) << r.err.toStdString();
    // The message box line comes first, then the printed field; the size is asserted before both
    // are indexed.
    ASSERT_EQ(r.out.size(), 2) << r.out.join('\n').toStdString();
    EXPECT_TRUE(r.out[0].startsWith("message: cannot read the settings file " + settings)) << "in a box too";
    EXPECT_EQ(r.out[1], "edIP: 192.168.0.100") << "the default address";
  }
}

TEST(ConsoleOptions, StandardOutputWithoutAReaderIsReportedOnceAndTheScriptGoesOn) {
  ConsoleProcess console;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ::close(pipeFds[0]);  // the reader is gone before the first line
  // With the read end still open, the console's writes would land in the pipe's buffer and
  // succeed.
  const int writeEnd = pipeFds[1];
  const QString shot = console.path("after.png");
  // The modifier runs in the child after QProcess has set up its channels, so dup2 replaces the
  // captured standard output. r.out is therefore empty and only r.err can be checked.
  ConsoleRun r = console.run(console.writeScript("print edIP\nprint edPort\nscreenshot " + shot + "\n"),
                             {}, false, [writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
  ::close(writeEnd);
  // run() turns death by a signal into -1, so 3 can only come from a normal exit.
  EXPECT_EQ(r.exitCode, 3) << "not killed by SIGPIPE, and the lost output is in the exit status";
  // Both print lines fail, but one report is expected.
  EXPECT_EQ(r.err.count("cannot write to standard output"), 1) << r.err.toStdString();
  EXPECT_TRUE(QFile::exists(shot)) << "the script ran to its end";
}

TEST(ConsoleOptions, ATraceThatCannotBeWrittenIsReportedOnceAndInTheExitStatus) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ConsoleProcess console;
  // Every write to /dev/full fails as on a full disk.
  ConsoleRun r = console.runText("click sbOnOfRs\nclick sbStatus\nclick sbStatus\nprint edTextRs\n",
                                 {"--demo", "--trace", "/dev/full"});
  // The trace opens here and fails later, so the script runs and the status is 3; a trace that
  // cannot be opened gives 2.
  EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
  EXPECT_EQ(r.err.count("cannot write the trace to /dev/full"), 1) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringList{"edTextRs: "}) << "the exchanges went on";
}

TEST(ConsoleOptions, ATraceThatDoesNotOpenSaysWhyAndShowsNoWindow) {
  ConsoleProcess console;
  // The folder is never created, so opening the trace fails at the start.
  const QString inMissingFolder = console.path("no-such-folder/trace.txt");
  ConsoleRun r = console.runText("print edIP\n", {"--trace", inMissingFolder});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("cannot write the trace to " + inMissingFolder + ": ")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("No such file or directory")) << "the system's reason: " << r.err.toStdString();
  // Had the script run, print would have left an "edIP: " line here.
  EXPECT_TRUE(r.out.isEmpty()) << "the script did not run";
}

}  // namespace fc::test
