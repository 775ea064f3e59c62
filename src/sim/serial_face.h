#pragma once
// Serial face of the simulated controller on a pseudo terminal. A pty carries
// no parity bit, so frames are found by counting: address, L, then L more
// bytes; 200 ms of silence drops a partial frame. With echo on, every byte
// received goes straight back, as on a bus adapter that hears itself.
#include <atomic>
#include <string>
#include <thread>

#include "controller.h"

namespace fc::sim {

class SerialFace {
 public:
  explicit SerialFace(Controller& c) : m_controller(c) {}
  ~SerialFace() { stop(); }
  SerialFace(const SerialFace&) = delete;
  SerialFace& operator=(const SerialFace&) = delete;

  bool start(bool echo);
  std::string slavePath() const { return m_slavePath; }
  void stop();
  // Silence after which a partial frame is dropped.
  void setResyncMs(int ms) { m_resyncMs = ms; }

 private:
  void run();
  void writeBytes(const std::vector<uint8_t>& bytes, int slowByteMs);

  Controller& m_controller;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_resyncMs{200};
  bool m_echo = false;
  int m_master = -1;
  int m_slave = -1;  // held open so the master never sees a hang-up
  int m_wake[2] = {-1, -1};
  std::string m_slavePath;
};

}  // namespace fc::sim
