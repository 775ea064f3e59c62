#pragma once
// A plausible controller to show: devices on the loop with passports and
// parameters, configured groups, a few keys, unread events, a running clock.
#include <ctime>

#include "controller.h"

namespace fc::sim {

// The clock is set from the local time of `now`; everything else is fixed.
void seedDemo(Controller& c, std::time_t now = std::time(nullptr));

}  // namespace fc::sim
