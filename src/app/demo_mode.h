#pragma once
// --demo: the simulated controller in-process on a free loopback port.
#include <QTimer>
#include <cstdint>
#include <memory>

#include "sim/demo.h"

namespace fc::sim {
class Controller;
class Gateway;
}  // namespace fc::sim

namespace fc {

class DemoPeer {
 public:
  DemoPeer();
  ~DemoPeer();
  bool start();  // false when no loopback port could be had
  uint16_t port() const;
  sim::Controller& controller();

 private:
  std::unique_ptr<sim::Controller> m_controller;
  std::unique_ptr<sim::Gateway> m_gateway;
  QTimer m_clock;  // the simulated controller's clock keeps time
  sim::DemoActivity m_activity;
};

}  // namespace fc
