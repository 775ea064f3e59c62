// Command line, settings file, COM device names and the exchange trace.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "app/options.h"
#include "app/settings_file.h"
#include "app/trace_file.h"
#include "window/settings.h"

namespace fc::test {

TEST(Options, ParsesEveryOption) {
  auto o = parseOptions({"fire-console", "--demo", "--settings", "a.ini", "--trace", "t.log",
                         "--script", "s.fcs"});
  EXPECT_TRUE(o.error.isEmpty());
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.settingsFile, "a.ini");
  EXPECT_EQ(o.traceFile, "t.log");
  EXPECT_EQ(o.scriptFile, "s.fcs");
  EXPECT_TRUE(parseOptions({"x", "--help"}).help);
  EXPECT_TRUE(parseOptions({"x", "--version"}).version);
  EXPECT_FALSE(parseOptions({"x", "--trace"}).error.isEmpty()) << "a missing value is an error";
  EXPECT_FALSE(parseOptions({"x", "--bogus"}).error.isEmpty());
}

// An empty value, as a shell gives for an unset variable, names no file; taken
// as none, "--script" would open the window for nobody and never end.
TEST(Options, AnEmptyFileNameIsAnError) {
  for (const char* option : {"--script", "--trace", "--settings", "--journal"}) {
    const ConsoleOptions o = parseOptions({"x", option, "", "--demo"});
    EXPECT_TRUE(o.error.contains(option)) << option << ": " << o.error.toStdString();
    EXPECT_TRUE(o.scriptFile.isEmpty() && o.traceFile.isEmpty() && o.settingsFile.isEmpty() &&
                o.journalFile.isEmpty());
  }
  EXPECT_TRUE(parseOptions({"x", "--script", " "}).error.isEmpty()) << "a blank is a name";
}

TEST(SettingsFile, ReadsValuesAndKeepsDefaultsForBadOnes) {
  QString warnings;
  Settings s = loadSettings(FC_TEST_DATA "/console.ini", &warnings);
  EXPECT_EQ(s.gatewayIp, "127.0.0.1");
  EXPECT_EQ(s.acceptedKeyNumbers, (std::vector<std::string>{"0A0B0C0D", "11223344"}));
  EXPECT_EQ(s.bootGuard, 0x1234);
  EXPECT_EQ(s.devicePathFor("1"), "/dev/ttyUSB0");
  EXPECT_EQ(s.devicePathFor("2"), "/dev/ttyS1") << "a value that is no path is ignored";
  EXPECT_TRUE(warnings.contains("nothex99"));
  EXPECT_TRUE(warnings.contains("com/2"));
}

TEST(SettingsFile, MissingFileGivesDefaults) {
  Settings d;
  Settings s = loadSettings("/nonexistent/console.ini");
  EXPECT_EQ(s.gatewayIp, d.gatewayIp);
  EXPECT_EQ(s.bootGuard, d.bootGuard);
  EXPECT_EQ(s.acceptedKeyNumbers.size(), 2u);
}

TEST(SettingsFile, WhatCannotBeReadIsReportedWithTheDefaults) {
  QTemporaryDir dir;
  // A FIFO is run with the whole program, where a read of it would block.
  struct Case { QString path; bool mustExist; const char* why; };
  const Case cases[] = {{dir.path(), false, "directory"},
                        {"/dev/null", true, "not a regular file"},
                        {dir.filePath("missing.ini"), true, "no such file"}};
  for (const auto& c : cases) {
    QString warnings;
    const Settings s = loadSettings(c.path, &warnings, c.mustExist);
    EXPECT_EQ(s.gatewayIp, Settings().gatewayIp) << c.why;
    EXPECT_TRUE(warnings.contains("cannot read the settings file " + c.path)) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(c.why)) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QString::fromStdString(Settings().gatewayIp)))
        << "names the defaults it uses: " << warnings.toStdString();
  }
  QString quiet;
  loadSettings(dir.filePath("missing.ini"), &quiet);
  EXPECT_TRUE(quiet.isEmpty()) << "no file at the default place is no fault";
}

// A huge file named by mistake (a log, a disk image) is not read into memory:
// reading it whole ran the console out of memory at start.
TEST(SettingsFile, AFileTooLargeForSettingsIsNotRead) {
  QTemporaryDir dir;
  QFile f(dir.filePath("huge.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[boot]\nguard=0x1234\n");
  ASSERT_TRUE(f.resize(16 * 1024 * 1024 + 1));  // sparse: no disk taken
  f.close();
  QString warnings;
  EXPECT_EQ(loadSettings(f.fileName(), &warnings).bootGuard, Settings().bootGuard);
  EXPECT_TRUE(warnings.contains("cannot read the settings file " + f.fileName() + " (it is larger than 16 MiB"))
      << warnings.toStdString();
  ASSERT_TRUE(f.resize(16 * 1024 * 1024));
  QString atLimit;
  (void)loadSettings(f.fileName(), &atLimit);
  EXPECT_FALSE(atLimit.contains("larger")) << atLimit.left(300).toStdString();
}

TEST(SettingsFile, UnreadableFileIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  QTemporaryDir dir;
  QFile f(dir.filePath("locked.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[boot]\nguard=0x1234\n");
  f.close();
  ASSERT_TRUE(f.setPermissions(QFileDevice::Permissions()));
  QString warnings;
  EXPECT_EQ(loadSettings(f.fileName(), &warnings).bootGuard, Settings().bootGuard);
  EXPECT_TRUE(warnings.contains("cannot read the settings file")) << warnings.toStdString();
}

TEST(SettingsFile, TextWithANulIsNoValue) {
  QTemporaryDir dir;
  QFile f(dir.filePath("nul.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A raw NUL and the escape that QSettings turns into one.
  static const char text[] = "[gateway]\naddress=127.0.0.1\0junk\n[com]\n1=/dev/ttyS0\0x\n2=/dev/ttyUSB\\0\n";
  f.write(text, sizeof text - 1);
  f.close();
  QString warnings;
  const Settings s = loadSettings(f.fileName(), &warnings);
  EXPECT_EQ(s.gatewayIp, Settings().gatewayIp);
  EXPECT_TRUE(warnings.contains("gateway/address")) << warnings.toStdString();
  EXPECT_EQ(s.devicePathFor("1"), "/dev/ttyS0") << "the default, not the value cut short";
  EXPECT_EQ(s.devicePathFor("2"), "/dev/ttyS1");
  EXPECT_TRUE(warnings.contains("com/1")) << warnings.toStdString();
  EXPECT_FALSE(warnings.contains(QChar(0)));
}

// QSettings cuts a value at its commas into a list: a typo such as
// "192.168.0,7" must be reported, not quietly turned into the default.
TEST(SettingsFile, AValueWithACommaIsReportedAndKeepsTheDefault) {
  QTemporaryDir dir;
  QFile f(dir.filePath("comma.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[gateway]\naddress=127.0.0,1\n[boot]\nguard=0x12,34\n");
  f.close();
  QString warnings;
  const Settings s = loadSettings(f.fileName(), &warnings);
  EXPECT_EQ(s.gatewayIp, Settings().gatewayIp);
  EXPECT_EQ(s.bootGuard, Settings().bootGuard);
  EXPECT_TRUE(warnings.contains("gateway/address is not an IPv4 address: 127.0.0,1")) << warnings.toStdString();
  EXPECT_TRUE(warnings.contains("boot/guard is not a 16-bit number: 0x12,34")) << warnings.toStdString();
}

namespace {
QString writeIni(const QTemporaryDir& dir, const QByteArray& content) {
  QFile f(dir.filePath("console.ini"));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
  return f.fileName();
}
}  // namespace

// A bad list grants nothing: the default keys are not put back in its place.
TEST(SettingsFile, AcceptedKeysThatDoNotParseAcceptNoKeyAndSaySo) {
  QTemporaryDir dir;
  QString warnings;
  const Settings s = loadSettings(writeIni(dir, "[cycle]\naccepted_keys=0A0B0C0, nothex99\n"), &warnings);
  EXPECT_TRUE(s.acceptedKeyNumbers.empty());
  EXPECT_TRUE(warnings.contains("not eight hex digits: 0A0B0C0")) << warnings.toStdString();
  EXPECT_TRUE(warnings.contains("answers no key as own")) << warnings.toStdString();

  // With a good entry left only it is answered, and the warning says no more.
  QString partial;
  const Settings p = loadSettings(writeIni(dir, "[cycle]\naccepted_keys=11223344, nothex99\n"), &partial);
  EXPECT_EQ(p.acceptedKeyNumbers, (std::vector<std::string>{"11223344"}));
  EXPECT_TRUE(partial.contains("nothex99")) << partial.toStdString();
  EXPECT_FALSE(partial.contains("no key as own")) << partial.toStdString();
}

// Each bad value is quoted so that the warnings print whole: a NUL would end
// them on standard error, and a huge value is cut as script errors are.
TEST(SettingsFile, WarningsQuoteTheirValuesSafely) {
  QTemporaryDir dir;
  static const char head[] = "[boot]\nguard=0x12\0""34\n[cycle]\naccepted_keys=";
  QByteArray text(head, sizeof head - 1);
  text += QByteArray(100000, 'Z') + "\n[gateway]\naddress=1.2.3\n";
  QString warnings;
  (void)loadSettings(writeIni(dir, text), &warnings);
  EXPECT_FALSE(warnings.contains(QChar(0)));
  EXPECT_TRUE(warnings.contains("boot/guard is not a 16-bit number: 0x12\\034")) << warnings.toStdString();
  EXPECT_TRUE(warnings.contains("gateway/address is not an IPv4 address: 1.2.3")) << "after the NUL";
  EXPECT_LT(warnings.size(), 1000);
  EXPECT_TRUE(warnings.contains(QString(80, 'Z') + QChar(0x2026))) << warnings.left(300).toStdString();
}

// A list of many bad entries (or many bad COM lines) is no more a huge warning
// than one huge value is: the message box must stay readable, and what the
// list comes to is still said.
TEST(SettingsFile, ManyBadEntriesMakeAShortWarning) {
  QTemporaryDir dir;
  QByteArray text = "[cycle]\naccepted_keys=";
  for (int i = 0; i < 5000; ++i) text += (i ? "," : "") + QByteArray("0000000G");
  text += "\n[com]\n";
  for (int i = 0; i < 5000; ++i) text += QByteArray::number(i + 1) + "=ttyS" + QByteArray::number(i) + "\n";
  QString warnings;
  const Settings s = loadSettings(writeIni(dir, text), &warnings);
  EXPECT_TRUE(s.acceptedKeyNumbers.empty());
  EXPECT_TRUE(s.comPaths.empty());
  EXPECT_LT(warnings.count('\n'), 40) << warnings.left(300).toStdString();
  EXPECT_TRUE(warnings.contains("answers no key as own")) << warnings.right(300).toStdString();
  EXPECT_TRUE(warnings.contains("4990 more")) << warnings.right(600).toStdString();
}

TEST(SettingsFile, AFileThatIsNotUtf8TextIsReportedWithTheDefaults) {
  QTemporaryDir dir;
  const QString ini = QStringLiteral("[boot]\r\nguard=0x1234\r\n");
  QByteArray utf16le("\xFF\xFE");
  for (QChar c : ini) utf16le += char(c.unicode()), utf16le += '\0';
  QByteArray bare;  // the same without its byte-order mark
  for (QChar c : ini) bare += char(c.unicode()), bare += '\0';
  static const char elf[] = "\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0\xC3\xFF\xFE";
  const QByteArray binary(elf, sizeof elf - 1);
  struct Case { const char* what; QByteArray bytes; };
  for (const Case& c : {Case{"UTF-16", utf16le}, Case{"UTF-16 without a mark", bare}, Case{"binary", binary}}) {
    QString warnings;
    const Settings s = loadSettings(writeIni(dir, c.bytes), &warnings);
    EXPECT_EQ(s.bootGuard, Settings().bootGuard) << c.what;
    EXPECT_TRUE(warnings.contains("is not UTF-8 text")) << c.what << ": " << warnings.toStdString();
    EXPECT_TRUE(warnings.contains("using the defaults")) << c.what;
  }
  // Text in UTF-8 beyond ASCII is text.
  QString quiet;
  EXPECT_EQ(loadSettings(writeIni(dir, "; шлюз\n[boot]\nguard=0x1234\n"), &quiet).bootGuard, 0x1234);
  EXPECT_TRUE(quiet.isEmpty()) << quiet.toStdString();
}

// A misspelt key, one in another case or one outside its section is not
// read: its default stays in force, and the warning must say so.
TEST(SettingsFile, AKeyTheConsoleDoesNotReadIsReported) {
  QTemporaryDir dir;
  struct Case { const char* text; const char* named; };
  const Case cases[] = {
      {"[gateway]\nadress=127.0.0.1\n", "gateway/adress"},
      {"address=127.0.0.1\n[gateway]\n", "address"},
      {"[cycle]\naccepted_key=11223344\n", "cycle/accepted_key"},
      {"[boot]\nguard=0x1234\n[journal]\nrotate=5\n", "journal/rotate"},
      {"[com]\n1\\2=/dev/ttyUSB0\n", "com/1/2"},
#ifndef _WIN32
      // QSettings finds keys by their case here (not on Windows).
      {"[Gateway]\nAddress=127.0.0.1\n", "Gateway/Address"},
#endif
  };
  for (const Case& c : cases) {
    QString warnings;
    const Settings s = loadSettings(writeIni(dir, c.text), &warnings);
    EXPECT_EQ(s.gatewayIp, Settings().gatewayIp) << c.text;
    EXPECT_TRUE(warnings.contains(QString(c.named) + " ignored: no such setting")) << c.text << warnings.toStdString();
    EXPECT_TRUE(warnings.contains("the settings are gateway/address, cycle/accepted_keys")) << warnings.toStdString();
  }
  // Every key the console reads, a comment either way, and a line put out
  // of use with # are no fault.
  QString quiet;
  const Settings s = loadSettings(
      writeIni(dir, "; site 4\n[gateway]\naddress=127.0.0.1\n#address=10.0.0.1\n[cycle]\naccepted_keys=11223344\n"
                    "[boot]\nguard=0x1234\n[com]\n3=/dev/ttyUSB0\n[journal]\nenabled=true\nfile=\n"
                    "rotate_mb=10\nkeep=5\n"),
      &quiet);
  EXPECT_EQ(s.gatewayIp, "127.0.0.1");
  EXPECT_TRUE(quiet.isEmpty()) << quiet.toStdString();
}

// A section header without its ] makes QSettings refuse the whole file: the
// warning names that line, not a read that did not fail.
TEST(SettingsFile, ASectionWithoutItsBracketIsNamedByItsLine) {
  QTemporaryDir dir;
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    const QByteArray text = QByteArray("\xEF\xBB\xBF[gateway]") + eol + "address=127.0.0.1" + eol + eol + "  [boot" + eol +
                            "guard=0x1234" + eol;
    QString warnings;
    const QString path = writeIni(dir, text);
    const Settings s = loadSettings(path, &warnings);
    EXPECT_EQ(s.gatewayIp, Settings().gatewayIp);
    EXPECT_TRUE(warnings.contains("the settings file " + path + " is not an INI file: line 4 opens a section")) << warnings.toStdString();
    EXPECT_FALSE(warnings.contains("cannot read")) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains("using the defaults")) << warnings.toStdString();
  }
}

TEST(Settings, DevicePathForAChoice) {
  Settings s;
  struct Case { const char* choice; const char* path; };
  const Case cases[] = {{"1", "/dev/ttyS0"}, {"20", "/dev/ttyS19"}, {"/dev/pts/7", "/dev/pts/7"},
                        {"TCP", ""}, {"0", ""}, {"", ""}, {"3a", ""}};
  for (const auto& c : cases) EXPECT_EQ(s.devicePathFor(c.choice), c.path) << c.choice;
}

TEST(Trace, OneLinePerExchange) {
  ExchangeRecord r;
  r.time = std::chrono::system_clock::time_point{};
  r.link = "TCP";
  r.sent = {0xFF, 0x02, 0x0A};
  r.received = {};
  r.status = "Нет ответа tcp";
  const QString line = traceLine(r);
  EXPECT_TRUE(line.contains(" TCP out=FF020A in=- status=\"Нет ответа tcp\"")) << line.toStdString();
  EXPECT_FALSE(line.contains('\n'));
}

TEST(Trace, AWriteThatFailsIsReportedOnceAndTracingStops) {
  // As the console does: a reader that went away makes writes fail instead of killing us.
  const auto before = std::signal(SIGPIPE, SIG_IGN);
  {  // the trace closes before the handler is put back
    QTemporaryDir dir;
    const QString fifo = dir.filePath("trace.fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TraceFile trace;
    QStringList reports;
    trace.setReport([&](const QString& t) { reports << t; });
    ASSERT_TRUE(trace.open(fifo));
    ExchangeRecord r;
    r.link = "TCP";
    trace.write(r);
    EXPECT_FALSE(trace.failed());
    ::close(reader);
    for (int i = 0; i < 3; ++i) trace.write(r);
    EXPECT_TRUE(trace.failed());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(fifo)) << reports[0].toStdString();
  }
  std::signal(SIGPIPE, before);
}

// A file size limit (ulimit -f) met in the middle of a line: the report
// gives the system's reason, not an unknown error.
TEST(Trace, AWriteTheDiskTakesOnlyPartOfSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath("trace.txt");
  TraceFile trace;
  QStringList reports;
  trace.setReport([&](const QString& t) { reports << t; });
  ASSERT_TRUE(trace.open(path));
  ExchangeRecord r;
  r.link = "TCP";
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  trace.write(r);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(trace.failed());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << reports[0].toStdString();
}

}  // namespace fc::test
