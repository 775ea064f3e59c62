// Command line, settings file, COM device names and the exchange trace.
#include <gtest/gtest.h>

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

}  // namespace fc::test
