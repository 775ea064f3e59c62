#pragma once
// A serial line wired straight to the simulated controller: each complete
// request frame is answered at once, with no time passing.
#include <deque>
#include <vector>

#include "link/serial_line.h"
#include "sim/controller.h"

namespace fuzz {

class SimSerialLine : public fc::SerialLine {
 public:
  explicit SimSerialLine(fc::sim::Controller& c) : m_controller(c) {}
  bool configure(int, fc::Parity) override { return true; }
  bool setParity(fc::Parity) override { return true; }
  bool drain() override { return true; }
  void purge() override { m_input.clear(); }
  bool writeByte(uint8_t b) override {
    m_frame.push_back(b);
    if (m_frame.size() >= 2 && m_frame.size() == size_t(m_frame[1]) + 2) {
      if (auto reply = m_controller.handle(m_frame)) m_input.insert(m_input.end(), reply->begin(), reply->end());
      m_frame.clear();
    }
    return true;
  }
  std::optional<uint8_t> readByte(int) override {
    if (m_input.empty()) {
      m_frame.clear();  // a frame the controller never finished reading is dropped
      return std::nullopt;
    }
    const uint8_t b = m_input.front();
    m_input.pop_front();
    return b;
  }

 private:
  fc::sim::Controller& m_controller;
  std::vector<uint8_t> m_frame;
  std::deque<uint8_t> m_input;
};

}  // namespace fuzz
