#include <gtest/gtest.h>

#include "cli/cli_commands.h"
#include "cli/cli_field.h"
#include "cli/cli_json.h"
#include "cli/cli_options.h"
#include "common/sim_link.h"
#include "link/memory_map.h"

namespace fc::cli {
namespace {

struct StepWant {
  uint8_t code;
  std::string payload;
  size_t take;
};

std::vector<StepWant> stepsOf(const Plan& p) {
  std::vector<StepWant> out;
  for (const auto& s : p.steps) out.push_back({s.request.code, s.request.payload, s.take});
  return out;
}

bool operator==(const StepWant& a, const StepWant& b) {
  return a.code == b.code && a.payload == b.payload && a.take == b.take;
}

void PrintTo(const StepWant& s, std::ostream* os) {
  *os << "{" << int(s.code) << ", \"" << s.payload << "\", " << s.take << "}";
}

TEST(CliPlan, MemoryCommandsBecomeTheirExchanges) {
  struct Case {
    std::vector<std::string> cmd;
    std::vector<StepWant> steps;
  };
  const Case cases[] = {
      {{"status"}, {{1, "", 1}}},
      {{"clock"}, {{8, "0700", 7}}},
      // Count first, then the address low byte first, in each memory's width.
      {{"read", "ee", "1A0", "16"}, {{4, "10A001", 16}}},
      {{"read", "ram", "0x78", "0x10"}, {{2, "107800", 16}}},
      {{"read", "ds", "8", "9"}, {{8, "0908", 9}}},
      {{"read", "flash", "12345", "2"}, {{6, "02452301", 2}}},
      // Address first, then the data; blanks and lower case are fine.
      {{"write", "ee", "3FE", "a5 5a"}, {{5, "FE03A55A", 0}}},
      {{"write", "ds", "3F", "01"}, {{9, "3F01", 0}}},
      {{"write", "ram", "0", " 01  02\t03 "}, {{3, "0000010203", 0}}},
      // A flash write never crosses a 128-byte page.
      {{"write", "flash", "7E", "010203"}, {{7, "7E00000102", 0}, {7, "80000003", 0}}},
      {{"write", "flash", "FFC0", std::string(400, 'A')},
       {{7, "C0FF00" + std::string(128, 'A'), 0}, {7, "000001" + std::string(256, 'A'), 0},
        {7, "800001" + std::string(16, 'A'), 0}}},
      // Long reads and other writes go in pieces of 128 bytes at most.
      {{"read", "flash", "FFC0", "200"}, {{6, "80C0FF00", 128}, {6, "48400001", 72}}},
      {{"write", "ram", "7F", std::string(260, '1')},
       {{3, "7F00" + std::string(256, '1'), 0}, {3, "FF00" + std::string(4, '1'), 0}}},
      {{"read", "ee", "0", "256"}, {{4, "800000", 128}, {4, "808000", 128}}},
  };
  for (const auto& c : cases) {
    Plan plan;
    std::string error;
    ASSERT_TRUE(planCommand(c.cmd, false, plan, error)) << c.cmd[0] << ": " << error;
    EXPECT_EQ(stepsOf(plan), c.steps) << c.cmd[0] << " " << (c.cmd.size() > 1 ? c.cmd[1] : "");
  }
}

TEST(CliPlan, RawTakesWhatTheReplyClassCarries) {
  struct Case {
    std::vector<std::string> cmd;
    bool tcp;
    size_t take;
    bool ack;
  };
  const Case cases[] = {
      {{"raw", "1"}, false, 1, false},
      {{"raw", "0x29", "05"}, false, 2, false},       // 41: two bytes
      {{"raw", "4", "030000"}, false, 3, false},      // counted
      {{"raw", "5", "0000FF"}, true, 0, true},        // acknowledge
      {{"raw", "200"}, false, 0, true},               // no control sends it: acknowledge on the line
      {{"raw", "200"}, true, 0, false},               // over TCP it carries nothing
      // Outside the catalogue, but both transports check an acknowledge.
      {{"raw", "0"}, true, 0, true},
      {{"raw", "10", "0102"}, true, 0, true},
      {{"raw", "10", "0102"}, false, 0, true},
      // A read of no bytes: the line answers with the request checksum, the
      // gateway with one byte that must be 0.
      {{"raw", "4", "000000"}, false, 0, true},
      {{"raw", "4", "000000"}, true, 0, false},
  };
  for (const auto& c : cases) {
    Plan plan;
    std::string error;
    ASSERT_TRUE(planCommand(c.cmd, c.tcp, plan, error)) << c.cmd[1] << ": " << error;
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].take, c.take) << c.cmd[1];
    EXPECT_EQ(plan.steps[0].takeAck, c.ack) << c.cmd[1];
  }
}

TEST(CliPlan, BadCommandsAreRefusedBeforeAnythingIsSent) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"reboot"},
      {"status", "now"},
      {"read", "rom", "0", "1"},
      {"read", "ee", "0"},
      {"read", "ee", "0", "0"},
      {"read", "ee", "3FF", "2"},      // past the end of the EEPROM
      {"read", "ds", "40", "1"},
      {"read", "ee", "G0", "1"},
      {"read", "ee", "0", "1x"},
      {"write", "ram", "0", "123"},    // odd digits would shift every later byte
      {"write", "ram", "0", "1 2 3 4"},  // a blank inside a byte: not 12 34
      {"write", "ee", "0", "01 0 203"},
      {"raw", "3", "7 800A5"},
      {"write", "ram", "0", ""},
      {"write", "ram", "FFF", "0102"},
      {"write", "flash", "FFFFFF", "0102"},
      {"raw"},
      {"raw", "256"},
      {"raw", "4", "0"},
      {"raw", "4", std::string(508, '0')},  // 254 payload bytes
  };
  for (const auto& cmd : bad) {
    Plan plan;
    std::string error;
    EXPECT_FALSE(planCommand(cmd, false, plan, error)) << (cmd.empty() ? "(empty)" : cmd[0]);
    EXPECT_FALSE(error.empty());
  }
  // The gateway counts the bytes that come back in one byte: the request's
  // length plus 9, plus the reply's data.
  struct LengthCase {
    std::vector<std::string> cmd;
    bool tcp;
    bool fits;
  };
  const LengthCase lengthCases[] = {
      {{"raw", "6", "F0000000"}, true, true},   // 6 + 9 + 240
      {{"raw", "6", "F1000000"}, true, false},  // 6 + 9 + 241
      {{"raw", "6", "FF000000"}, true, false},
      {{"raw", "6", "FF000000"}, false, true},  // the line has no such count
      {{"raw", "3", std::string(488, '0')}, true, true},  // 244 payload bytes, acknowledged
      {{"raw", "3", std::string(490, '0')}, true, false},
      {{"raw", "3", std::string(490, '0')}, false, true},
  };
  for (const auto& c : lengthCases) {
    Plan plan;
    std::string error;
    EXPECT_EQ(planCommand(c.cmd, c.tcp, plan, error), c.fits) << c.cmd[2].size() << (c.tcp ? " tcp: " : ": ") << error;
  }
}

TEST(CliOptions, LinksAndDefaults) {
  Options o;
  std::string error;
  ASSERT_EQ(parseOptions({"--tcp", "127.0.0.1:1001", "status"}, o, error), Parse::Ok) << error;
  EXPECT_EQ(o.link, LinkKind::Tcp);
  EXPECT_EQ(o.host, "127.0.0.1");
  EXPECT_EQ(o.port, 1001);
  EXPECT_EQ(defaultAddress(o.link), "03");
  EXPECT_EQ(defaultSpeed(o.link), "19200");
  EXPECT_EQ(o.command, std::vector<std::string>{"status"});

  o = {};
  ASSERT_EQ(parseOptions({"--com", "12", "--address", "a", "--speed", "38400", "read", "ee", "0", "1"}, o, error),
            Parse::Ok)
      << error;
  EXPECT_EQ(o.link, LinkKind::Com);
  EXPECT_EQ(o.com, 12);
  EXPECT_EQ(o.address, "0A");
  EXPECT_EQ(o.speed, "38400");
  EXPECT_EQ(defaultAddress(o.link), "10");
  EXPECT_EQ(defaultSpeed(o.link), "9600");
  EXPECT_EQ(o.command.size(), 4u);

  o = {};
  ASSERT_EQ(parseOptions({"--tcp", "127.10.200.255:65535", "clock"}, o, error), Parse::Ok) << error;
  EXPECT_EQ(o.host, "127.10.200.255");
  EXPECT_EQ(o.port, 65535);

  o = {};
  EXPECT_EQ(parseOptions({"--device", "/dev/ttyUSB0", "--help"}, o, error), Parse::Help);
}

TEST(CliOptions, AnUnknownOptionIsNamedAsSuch) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--com", "1", "--verbose"}, {"--com", "1", "--verbose", "status"}}) {
    Options o;
    std::string error;
    EXPECT_EQ(parseOptions(args, o, error), Parse::Error);
    EXPECT_EQ(error, "unknown option --verbose") << args.size();
  }
}

TEST(CliOptions, UsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {"status"},                                        // no link
      {"--tcp", "127.0.0.1:1", "--com", "1", "status"},  // two links
      {"--tcp", "127.0.0.1", "status"},
      {"--tcp", "127.0.0.1:0", "status"},
      {"--tcp", "127.0.0.1:65536", "status"},
      // Only an IPv4 address can be connected to.
      {"--tcp", "localhost:1001", "status"},
      {"--tcp", "127.0.0.256:1001", "status"},
      {"--tcp", "127.0.1:1001", "status"},
      {"--tcp", "127.0.0.1.1:1001", "status"},
      {"--tcp", "127..0.1:1001", "status"},
      {"--tcp", " 127.0.0.1:1001", "status"},
      {"--com", "0", "status"},
      {"--com", "x", "status"},
      {"--address", "123", "--com", "1", "status"},
      {"--address", "G", "--com", "1", "status"},
      {"--speed", "fast", "--com", "1", "status"},
      {"--com", "1"},                                    // no command
      {"--com"},
      {"--verbose", "--com", "1", "status"},
  };
  for (const auto& args : bad) {
    Options o;
    std::string error;
    EXPECT_EQ(parseOptions(args, o, error), Parse::Error) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

// Field commands refused while planned, before the link opens.
TEST(CliFieldPlan, BadArgumentsAreRefusedBeforeAnythingIsSent) {
  const std::vector<std::vector<std::string>> bad = {
      // A time is written as given: a sign or a blank would put no BCD digits in the clock.
      {"clock", "set", "01.01.26", "-1:-1:-1"},
      {"clock", "set", "01.01.26", "-9:00:00"},
      {"clock", "set", "01.01.-1", "00:00:00"},
      {"clock", "set", " 1.01.26", "01:01:01"},
      {"clock", "set", "+1.01.26", "01:01:01"},
      {"clock", "set", "01.01.26 01:01:01x"},
      {"clock", "set", "29.02.26", "10:00:00"},
      {"clock", "set", "01.01.26", "24:00:00"},
      // An empty list would restore nothing and still say "restored".
      {"restore", "site.conf", "--areas", ""},
      {"restore", "site.conf", "--areas", "keys", "--areas", ""},
      {"restore", "site.conf", "--areas", ","},
  };
  for (const auto& cmd : bad) {
    FieldCommand f;
    std::string error;
    std::string text;
    for (const auto& w : cmd) text += "[" + w + "]";
    EXPECT_FALSE(planField(cmd, f, error)) << text;
    EXPECT_EQ(error.find("cannot read"), std::string::npos) << text << ": " << error;
  }
  FieldCommand f;
  std::string error;
  EXPECT_TRUE(planField({"clock", "set", "29.02.28", "23:59:59"}, f, error)) << error;
  EXPECT_TRUE(planField({"clock", "set", "31.12.26", "00:00:00"}, f, error)) << error;
}

class CliRun : public test::SimLink {};

// The "bytes" of a plain command are the bytes the controller sent, also
// where the printed line shows them otherwise (the clock's weekday as a name).
TEST_F(CliRun, JsonBytesAreTheReplyBytes) {
  sim.write(sim::Memory::Clock, 0, {0x05, 0x59, 0x23, 0x04, 0x31, 0x12, 0x26});
  sim.write(sim::Memory::Eeprom, 0x1F0, {0x01, 0xFF, 0x00, 0x7E});
  struct Case {
    std::vector<std::string> cmd;
    std::string json;
  };
  const Case cases[] = {
      {{"clock"},
       R"({"command":"clock","ok":true,"text":"31.12.26 чт 23:59:05","bytes":["05","59","23","04","31","12","26"]})"},
      {{"read", "ee", "1F0", "4"}, R"({"command":"read","ok":true,"text":"01 FF 00 7E","bytes":["01","FF","00","7E"]})"},
      {{"write", "ee", "1F4", "AA"}, R"({"command":"write","ok":true,"text":"","bytes":[]})"},
  };
  for (const auto& c : cases) {
    Plan plan;
    std::string error, output;
    ASSERT_TRUE(planCommand(c.cmd, true, plan, error)) << error;
    WriteProgress progress;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(runPlan(plan, tx, output, progress, &bytes)) << link.status;
    EXPECT_EQ(plainJson(c.cmd, output, bytes), c.json);
  }
}

// A restore that fails says in its JSON what was written, what was in
// progress and what was not, also when that is nothing or everything.
TEST_F(CliRun, AFailedRestoreSaysInJsonWhatWasWritten) {
  struct Case {
    const char* name;
    std::vector<Area> areas;
    int32_t keyListEnd;
    int failAt;  // the reply that fails its check; 0 none
    std::string json;
  };
  const Case cases[] = {
      {"the identity unread", {Area::Options}, int32_t(map::flKeys), 1,
       R"j({"command":"restore","ok":false,"exit":1,"status":"Ошибка KS (reading identity; nothing written)",)j"
       R"j("written":[],"inProgress":"","notWritten":["options"]})j"},
      {"refused", {Area::Options, Area::Keys}, 0xFFFFFF, 0,
       R"j({"command":"restore","ok":false,"exit":1,"status":"fire-cli: the file's key list end is no key list's )j"
       R"j(end: leave keys out (--areas); nothing written","written":[],"inProgress":"","notWritten":["options","keys"]})j"},
      {"read back failed", {Area::Options}, int32_t(map::flKeys), 4,
       R"j({"command":"restore","ok":false,"exit":1,"status":"Ошибка KS (all written; reading back identity)",)j"
       R"j("written":["options"],"inProgress":"","notWritten":[]})j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldCommand f;
    f.verb = "restore";
    f.file = "site.conf";
    f.areas = c.areas;
    f.config.keyListEnd = c.keyListEnd;
    if (c.failAt > 0) test::failReplies(sim, c.failAt);
    Options o;
    o.link = LinkKind::Tcp;
    o.json = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runField(f, o, tx), kExitFailed);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.json + "\n");
    sim.clearFaults();
  }
}

// A serial line that fails its exchanges, and after `lostAt` of them is gone.
class LineThatGoes : public Transport {
 public:
  explicit LineThatGoes(int lostAt) : m_lostAt(lostAt) {}
  bool tcp() const override { return false; }
  ResultCode exchange(Exchange&) override {
    m_lost = ++m_exchanges >= m_lostAt;
    return m_lost ? ResultCode::PortClosed : ResultCode::NoReply;
  }
  bool lost() const override { return m_lost; }

 private:
  int m_lostAt;
  int m_exchanges = 0;
  bool m_lost = false;
};

// An adapter pulled during the search is said as such where it happened,
// not as an address search that found nothing.
TEST(CliSearch, ALineThatGoesAwayEndsTheSearch) {
  ConsoleState state;
  LinkState link;
  LineThatGoes line(3);
  link.name = "/dev/ttyUSB0";
  link.transport = &line;
  link.open = true;
  Transaction tx(state, link);
  int exchanges = 0;
  tx.setObserver([&](const ExchangeRecord&) { ++exchanges; });
  FieldCommand f;
  std::string error;
  ASSERT_TRUE(planField({"search", "--from", "F0"}, f, error)) << error;
  Options o;
  o.link = LinkKind::Device;
  testing::internal::CaptureStderr();
  EXPECT_EQ(runField(f, o, tx), kExitFailed);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exchanges, 3) << "F0 and F1 unanswered, the line gone at F2";
  EXPECT_EQ(said, "Порт закрыт (the search stopped at F2)\n");
}

// Every string is valid JSON text in UTF-8, whatever bytes it was given: a
// reader refuses the whole line over one stray byte.
TEST(CliJson, AnyBytesGiveValidJson) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"abc", "\"abc\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\x01\n\x1f", 3), "\"\\u0001\\u000a\\u001f\""},
      {"\x7f", "\"\x7f\""},
      {"Нет ответа tcp", "\"Нет ответа tcp\""},  // whole characters go through
      {"\xf0\x9f\x94\xa5", "\"\xf0\x9f\x94\xa5\""},
      {"caf\xe9.conf", "\"caf\\ufffd.conf\""},       // a Latin-1 file name
      {"\xcd\xe5\xf2", "\"\\ufffd\\ufffd\\ufffd\""},  // Windows-1251 text
      {"\xd0", "\"\\ufffd\""},                        // cut off at the end
      {"\xd0\"", "\"\\ufffd\\\"\""},                // cut off before a quote
      {"\x80x", "\"\\ufffdx\""},                       // a stray continuation byte
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},              // overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},   // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
      {"\xff", "\"\\ufffd\""},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
  JsonObject j;
  j.add("file", std::string("site\xe9.conf")).add("status", "Нет соединения");
  EXPECT_EQ(j.text(), "{\"file\":\"site\\ufffd.conf\",\"status\":\"Нет соединения\"}");
}

}  // namespace
}  // namespace fc::cli
