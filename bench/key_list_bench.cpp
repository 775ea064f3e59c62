// The key listing of 1,000 keys ("sbViewTm") over TCP loopback from the
// simulated controller, the window shown, against the same exchanges made
// again by the link layer alone; the console's own time per line.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/form.h"
#include "bare_tcp_link.h"
#include "sim/controller.h"
#include "sim/gateway.h"
#include "window/line_log.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int keyCount = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

  fc::sim::Controller sim;
  fc::sim::Gateway gateway(sim);
  if (!gateway.start(0)) {
    std::fprintf(stderr, "gateway did not start\n");
    return 1;
  }
  std::vector<fc::sim::KeyRecord> keys;
  for (int i = 0; i < keyCount; ++i)
    keys.push_back({{uint8_t(i), uint8_t(i >> 8), 0xAB, 0x01}, uint8_t(0xC0 | (i % 32))});
  sim.writeKeyList(keys);

  fc::FormOptions fo;
  fc::Form1 form(std::move(fo));
  form.findChild<QLineEdit*>("edIP")->setText("127.0.0.1");
  form.findChild<QLineEdit*>("edPort")->setText(QString::number(gateway.port()));
  form.show();
  app.processEvents();
  auto* onOff = form.findChild<QAbstractButton*>("sbOnOfRs");
  auto* list = form.findChild<QAbstractButton*>("sbViewTm");
  auto* memo = form.findChild<fc::LineLog*>("mmTm");

  // The requests of one listing, to be made again without the window.
  std::vector<std::pair<int, std::string>> requests;
  form.transaction().setObserver([&](const fc::ExchangeRecord&) {
    requests.emplace_back(form.state().currentCommand, form.state().payload);
  });

  // Rounds alternate between the window and the link layer alone, so that a
  // busy spell on the machine falls on both; the gateway serves one client
  // at a time, so each lets go of it after its round.
  double windowMs = 1e9, linkMs = 1e9;
  for (int round = 0; round < rounds; ++round) {
    onOff->click();
    if (!form.link().open) {
      std::fprintf(stderr, "link did not open\n");
      return 1;
    }
    app.processEvents();
    list->click();  // not counted: the first listing on a fresh link warms it and the caches
    requests.clear();
    const auto t0 = Clock::now();
    list->click();
    const double ms = msSince(t0);
    windowMs = std::min(windowMs, ms);
    onOff->click();
    app.processEvents();

    fc::bench::BareTcpLink alone;
    if (!alone.open(gateway.port())) return 1;
    auto& [client, state, transport, link, tx] = alone;
    int ok = 0;
    double bare = 0;
    for (int pass = 0; pass < 2; ++pass) {  // the first pass is not counted, as above
      ok = 0;
      const auto t1 = Clock::now();
      for (const auto& [command, payload] : requests) {
        state.currentCommand = command;
        state.payload = payload;
        ok += bool(tx.run());
      }
      bare = msSince(t1);
    }
    linkMs = std::min(linkMs, bare);
    if (ok != int(requests.size())) std::fprintf(stderr, "link layer: %d of %zu ok\n", ok, requests.size());
    if (std::getenv("FC_BENCH_VERBOSE"))
      std::printf("round %d: window %.2f ms, link layer %.2f ms, %zu exchanges\n", round, ms, bare, requests.size());
  }
  const int lines = memo ? memo->lineCount() : 0;
  std::printf("keys listed        %d lines, %zu exchanges\n", lines, requests.size());
  std::printf("window, listing    %.2f ms (least of %d rounds, alternating)\n", windowMs, rounds);
  std::printf("link layer alone   %.2f ms\n", linkMs);
  std::printf("ratio              %.2f\n", windowMs / linkMs);
  std::printf("console's own      %.2f us per line\n", 1000.0 * (windowMs - linkMs) / std::max(1, lines));
  gateway.stop();
  return lines == keyCount ? 0 : 1;
}
