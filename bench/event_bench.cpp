// The whole event backlog of an overrun eight-chip flash, read by the
// window's EventRead over TCP loopback from the simulated controller: total
// time, the share spent outside the exchanges, the cost of one chunk's lines
// at the start and at the end of the memo, and the peak memory.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

#include "poll/event_log_panel.h"
#include "sim/controller.h"
#include "sim/gateway.h"
#include "app/form.h"

namespace {

using SysClock = std::chrono::system_clock;

double msBetween(SysClock::time_point a, SysClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

long currentRssKb() {
  long kb = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    long pages = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2) kb = resident * 4;
    std::fclose(f);
  }
  return kb;
}

double mean(const std::vector<double>& v, size_t from, size_t to) {
  to = std::min(to, v.size());
  if (from >= to) return 0;
  return std::accumulate(v.begin() + long(from), v.begin() + long(to), 0.0) / double(to - from);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  fc::sim::Controller sim;  // eight chips by default
  fc::sim::Gateway gateway(sim);
  if (!gateway.start(0)) {
    std::fprintf(stderr, "gateway did not start\n");
    return 1;
  }
  // Overrun the ring: every slot unread, the oldest at End.
  sim.resetEvents(0x20);
  const int slotCount = (0x100000 - 0x20) / 8;
  for (int i = 0; i < slotCount + 1000; ++i) {
    const uint8_t code = uint8_t(i % 0x40);
    sim.appendEvent(sim.eventRecord(code, uint8_t(i), uint8_t(i >> 8), uint8_t(i % 14)));
    if (i % 60 == 0) sim.advanceClock(61);
  }

  fc::FormOptions fo;
  fc::Form1 form(std::move(fo));
  form.findChild<QLineEdit*>("edIP")->setText("127.0.0.1");
  form.findChild<QLineEdit*>("edPort")->setText(QString::number(gateway.port()));
  form.show();
  form.findChild<QAbstractButton*>("sbOnOfRs")->click();
  if (!form.link().open) {
    std::fprintf(stderr, "link did not open\n");
    return 1;
  }
  app.processEvents();

  // Each exchange: its start and end. Console time is what lies between them.
  std::vector<SysClock::time_point> starts, ends;
  starts.reserve(9000);
  ends.reserve(9000);
  form.transaction().setObserver([&](const fc::ExchangeRecord& r) {
    starts.push_back(r.time);
    ends.push_back(SysClock::now());
  });

  const long rssBefore = currentRssKb();
  const auto t0 = SysClock::now();
  const fc::EventReadResult res = form.eventLogPanel().EventRead();
  const auto t1 = SysClock::now();
  const long rssAfter = currentRssKb();

  double inExchanges = 0;
  for (size_t i = 0; i < starts.size(); ++i) inExchanges += msBetween(starts[i], ends[i]);
  const double total = msBetween(t0, t1);
  const double console = total - inExchanges;
  // Gap after chunk k: decoding and appending its lines and repainting the window.
  std::vector<double> gaps;
  for (size_t i = 2; i + 1 < starts.size(); ++i) gaps.push_back(msBetween(ends[i], starts[i + 1]));

  std::printf("records shown      %lld of %lld (outcome %d)\n", (long long)res.shown,
              (long long)res.count, int(res.outcome));
  std::printf("memo lines         %d\n", form.eventLogPanel().mmSob()->lineCount());
  std::printf("exchanges          %zu\n", starts.size());
  std::printf("total              %.0f ms\n", total);
  std::printf("in exchanges       %.0f ms (%.1f us each)\n", inExchanges,
              1000.0 * inExchanges / double(starts.size()));
  std::printf("console's own      %.0f ms = %.1f %% of the total\n", console, 100.0 * console / total);
  std::printf("per chunk, first 100 chunks   %.1f us\n", 1000.0 * mean(gaps, 0, 100));
  std::printf("per chunk, last 100 chunks    %.1f us\n",
              1000.0 * mean(gaps, gaps.size() > 100 ? gaps.size() - 100 : 0, gaps.size()));
  // The gaps in which the memo took a batch of lines (a few per second).
  std::vector<double> batches;
  for (double g : gaps)
    if (g >= 1.0) batches.push_back(g);
  const double batchMs = std::accumulate(batches.begin(), batches.end(), 0.0);
  std::printf("memo batches       %zu, %.0f ms in all; first %.1f ms, last %.1f ms\n", batches.size(),
              batchMs, batches.empty() ? 0 : batches.front(), batches.empty() ? 0 : batches.back());
  std::printf("resident memory    %.1f MB before, %.1f MB after, peak %.1f MB\n", rssBefore / 1024.0,
              rssAfter / 1024.0, peakRssKb() / 1024.0);
  gateway.stop();
  return res.outcome == fc::EventReadOutcome::Done ? 0 : 1;
}
