// fire-console --script against the simulated controller over TCP.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ctime>
#include <sys/stat.h>

#include "console_process.h"
#include "controller/status.h"
#include "sim/controller.h"
#include "sim/gateway.h"

namespace fc::test {
namespace {

std::vector<std::string> std8(const QStringList& l) {
  std::vector<std::string> v;
  for (const QString& s : l) v.push_back(s.toStdString());
  return v;
}

class ScriptConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gateway.start(0)); }
  void TearDown() override { gateway.stop(); }

  // The lines that point the link at the test's gateway and open it.
  QString connectLines() const {
    return QString("set edIP 127.0.0.1\nset edPort %1\nclick sbOnOfRs\n").arg(gateway.port());
  }

  sim::Controller sim;
  sim::Gateway gateway{sim};
  ConsoleProcess console;
};

TEST_F(ScriptConsoleTest, ReadsStatusAndClockOverTcp) {
  sim.setStatus(0x4D);
  std::tm t{};
  t.tm_year = 124, t.tm_mon = 11, t.tm_mday = 23, t.tm_hour = 12, t.tm_min = 34, t.tm_sec = 56;
  t.tm_wday = 1;
  sim.setClock(t);
  std::array<uint8_t, 7> clock{};
  const auto raw = sim.read(sim::Memory::Clock, 0, 7);
  std::copy(raw.begin(), raw.end(), clock.begin());

  ConsoleRun r = console.runText(connectLines() +
                                 "expect edColorRS.color clLime\n"
                                 "click sbStatus\n"
                                 "print sgStatData\n"
                                 "click sbDate\n"
                                 "print edTime\n"
                                 "expect edTextRs \"\"\n");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString statusLine =
      "sgStatData[0]: 4D|" + QString::fromStdString(statusText(0x4D));
  EXPECT_EQ(std8(r.out), std8({statusLine, "edTime: " + QString::fromStdString(clockReadText(clock))}));
}

TEST_F(ScriptConsoleTest, ExampleScriptReadsTheDemoController) {
  ConsoleRun r = console.run(FC_SOURCE_DIR "/examples/status_clock.fcs", {"--demo"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_EQ(r.out.size(), 3) << r.out.join('\n').toStdString();
  EXPECT_TRUE(QRegularExpression("^sgStatData\\[0\\]: [0-9A-F]{2}\\|\\S").match(r.out[0]).hasMatch())
      << r.out[0].toStdString();
  EXPECT_TRUE(r.out[1].startsWith("edTime: ") && r.out[1].size() > 8) << r.out[1].toStdString();
  EXPECT_EQ(r.out[2], "edTextRs: ");
}

TEST_F(ScriptConsoleTest, RunsOffscreenByItselfWithoutADisplay) {
  ConsoleRun r = console.runText("print lbPort\n", {}, /*bare=*/true);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(std8(r.out), std8({"lbPort: Port"}));
}

struct StatusCase {
  const char* title;
  const char* script;
  int exitCode;
  std::vector<std::string> out;
  const char* errLine;  // one whole line of stderr, "" for none
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.title; }
};

class ScriptStatusTest : public ScriptConsoleTest,
                         public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ScriptStatusTest, ExitStatusAndReports) {
  const StatusCase& c = GetParam();
  ConsoleRun r = console.runText(QString::fromUtf8(c.script));
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
  EXPECT_EQ(std8(r.out), c.out);
  QString want = QString::fromUtf8(c.errLine);
  if (!want.isEmpty()) {
    want.replace("FILE", r.scriptPath);
    const QStringList errLines = r.err.split('\n');
    EXPECT_TRUE(errLines.contains(want)) << r.err.toStdString() << "\nwant: " << want.toStdString();
  }
  EXPECT_FALSE(r.err.contains(": note:") && QString(c.errLine).isEmpty()) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptStatusTest,
    ::testing::Values(
        StatusCase{"AllHold",
                   "# comment\n\n   # indented comment\nexpect meAdrK 03\r\nexpect sbExit.hint Alt-X\n",
                   0, {}, ""},
        StatusCase{"FailedExpectRunsOn",
                   "print meAdrK\nexpect meAdrK 04\nexpect cbV232 19200\nprint lbIP\n", 1,
                   {"meAdrK: 03", "expect failed: 2: got \"03\" want \"04\"", "lbIP: IP"}, ""},
        StatusCase{"UnknownCommandStops",
                   "print lbIP\n\nfrob meAdrK\nprint lbPort\n", 2, {"lbIP: IP"},
                   "FILE:3: unknown command frob"},
        StatusCase{"ScriptErrorAfterFailedExpect", "expect lbIP X\nclick nothingHere\n", 2,
                   {"expect failed: 1: got \"IP\" want \"X\""},
                   "FILE:2: unknown control nothingHere"},
        StatusCase{"UnknownProperty", "print meAdrK.colour\n", 2, {},
                   "FILE:1: unknown control meAdrK.colour"},
        StatusCase{"WrongArgumentCount", "click sbExit now\n", 2, {}, "FILE:1: usage: click NAME"},
        StatusCase{"WaitNeedsANumber", "wait soon\n", 2, {},
                   "FILE:1: MS must be a number, not \"soon\""},
        StatusCase{"UnterminatedQuote", "set edIP \"127.0.0.1\nprint edIP\n", 2, {},
                   "FILE:1: unterminated quote"},
        StatusCase{"MalformedLineStopsOnlyAtItsTurn", "print lbIP\nset edIP \"x\nprint lbPort\n", 2,
                   {"lbIP: IP"}, "FILE:2: unterminated quote"},
        StatusCase{"UnknownKey", "key Alt+Nothing\n", 2, {}, "FILE:1: unknown key Alt+Nothing"},
        StatusCase{"SetOnAButton", "set sbExit x\n", 2, {},
                   "FILE:1: set: sbExit is not an edit, mask edit or combo box"},
        StatusCase{"GridCellOutOfRange", "print sgStatData 2 0\n", 2, {},
                   "FILE:1: sgStatData has no cell 2 0"},
        StatusCase{"AltXEndsTheScript",
                   "key X\nkey Ctrl+X\nprint lbIP\nexpect lbIP x\nkey Alt+X\nprint lbPort\n", 1,
                   {"lbIP: IP", "expect failed: 4: got \"IP\" want \"x\""}, ""},
        StatusCase{"ExitButtonEndsTheScript", "click sbExit\nprint lbPort\n", 0, {}, ""}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(ScriptConsoleTest, UnreadableScriptIsAScriptError) {
  ConsoleRun r = console.run(console.path("missing.fcs"));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("missing.fcs: cannot read the script")) << r.err.toStdString();
}

// Nobody reads standard error under a desktop: the warnings come in a box
// at start too, and a NUL in a value does not end the ones after it.
TEST_F(ScriptConsoleTest, SettingsWarningsComeInABoxAndOnStandardErrorWhole) {
  QFile ini(console.path("bad.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  static const char text[] = "[cycle]\naccepted_keys=11\0""22\n[boot]\nguard=0x1.\n";
  ini.write(text, sizeof text - 1);
  ini.close();
  ConsoleRun r = console.runText("print lbIP\n", {"--settings", ini.fileName()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList warnings = {"cycle/accepted_keys: not eight hex digits: 11\\022",
                                "cycle/accepted_keys: no key number left; the device cycle answers no key as own",
                                "boot/guard is not a 16-bit number: 0x1."};
  EXPECT_EQ(r.err.trimmed().toStdString(), warnings.join('\n').toStdString());
  EXPECT_EQ(std8(r.out), std8({"message: " + warnings[0], "message: " + warnings[1], "message: " + warnings[2],
                               "lbIP: IP"}));
}

TEST_F(ScriptConsoleTest, PrintsEachKindOfControl) {
  ConsoleRun r = console.runText(
      "set edIP 127.0.0.1\n"
      "print edIP\n"            // edit
      "set meAdrK \"5\"\n"
      "print meAdrK\n"          // mask edit, blanks included
      "set meAdrK 03\n"
      "print cbV232\n"          // combo box
      "print sbExit\n"          // button caption
      "print lbIP\n"            // label
      "print stSobReac\n"       // static text
      "print sgStatData\n"      // grid
      "print sgStatData 1 0\n"  // one cell
      "print edColorRS.color\n"
      "print edColorRS.enabled\n"
      "print Memo1.visible\n"
      "print stSobReac.hint\n"
      "print sbHexTxt.caption\n"
      "print sgStatData.color 0 0\n"
      "print tiOpros.enabled\n"
      "print Memo1\n");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_EQ(r.out.size(), 15 + 8) << r.out.join('\n').toStdString();
  const QStringList head = r.out.mid(0, 15);
  EXPECT_EQ(std8(head), std8({"edIP: 127.0.0.1", "meAdrK: 5 ", "cbV232: 19200",
                              "sbExit: Выход", "lbIP: IP", "stSobReac: Соб",
                              "sgStatData[0]: |тр0 - g a k s", "sgStatData: тр0 - g a k s",
                              "edColorRS.color: clRed", "edColorRS.enabled: false",
                              "Memo1.visible: false", "stSobReac.hint: Коды событий",
                              "sbHexTxt.caption: txt", "sgStatData.color: clWindow",
                              "tiOpros.enabled: false"}));
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(r.out[15 + i].startsWith(QString("Memo1[%1]: 0").arg(i))) << r.out[15 + i].toStdString();
  EXPECT_TRUE(r.out[15].startsWith("Memo1[0]: 00 Чужой"));
}

TEST_F(ScriptConsoleTest, SetRunsTheChangeHandlerWithoutKeyFilters) {
  ConsoleRun r = console.runText(
      "set cbNcomm 3\n"
      "expect meAdrK 10\n"
      "expect cbV232 9600\n"
      "expect edIP.visible false\n"
      "set cbNcomm TCP\n"
      "expect edIP.visible true\n"
      // The hex filter is a key filter: set passes a non-hex letter, typing does not.
      "set meAdrK G1\n"
      "expect meAdrK G1\n"
      "type meAdrK a\n"
      "expect meAdrK \"A \"\n"
      "type meAdrK g\n"
      "expect meAdrK \"A \"\n"
      "type meAdrK 0f\n"
      "expect meAdrK 0F\n");
  EXPECT_EQ(r.exitCode, 0) << r.out.join('\n').toStdString() << r.err.toStdString();
}

TEST_F(ScriptConsoleTest, ClicksButtonsStaticTextsAndSpinHalves) {
  ConsoleRun r = console.runText(connectLines() +
                                 "expect edColorRS.color clLime\n"
                                 "click sbOnOfRs\n"
                                 "expect edColorRS.color clRed\n"
                                 "click stSobReac\n"
                                 "expect Memo1.visible true\n"
                                 "click stSobReac\n"
                                 "expect Memo1.visible false\n"
                                 "click lbIP\n"
                                 "set meAdrK FF\n"
                                 "click spAddrK.up\n"
                                 "expect meAdrK 00\n"
                                 "click spAddrK.down\n"
                                 "expect meAdrK FF\n"
                                 "expect spAddrK.up.enabled true\n");
  EXPECT_EQ(r.exitCode, 0) << r.out.join('\n').toStdString() << r.err.toStdString();
}

TEST_F(ScriptConsoleTest, ClickOnAHiddenControlDoesNothing) {
  ConsoleRun r = console.runText("set cbNcomm 3\nclick lbIP\nexpect lbIP.visible false\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.err.contains(r.scriptPath + ":2: note: lbIP is hidden")) << r.err.toStdString();
}

TEST_F(ScriptConsoleTest, ScreenshotSavesTheWindow) {
  const QString png = console.path("window.png");
  ConsoleRun r = console.runText(QString("screenshot \"%1\"\n").arg(png));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(1005, 685));
}

int redPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(255, 0, 0);
  return n;
}

TEST_F(ScriptConsoleTest, ScreenshotOfNamedControlsShowsTheirPartOfTheWindow) {
  const QString one = console.path("indicator.png"), two = console.path("row.png");
  ConsoleRun r = console.runText(
      QString("screenshot \"%1\" edColorRS\nscreenshot \"%2\" edColorRS edTextRs\n").arg(one, two));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QImage indicator(one), row(two);
  ASSERT_FALSE(indicator.isNull());
  ASSERT_FALSE(row.isNull());
  // The 16 x 21 link indicator with a 4-pixel margin, red while the link is closed.
  EXPECT_EQ(indicator.size(), QSize(24, 29));
  EXPECT_EQ(indicator.pixel(12, 14), qRgb(255, 0, 0));
  // Two controls: the box around both, the whole indicator inside it.
  EXPECT_GT(row.width(), indicator.width());
  EXPECT_GE(row.height(), indicator.height());
  EXPECT_GT(redPixels(indicator), 100);
  EXPECT_EQ(redPixels(row), redPixels(indicator));
}

TEST_F(ScriptConsoleTest, ScreenshotOfAnUnknownControlIsAScriptError) {
  const QString png = console.path("x.png");
  ConsoleRun r = console.runText(QString("screenshot \"%1\" edColorRS noSuchControl\n").arg(png));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(":1: ") && r.err.contains("noSuchControl")) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(png));
}

TEST_F(ScriptConsoleTest, ScreenshotThatCannotBeWrittenIsAScriptError) {
  ConsoleRun r = console.runText("screenshot /nonexistent-dir/x.png\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(":1: cannot write /nonexistent-dir/x.png")) << r.err.toStdString();
}

// Nobody reads the FIFO: a console that opens it for writing waits forever,
// and a device would get a picture written into it.
TEST_F(ScriptConsoleTest, ScreenshotIntoAFifoIsRefusedAndTheFifoStays) {
  const QString fifo = console.path("shot.fifo"), link = console.path("link.png");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(fifo, link));
  for (const QString& path : {fifo, link}) {
    ConsoleRun r = console.runText(QString("screenshot \"%1\"\nprint lbIP\n").arg(path));
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(":1: cannot write " + path + ": not a regular file")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << "a script error ends the script";
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "never replaced by a file";
  }
}

}  // namespace
}  // namespace fc::test
