// The fire-sim tool as a separate process, read by the plain script client.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/gateway_transport.h"
#include "link/serial_line.h"
#include "link/serial_transport.h"
#include "link/tcp_client.h"
#include "link/transaction.h"
#include "sim/controller.h"
#include "sim_wire.h"

// Starts the fire-sim program as a child process and checks it from outside, by exit code, printed
// text and the answers it gives over TCP or a pseudo-terminal. spawn puts the child's output on a
// pipe, and the first line read from a serving child tells where to connect. FaultyPeer joins such
// a child to the console's own link classes, so faults show up as status texts. A serving child
// has to be signalled before exitCode waits for it, since that wait has no time limit.
extern char** environ;

namespace {

// Nothing is released automatically: whoever spawned the child collects it with exitCode and
// closes the pipe. A pid of -1 means that nothing was started.
struct Child {
  pid_t pid = -1;
  int out = -1;  // its stdout
};

// errToo: its standard error goes into the same pipe.
Child spawn(std::vector<std::string> args, bool errToo = false) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  if (errToo) posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  // The pointers lead into args, which is taken by value, so they hold until the child is started.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Child c;
  // An error comes back as the return value and leaves pid unspecified, hence the -1. The p
  // variant searches PATH, which is how python3 is found.
  if (posix_spawnp(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) c.pid = -1;
  // The parent closes its write end next; while that stayed open, reading to the end of the output
  // would never finish.
  posix_spawn_file_actions_destroy(&fa);
  ::close(fds[1]);
  c.out = fds[0];
  return c;
}

// Reads the child's output up to a newline or its end, waiting at most waitMs per read.
std::string readLine(int fd, int waitMs) {
  std::string s;
  char ch;
  // Byte by byte, so nothing after the newline is taken from the pipe. Timeout, error and end of
  // output all end the line in the same way, and the wait starts again for each byte.
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0 || ::read(fd, &ch, 1) != 1 || ch == '\n') break;
    s.push_back(ch);
  }
  return s;
}

int exitCode(pid_t pid) {
  int st = 0;
  if (::waitpid(pid, &st, 0) != pid) return -1;
  // A child ended by a signal gives -1, so a 0 after SIGTERM means that the tool handled the
  // signal and exited by itself.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(FireSimTool, ServesTheDemoControllerToAPlainScriptClient) {
  // Port 0 lets the system choose a free port, so runs side by side do not collide; the banner
  // tells which one it is.
  Child sim = spawn({FC_SIM_BIN, "--tcp", "0"});
  ASSERT_GT(sim.pid, 0);
  const std::string banner = readLine(sim.out, 5000);
  const auto colon = banner.rfind(':');
  ASSERT_NE(colon, std::string::npos) << banner;
  const std::string port = banner.substr(colon + 1);

  Child script = spawn({"python3", std::string(FC_SOURCE_DIR) + "/scripts/read_eeprom.py", port});
  ASSERT_GT(script.pid, 0);
  const std::string line = readLine(script.out, 5000);
  EXPECT_EQ(exitCode(script.pid), 0);
  // Demo counts: devices, groups, reactions, timers; options and line number.
  EXPECT_EQ(line, "09 04 02 01 00 00 05 01 00 00 00 00 00 00 00 00");

  ::kill(sim.pid, SIGTERM);
  EXPECT_EQ(exitCode(sim.pid), 0);
  ::close(sim.out);
  ::close(script.out);
}

TEST(FireSimTool, RefusesUnknownOptionsAndBadValues) {
  const std::vector<std::vector<std::string>> cases = {
      {"--serial"},
      {"--tcp", "0", "--status", "1FF"},
      {"--tcp", "0", "--status"},
      {"--tcp", "0", "--events", "x"},
      {"--tcp", "0", "--events", "-1"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> argv{FC_SIM_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    Child sim = spawn(argv);
    ASSERT_GT(sim.pid, 0);
    EXPECT_EQ(exitCode(sim.pid), 2) << args.back();
    ::close(sim.out);
  }
}

// Everything the child writes until it ends, and its exit status.
std::pair<int, std::string> runToEnd(std::vector<std::string> args) {
  Child c = spawn(std::move(args), true);
  std::string text;
  char buf[4096];
  // Read to the end before waiting: a child with more output than the pipe holds would block in
  // its write while the parent waited for its exit.
  for (ssize_t n; (n = ::read(c.out, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(c.out);
  return {exitCode(c.pid), text};
}

// A usage error says which option is wrong and how, then where the help is;
// the whole help would bury that line.
TEST(FireSimTool, AUsageErrorNamesTheOptionAndWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // With several selectors and no fault, the one named is not always the first given: --fault-seed
  // before --fault-share reports --fault-share.
  const Case cases[] = {
      {{"--serial"}, "fire-sim: unknown option \"--serial\""},
      {{"--tcp", "0", "--status", "1FF"}, "fire-sim: --status takes a hex number 0 to FF, not \"1FF\""},
      {{"--tcp", "0", "--status"}, "fire-sim: --status needs a value"},
      {{"--tcp", "70000"}, "fire-sim: --tcp takes a whole number 0 to 65535, not \"70000\""},
      {{"--tcp", "0", "--fault-share", "1.5"}, "fire-sim: --fault-share takes a share from 0 to 1, not \"1.5\""},
      {{"--tcp", "0", "--pty"}, "fire-sim: --tcp and --pty cannot be used together"},
      {{"--echo"}, "fire-sim: give --tcp PORT or --pty"},
      // Faults picked for replies but no fault: nothing would ever be hit.
      {{"--tcp", "0", "--fault-every", "3"}, "fire-sim: --fault-every says which replies get the faults, but no fault"},
      {{"--pty", "--fault-seed", "4", "--fault-share", "0.5"}, "fire-sim: --fault-share says which replies"},
      {{"--tcp", "0", "--fault-count", "2", "--fault-every", "2"}, "fire-sim: --fault-count says which replies"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{FC_SIM_BIN};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto [rc, text] = runToEnd(argv);
    EXPECT_EQ(rc, 2) << text;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
    EXPECT_NE(text.find("\nTry 'fire-sim --help' for the options.\n"), std::string::npos) << text;
    // Two newlines: the error and the hint, with no help text after them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  }
}

TEST(FireSimTool, AnswersItsVersion) {
  const auto [rc, text] = runToEnd({FC_SIM_BIN, "--version"});
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(text, "fire-sim " FC_VERSION "\n");
}

// fire-sim with the given options, and the console's link to it.
class FaultyPeer {
 public:
  explicit FaultyPeer(std::vector<std::string> options, bool pty = false) {
    std::vector<std::string> args = {FC_SIM_BIN};
    if (pty) args.push_back("--pty");
    else args.insert(args.end(), {"--tcp", "0"});
    args.insert(args.end(), options.begin(), options.end());
    m_sim = spawn(args);
    const std::string banner = readLine(m_sim.out, 5000);
    link.address = 0x03;
    if (pty) {
      // On a pseudo-terminal the whole banner is the path to open; over TCP only the port after
      // the last colon is used.
      link.name = banner;
      m_serial.setSpeed("19200");
      m_serial.setLine(&m_line);
      link.transport = &m_serial;
      link.open = m_line.open(banner);
    } else {
      const auto colon = banner.rfind(':');
      // The link stays unopened; tests check link.open before they use the peer.
      if (colon == std::string::npos) return;
      link.transport = &m_gateway;
      link.open = m_tcp.startConnect("127.0.0.1", uint16_t(std::stoi(banner.substr(colon + 1)))) &&
                  m_tcp.pollConnected(5000);
    }
  }
  ~FaultyPeer() {
    m_line.close();
    m_tcp.close();
    // The check matters: kill with a pid of -1 would signal every process the user is allowed to
    // signal.
    if (m_sim.pid > 0) {
      ::kill(m_sim.pid, SIGTERM);
      exitCode(m_sim.pid);
      ::close(m_sim.out);
    }
  }
  // The status texts of n status reads in a row.
  std::vector<std::string> statusReads(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      state.currentCommand = 1;
      state.payload.clear();
      tx.run();
      out.push_back(link.status);
    }
    return out;
  }

  // Members are built in the order of declaration, so state and link must come before tx, which
  // takes both; m_tcp precedes m_gateway for the same reason.
  fc::ConsoleState state;
  fc::LinkState link;
  fc::Transaction tx{state, link};

 private:
  Child m_sim;
  fc::TcpClient m_tcp;
  fc::PosixSerialLine m_line;
  fc::GatewayTransport m_gateway{m_tcp};
  fc::SerialTransport m_serial;
};

using Texts = std::vector<std::string>;
const std::string kOk;  // a sound TCP exchange leaves the status empty
const std::string kKs = "Ошибка KS";
const std::string kSilent = "Нет ответа tcp";

TEST(FireSimTool, EachFaultOnDemand) {
  struct Case {
    std::vector<std::string> options;
    Texts texts;
  };
  // The number of texts is also the number of reads. A status reply has 2 bytes, so --short-reply
  // 1 leaves a single byte, which ends as no answer, while garbage keeps the length and fails the
  // checksum. With --fault-from 2 and --fault-every 2 the counting starts at reply 2 and hits the
  // second of each pair, replies 3 and 5.
  const Case cases[] = {
      {{}, {kOk, kOk}},
      {{"--no-reply"}, {kSilent}},
      {{"--bad-checksum"}, {kKs, kKs}},
      {{"--garbage"}, {kKs, kKs}},
      {{"--short-reply", "1"}, {kSilent}},
      {{"--slow-bytes", "2"}, {kOk, kOk}},
      // The link drops with the half reply; the exchange after it connects again.
      {{"--disconnect-mid-reply", "--fault-count", "1"}, {kSilent, kOk}},
      {{"--bad-checksum", "--fault-every", "3"}, {kOk, kOk, kKs, kOk, kOk, kKs}},
      {{"--bad-checksum", "--fault-count", "2"}, {kKs, kKs, kOk}},
      {{"--bad-checksum", "--fault-from", "3"}, {kOk, kOk, kKs, kKs}},
      {{"--bad-checksum", "--fault-from", "2", "--fault-count", "1"}, {kOk, kKs, kOk, kOk}},
      {{"--bad-checksum", "--fault-from", "2", "--fault-every", "2"}, {kOk, kOk, kKs, kOk, kKs}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto& o : c.options) name += o + " ";
    // A new process for each case, so reply numbers start from 1 again.
    FaultyPeer peer(c.options);
    ASSERT_TRUE(peer.link.open) << name;
    EXPECT_EQ(peer.statusReads(int(c.texts.size())), c.texts) << name;
  }
}

TEST(FireSimTool, AShareOfRepliesFromASeedIsTheSameEveryRun) {
  // The replies the C++ interface picks for this seed are the ones the tool picks.
  fc::sim::Controller model;
  fc::sim::Faults f;
  f.badChecksum = true;
  f.share = 0.5;
  f.seed = 7;
  // Fault, share and seed have to equal the options given to the tool below; change them in both
  // places.
  model.setFaults(f);
  Texts expected;
  for (int i = 0; i < 16; ++i) {
    const auto reply = model.handle(simtest::frame(0x03, 1));
    expected.push_back(reply && (reply->at(0) ^ reply->at(1)) == 0 ? kOk : kKs);
  }
  // A pattern of all hits or none would match without showing that single replies are picked.
  ASSERT_NE(std::count(expected.begin(), expected.end(), kKs), 0);
  ASSERT_NE(std::count(expected.begin(), expected.end(), kOk), 0);
  for (int run = 0; run < 2; ++run) {
    FaultyPeer peer({"--bad-checksum", "--fault-share", "0.5", "--fault-seed", "7"});
    ASSERT_TRUE(peer.link.open);
    EXPECT_EQ(peer.statusReads(16), expected) << "run " << run;
  }
}

TEST(FireSimTool, FaultsOnThePtyToo) {
  FaultyPeer peer({"--bad-checksum", "--fault-every", "2"}, true);
  ASSERT_TRUE(peer.link.open);
  // A sound exchange on the serial link leaves O.Key, where TCP leaves the status empty.
  EXPECT_EQ(peer.statusReads(4), (Texts{"O.Key", kKs, "O.Key", kKs}));
}

TEST(FireSimTool, BadFaultValuesAreRefused) {
  // Out of range, not a number, or without a value; 1e3 shows that exponent notation is not taken
  // for a seed.
  const std::vector<std::string> bad[] = {{"--fault-share", "1.5"}, {"--fault-share", "x"},
                                          {"--fault-every", "0"},   {"--short-reply", "-1"},
                                          {"--fault-from", "0"},
                                          {"--slow-bytes"},         {"--fault-seed", "1e3"}};
  for (const auto& options : bad) {
    std::vector<std::string> args = {FC_SIM_BIN, "--tcp", "0"};
    args.insert(args.end(), options.begin(), options.end());
    Child sim = spawn(args);
    ASSERT_GT(sim.pid, 0);
    EXPECT_EQ(exitCode(sim.pid), 2) << options[0];
    ::close(sim.out);
  }
}

TEST(FireSimTool, HelpListsEveryFault) {
  // Standard error is not captured here, so the help has to come on standard output.
  Child sim = spawn({FC_SIM_BIN, "--help"});
  std::string help;
  char buf[4096];
  for (ssize_t n; (n = ::read(sim.out, buf, sizeof buf)) > 0;) help.append(buf, size_t(n));
  EXPECT_EQ(exitCode(sim.pid), 0);
  for (const char* o : {"--no-reply", "--bad-checksum", "--short-reply", "--slow-bytes",
                        "--disconnect-mid-reply", "--garbage", "--fault-from", "--fault-every",
                        "--fault-share", "--fault-seed", "--fault-count"})
    EXPECT_NE(help.find(o), std::string::npos) << o;
  ::close(sim.out);
}

}  // namespace
