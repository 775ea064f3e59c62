/*
 * Runs a seeded simulated controller behind a gateway and, once that has started, advances its
 * clock and demo activity on each timer tick.
 */
#include "demo_mode.h"

#include "sim/controller.h"
#include "sim/demo.h"
#include "sim/gateway.h"

namespace fc {

DemoPeer::DemoPeer() : m_controller(std::make_unique<sim::Controller>()) {
  sim::seedDemo(*m_controller);
  m_gateway = std::make_unique<sim::Gateway>(*m_controller);
}

DemoPeer::~DemoPeer() {
  if (m_gateway) m_gateway->stop();
}

bool DemoPeer::start() {
  if (!m_gateway->start(0)) return false;
  QObject::connect(&m_clock, &QTimer::timeout, [this] {
    m_controller->advanceClock(1);
    m_activity.second(*m_controller);
  });
  // Ticks come every 1000 ms, and only while this thread's Qt event loop runs.
  m_clock.start(1000);
  return true;
}
uint16_t DemoPeer::port() const { return m_gateway->port(); }
sim::Controller& DemoPeer::controller() { return *m_controller; }

}  // namespace fc
