// CPU of the console while "Опрос К" runs at 500 ms over TCP loopback to the
// simulated controller: with nothing pending, and with a new event at every
// tick. The console is the window thread; the simulator's gateway runs on its
// own thread and is counted apart.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "sim/controller.h"
#include "sim/gateway.h"
#include "app/form.h"

namespace {

// Adds user and system time in milliseconds: 1 s and 500000 us give 1500. RUSAGE_THREAD covers the
// calling thread, RUSAGE_SELF the whole process.
double cpuMs(int who) {
  rusage u{};
  getrusage(who, &u);
  return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3 +
         (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

// A wrong name or a wrong widget type ends the program here, so callers use the result without a
// check.
template <class W>
W* ctl(fc::Form1& form, const char* name) {
  W* w = form.findChild<W*>(QString::fromLatin1(name));
  if (!w) {
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(1);
  }
  return w;
}

struct Figures {
  double wallMs = 0, consoleMs = 0, processMs = 0;
  size_t ticks = 0, exchanges = 0;
};

// Call it on the window thread, or RUSAGE_THREAD measures the wrong one, and with polling off: the
// button is a toggle, so the first click starts polling and the second stops it.
Figures run(fc::Form1& form, fc::sim::Controller& sim, int seconds) {
  // The log must start empty, because the requests counted at the end are taken to belong to this
  // run alone.
  sim.clearLog();
  const double console0 = cpuMs(RUSAGE_THREAD), process0 = cpuMs(RUSAGE_SELF);
  const auto t0 = std::chrono::steady_clock::now();
  ctl<QAbstractButton>(form, "sbOnOfOpros")->click();
  // The nested loop keeps the window's timers and painting going until the single shot ends it.
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  ctl<QAbstractButton>(form, "sbOnOfOpros")->click();
  Figures f;
  f.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  f.consoleMs = cpuMs(RUSAGE_THREAD) - console0;
  f.processMs = cpuMs(RUSAGE_SELF) - process0;
  for (const auto& r : sim.requests()) {
    ++f.exchanges;
    // The third byte is the command, after the address and L. Command 1, the status read, marks a
    // tick; other requests count only as exchanges.
    if (r.size() > 2 && r[2] == 1) ++f.ticks;
  }
  return f;
}

// Shares are of wall time: 300 ms in 30 s is 1 %. The process figure sums several threads and may
// exceed 100 %.
void report(const char* what, const Figures& f) {
  std::printf("%-34s %5zu ticks %5.1f exchanges/tick  console %6.0f ms = %5.2f %% of a core"
              "  (whole process %5.2f %%)\n",
              what, f.ticks, f.ticks ? double(f.exchanges) / double(f.ticks) : 0.0, f.consoleMs,
              100.0 * f.consoleMs / f.wallMs, 100.0 * f.processMs / f.wallMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

  fc::sim::Controller sim;
  fc::sim::Gateway gateway(sim);
  if (!gateway.start(0)) {
    std::fprintf(stderr, "gateway did not start\n");
    return 1;
  }
  fc::Form1 form;
  form.show();
  ctl<QLineEdit>(form, "edIP")->setText("127.0.0.1");
  ctl<QLineEdit>(form, "edPort")->setText(QString::number(gateway.port()));
  ctl<QAbstractButton>(form, "sbOnOfRs")->click();
  if (!form.link().open) {
    std::fprintf(stderr, "no connection to the simulator\n");
    return 1;
  }
  ctl<QLineEdit>(form, "edTopr")->setText("500");
  sim.resetEvents(0x20);

  // The figures of this run are dropped.
  run(form, sim, 2);  // first paint, fonts, caches
  std::printf("poll at 500 ms over TCP loopback, %d s each\n", seconds);
  report("nothing pending", run(form, sim, seconds));
  // Switched on only after the quiet run, which needs status reads that create no events.
  sim.setEventOnStatusRead(true);
  report("a new event every tick", run(form, sim, seconds));
  gateway.stop();
  return 0;
}
