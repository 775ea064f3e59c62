// The yardstick for start-up: a Qt Widgets hello world that shows its
// window, lets it paint once and quits, as "fire-console --script" with an
// empty script does with the console's window.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label("Hello, world");
  label.resize(200, 60);
  label.show();
  QElapsedTimer t;
  t.start();
  // The same wait as the script runner's.
  while (!(label.windowHandle() && label.windowHandle()->isExposed()) && t.elapsed() < 2000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  QApplication::processEvents();
  if (std::getenv("FC_BENCH_SHOWN"))
    std::fprintf(stderr, "shown %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count()));
  return 0;
}
