// The fire-sim tool as a separate process, read by the plain script client.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;  // its stdout
};

Child spawn(std::vector<std::string> args) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Child c;
  if (posix_spawnp(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  ::close(fds[1]);
  c.out = fds[0];
  return c;
}

// Reads the child's output up to a newline or its end, waiting at most waitMs per read.
std::string readLine(int fd, int waitMs) {
  std::string s;
  char ch;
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
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(FireSimTool, ServesTheDemoControllerToAPlainScriptClient) {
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

}  // namespace
