#pragma once
// A plausible controller to show: devices on the loop with passports and
// parameters, configured groups, a few keys, unread events, a running clock.
#include <ctime>

#include "controller.h"

namespace fc::sim {

// The clock is set from the local time of `now`; everything else is fixed.
void seedDemo(Controller& c, std::time_t now = std::time(nullptr));

// The demo controller's own life, so that a running poll has something to
// show: every so many seconds an alarm, a key at a reader, a fault, then all
// back to normal, each recorded as an event and raising its status bits.
class DemoActivity {
 public:
  static constexpr int kDefaultSeconds = 20;  // three a minute
  explicit DemoActivity(int everySeconds = kDefaultSeconds) : m_every(everySeconds) {}
  // One more second has passed.
  void second(Controller& c);
  int happenings() const { return m_step; }

 private:
  void happen(Controller& c);

  int m_every;
  int m_seconds = 0;
  int m_step = 0;
};

}  // namespace fc::sim
