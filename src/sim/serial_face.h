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

  // With nineBit the parity setting of the line stands in for the ninth bit
  // (a pty carries none): a byte that arrives while the line is set to MARK
  // is an address byte and starts a frame, bytes set to SPACE only continue
  // one, as on a bus whose stations listen for their address.
  bool start(bool echo, bool nineBit = false);
  std::string slavePath() const { return m_slavePath; }
  void stop();
  // Silence after which a partial frame is dropped.
  void setResyncMs(int ms) { m_resyncMs = ms; }

 private:
  void run();
  void writeBytes(const std::vector<uint8_t>& bytes, int slowByteMs);
  bool writeAll(const uint8_t* data, size_t size);

  Controller& m_controller;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_resyncMs{200};
  bool m_echo = false;
  bool m_nineBit = false;
  int m_master = -1;
  int m_slave = -1;  // held open so the master never sees a hang-up
  int m_wake[2] = {-1, -1};
  std::string m_slavePath;
};

}  // namespace fc::sim
