#pragma once

#include <thread>

namespace fc {

// Reading the system's font configuration (dozens of XML files) is about a
// sixth of start-up, and the first edit the window builds waits for it. It
// needs nothing from Qt, so it runs on a thread of its own while the
// application connects to the window system; wait() comes before the first
// widget. Where fonts do not come from fontconfig this does nothing.
class FontWarmup {
 public:
  FontWarmup();
  ~FontWarmup();
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

  void wait();

 private:
  std::thread m_thread;
};

}  // namespace fc
