// The console against the reference client: one fire-sim, three clients in
// turn (the minimal C client, the console's link layer, the console window
// driven by a script offscreen), each a process of its own, paired rounds,
// medians.
// Then the same over a pty to fire-sim's serial face, with the minimal C
// serial client as the reference.
//   bench_tcp_compare [COUNT] [ROUNDS] [SERIAL_COUNT]
// The simulator runs on one CPU and every client on another (FC_BENCH_CPUS=SIM,CLIENT
// chooses them; the default is the last two this process may use): where the
// scheduler puts two processes that wake each other moves the figures by half,
// more than any difference between the clients.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
  double wallUs = 0;
  double cpuUs = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int g_simCpu = -1;
int g_clientCpu = -1;

void pinTo(int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  (void)::sched_setaffinity(0, sizeof set, &set);
}

void chooseCpus() {
  if (const char* e = std::getenv("FC_BENCH_CPUS")) {
    if (std::sscanf(e, "%d,%d", &g_simCpu, &g_clientCpu) == 2) return;
    g_simCpu = g_clientCpu = -1;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return;
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  if (cpus.size() < 2) return;
  g_simCpu = cpus[cpus.size() - 2];
  g_clientCpu = cpus.back();
}

// A child with its standard output on a pipe.
struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Child spawn(const std::vector<std::string>& args, const char* qpa = nullptr, int cpu = -1) {
  int p[2];
  if (::pipe(p) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p[1], 1);
    ::close(p[0]);
    ::close(p[1]);
    if (qpa) ::setenv("QT_QPA_PLATFORM", qpa, 1);
    pinTo(cpu);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(p[1]);
  return {pid, ::fdopen(p[0], "r")};
}

// Runs to the end; wall time and CPU time (user + system) of the whole child.
bool runChild(const std::vector<std::string>& args, Figure& total, std::string& output, const char* qpa = nullptr) {
  const auto t0 = Clock::now();
  Child c = spawn(args, qpa, g_clientCpu);
  if (c.pid < 0) return false;
  char line[512];
  output.clear();
  while (std::fgets(line, sizeof line, c.out)) output += line;
  std::fclose(c.out);
  int status = 0;
  rusage ru{};
  ::wait4(c.pid, &status, 0, &ru);
  total.wallUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  total.cpuUs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e6 + ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Sim {
  Child child;
  std::string firstLine;
  bool start(const std::vector<std::string>& args) {
    child = spawn(args, nullptr, g_simCpu);
    char line[256];
    if (child.pid < 0 || !std::fgets(line, sizeof line, child.out)) return false;
    firstLine = line;
    while (!firstLine.empty() && firstLine.back() == '\n') firstLine.pop_back();
    return true;
  }
  ~Sim() {
    if (child.pid > 0) {
      ::kill(child.pid, SIGTERM);
      ::waitpid(child.pid, nullptr, 0);
      std::fclose(child.out);
    }
  }
};

bool cClient(uint16_t port, int count, Figure& f, bool drain = false) {
  Figure total;
  std::string out;
  std::vector<std::string> args = {FC_MIN_CLIENT_BIN, std::to_string(port), std::to_string(count)};
  if (drain) args.insert(args.end(), {"03", "drain"});
  if (!runChild(args, total, out)) return false;
  return std::sscanf(out.c_str(), "exchanges %*d ok %*d wall_us %lf cpu_us %lf", &f.wallUs, &f.cpuUs) == 2;
}

// The same request through the console's transaction, in a process of its
// own started and timed as the C client is (bench/link_client.cpp).
bool linkLayer(uint16_t port, int count, Figure& f) {
  Figure total;
  std::string out;
  if (!runChild({FC_LINK_CLIENT_BIN, std::to_string(port), std::to_string(count)}, total, out)) return false;
  return std::sscanf(out.c_str(), "exchanges %*d ok %*d wall_us %lf cpu_us %lf", &f.wallUs, &f.cpuUs) == 2;
}

struct Files {
  std::string dir;
  Files() {
    char t[] = "/tmp/fc-bench-XXXXXX";
    if (::mkdtemp(t)) dir = t;
  }
  ~Files() {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }
  std::string write(const std::string& name, const std::string& text) const {
    const std::string p = dir + "/" + name;
    std::ofstream(p) << text;
    return p;
  }
};

std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// The window: a script of `count` clicks minus the same script without them,
// so the start-up of the program drops out. The start-up alone moves by tens
// of milliseconds from run to run, which would swamp a short series: each
// script runs `fullRuns` times (the start-up alone three times) and the least
// wall and CPU time of each count.
bool window(const Files& files, const std::string& openLines, const std::string& click, int count, Figure& f,
            int fullRuns = 3) {
  const std::string settings = files.write("console.ini", "[gateway]\naddress=127.0.0.1\n");
  const std::string base = files.write("base.fcs", openLines);
  // The last exchange must have passed, or the figures mean nothing.
  const std::string full = files.write("full.fcs", openLines + repeat(click, count) + "expect edTextRs \"\"\n");
  auto run = [&](const std::string& script, int runs, Figure& t) {
    std::string out;
    for (int k = 0; k < runs; ++k) {
      Figure one;
      if (!runChild({FC_CONSOLE_BIN, "--settings", settings, "--script", script}, one, out, "offscreen")) return false;
      t.wallUs = k == 0 ? one.wallUs : std::min(t.wallUs, one.wallUs);
      t.cpuUs = k == 0 ? one.cpuUs : std::min(t.cpuUs, one.cpuUs);
    }
    return true;
  };
  Figure b, a;
  if (!run(base, 3, b) || !run(full, fullRuns, a)) return false;
  f.wallUs = (a.wallUs - b.wallUs) / count;
  f.cpuUs = (a.cpuUs - b.cpuUs) / count;
  return true;
}

// A gateway that answers in three writes ("OK" CR, "OK" CR, then echo and
// reply) with Nagle on, as some real ones do: each piece after the first
// waits for the client's ACK of the one before.
class PiecedGateway {
 public:
  PiecedGateway() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(m_listen, 1);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len);
    m_port = ntohs(sa.sin_port);
    m_thread = std::thread([this] { serve(); });
  }
  ~PiecedGateway() {
    ::shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    ::close(m_listen);
  }
  uint16_t port() const { return m_port; }

 private:
  void serve() {
    for (;;) {
      const int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) return;
      // Only the benchmark's request: 21 bytes in, 16 EEPROM bytes of zero back.
      std::vector<uint8_t> in;
      uint8_t buf[256];
      for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.insert(in.end(), buf, buf + n);
        while (in.size() >= 21) {
          const std::vector<uint8_t> ok = {'O', 'K', '\r'};
          std::vector<uint8_t> rest = {in[7], in[15], in[16], in[17], in[18], in[19], in[20]};
          rest.resize(rest.size() + 17, 0);  // data and its XOR
          in.erase(in.begin(), in.begin() + 21);
          ::send(fd, ok.data(), ok.size(), MSG_NOSIGNAL);
          ::send(fd, ok.data(), ok.size(), MSG_NOSIGNAL);
          ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        }
      }
      ::close(fd);
    }
  }
  int m_listen = -1;
  uint16_t m_port = 0;
  std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const int serialCount = argc > 3 ? std::max(0, std::atoi(argv[3])) : 100;

  chooseCpus();
  Sim sim;
  unsigned port = 0;
  if (!sim.start({FC_SIM_BIN, "--tcp", "0"}) ||
      std::sscanf(std::strstr(sim.firstLine.c_str(), "127.0.0.1:") ? std::strstr(sim.firstLine.c_str(), "127.0.0.1:") : "",
                  "127.0.0.1:%u", &port) != 1) {
    std::printf("fire-sim did not start\n");
    return 1;
  }
  Files files;
  const std::string openTcp = "set meAdrK 03\nset edPort " + std::to_string(port) + "\nclick sbOnOfRs\nexpect edColorRS.color clLime\n";
  std::printf("%d exchanges per client and round (16-byte EEPROM reads), %d paired rounds, medians\n", count, rounds);
  if (g_simCpu >= 0) std::printf("fire-sim on CPU %d, every client on CPU %d\n", g_simCpu, g_clientCpu);
  // The plain C client, the same with the transaction's read of stale bytes
  // before each request, the link layer and the window.
  constexpr int kClients = 4;
  const char* names[kClients] = {"minimal C client", "C client + stale-byte read", "console link layer",
                                 "console window, offscreen"};
  std::vector<double> wall[kClients], cpu[kClients], wallRatio[kClients], cpuRatio[kClients];
  for (int r = 0; r < rounds; ++r) {
    Figure f[kClients];
    // Rotated order, so that no client always runs first after a quiet spell.
    bool ok = true;
    for (int k = 0; k < kClients; ++k) {
      switch ((r + k) % kClients) {
        case 0: ok = ok && cClient(uint16_t(port), count, f[0]); break;
        case 1: ok = ok && cClient(uint16_t(port), count, f[1], true); break;
        case 2: ok = ok && linkLayer(uint16_t(port), count, f[2]); break;
        case 3: ok = ok && window(files, openTcp, "click sbREE\n", count, f[3]); break;
      }
    }
    if (!ok) {
      std::printf("round %d failed\n", r + 1);
      return 1;
    }
    std::printf("  round %d: C %.1f/%.1f  C+read %.1f/%.1f  link %.1f/%.1f  window %.1f/%.1f us (wall/CPU)\n", r + 1,
                f[0].wallUs, f[0].cpuUs, f[1].wallUs, f[1].cpuUs, f[2].wallUs, f[2].cpuUs, f[3].wallUs, f[3].cpuUs);
    for (int k = 0; k < kClients; ++k) {
      wall[k].push_back(f[k].wallUs), cpu[k].push_back(f[k].cpuUs);
      wallRatio[k].push_back(f[k].wallUs / f[0].wallUs), cpuRatio[k].push_back(f[k].cpuUs / f[0].cpuUs);
    }
  }
  std::printf("\n%-28s %10s %10s %12s %12s\n", "per exchange (medians)", "wall us", "CPU us", "wall ratio", "CPU ratio");
  for (int k = 0; k < kClients; ++k) {
    std::printf("%-28s %10.1f %10.1f %12.2f %12.2f\n", names[k], median(wall[k]), median(cpu[k]),
                median(wallRatio[k]), median(cpuRatio[k]));
  }
  std::printf("(ratios to the minimal C client are medians of the per-round ratios)\n");

  {
    PiecedGateway pieced;
    Figure c, l;
    const int n = 25;  // a plain client takes tens of ms per exchange here
    if (cClient(pieced.port(), n, c) && linkLayer(pieced.port(), n, l)) {
      std::printf("\na gateway that answers in three pieces with Nagle on, %d exchanges:\n", n);
      std::printf("  minimal C client   %10.1f us per exchange (it waits for delayed ACKs)\n", c.wallUs);
      std::printf("  console link layer %10.1f us per exchange (quick ACK after a piece)\n", l.wallUs);
    } else {
      std::printf("\npieced gateway: a client failed\n");
    }
  }

  if (serialCount > 0) {
    Sim pty;
    if (!pty.start({FC_SIM_BIN, "--pty"}) || pty.firstLine.rfind("/dev/", 0) != 0) {
      std::printf("fire-sim --pty did not start\n");
      return 1;
    }
    const std::string openPty = "set cbNcomm " + pty.firstLine + "\nset meAdrK 03\nclick sbOnOfRs\nexpect edColorRS.color clLime\n";
    // The same three kinds of client as over TCP: where the pty and the
    // machine's wake-ups cost the C client as much, that part is not the console's.
    std::vector<double> w[3], c[3];
    for (int r = 0; r < std::min(rounds, 3); ++r) {
      Figure f[3];
      std::string out;
      Figure total;
      bool ok = true;
      int k = 0;
      for (; k < 3 && ok; ++k) {
        const char* bin = k == 0 ? FC_MIN_SERIAL_CLIENT_BIN : FC_LINK_CLIENT_BIN;
        if (k < 2) {
          ok = runChild({bin, pty.firstLine, std::to_string(serialCount)}, total, out) &&
               std::sscanf(out.c_str(), "exchanges %*d ok %*d wall_us %lf cpu_us %lf", &f[k].wallUs, &f[k].cpuUs) == 2;
        } else {
          // Three times the clicks, run once: 20 ms each leave the start-up noise small.
          ok = window(files, openPty, "click sbStatus\n", 3 * serialCount, f[k], 1);
        }
      }
      if (!ok) {
        static const char* const names[] = {"C serial client", "link layer client", "window"};
        std::printf("serial round %d failed: the %s\n%s", r + 1, names[k - 1], out.c_str());
        return 1;
      }
      for (int k = 0; k < 3; ++k) w[k].push_back(f[k].wallUs), c[k].push_back(f[k].cpuUs);
    }
    std::printf("\non a pty, no echo, status reads, %d per client and round (the window %d), medians of %d rounds:\n",
                serialCount, 3 * serialCount, std::min(rounds, 3));
    std::printf("%-26s %22s %12s\n", "", "beyond the 20 ms probe", "CPU");
    const char* names[3] = {"minimal C serial client", "console link layer", "console window, offscreen"};
    for (int k = 0; k < 3; ++k)
      std::printf("%-26s %19.3f ms %9.3f ms\n", names[k], median(w[k]) / 1000.0 - 20.0, median(c[k]) / 1000.0);
  }
  return 0;
}
