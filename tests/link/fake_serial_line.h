#pragma once
// A scripted serial line: records what the transaction does to it and the
// parity each byte actually leaves with.
#include <deque>
#include <vector>

#include "link/frames.h"
#include "link/serial_line.h"

namespace fc::test {

class FakeSerialLine : public SerialLine {
 public:
  enum class Kind { Purge, Configure, SetParity, Drain, Write, Read };
  struct Event {
    Kind kind;
    int value;  // byte, speed or read timeout
  };

  // Script
  bool echo = false;               // the line returns every byte written
  bool acceptConfigure = true;
  bool acceptSetParity = true;     // false: the parity stays as it was
  bool acceptDrain = true;         // false: the queue stays as it was
  std::vector<uint8_t> reply;      // queued once replyAfterWrites bytes were written
  size_t replyAfterWrites = 0;
  std::vector<uint8_t> lateReply;  // queued at the start of read number lateReplyAtRead (from 1)
  size_t lateReplyAtRead = 0;
  std::vector<uint8_t> configureNoise;  // what the line receives while it is reconfigured
  size_t failWriteAt = 0;          // the write (from 1) that fails, and every one after; 0: none

  // Record
  std::vector<Event> events;
  std::vector<SerialByte> wire;    // bytes with the parity they left with
  std::vector<int> readTimeouts;

  bool configure(int speed, Parity parity) override {
    events.push_back({Kind::Configure, speed});
    if (!acceptConfigure) return false;
    changeParity(parity);
    m_input.insert(m_input.end(), configureNoise.begin(), configureNoise.end());
    return true;
  }
  bool setParity(Parity parity) override {
    events.push_back({Kind::SetParity, parity == Parity::Mark ? 1 : 0});
    if (!acceptSetParity) return false;
    changeParity(parity);
    return true;
  }
  bool drain() override {
    events.push_back({Kind::Drain, 0});
    if (!acceptDrain) return false;
    m_queued = 0;
    return true;
  }
  void purge() override {
    events.push_back({Kind::Purge, 0});
    m_input.clear();
  }
  bool writeByte(uint8_t b) override {
    events.push_back({Kind::Write, b});
    if (failWriteAt != 0 && count(Kind::Write) >= failWriteAt) return false;
    wire.push_back({b, m_parity});
    ++m_queued;
    if (echo) m_input.push_back(b);
    if (!reply.empty() && wire.size() == replyAfterWrites) m_input.insert(m_input.end(), reply.begin(), reply.end());
    return true;
  }
  std::optional<uint8_t> readByte(int timeoutMs) override {
    events.push_back({Kind::Read, timeoutMs});
    readTimeouts.push_back(timeoutMs);
    if (readTimeouts.size() == lateReplyAtRead) m_input.insert(m_input.end(), lateReply.begin(), lateReply.end());
    if (m_input.empty()) return std::nullopt;
    const uint8_t b = m_input.front();
    m_input.pop_front();
    return b;
  }

  size_t indexOf(Kind kind, size_t from = 0) const {
    for (size_t i = from; i < events.size(); ++i) {
      if (events[i].kind == kind) return i;
    }
    return events.size();
  }
  size_t count(Kind kind) const {
    size_t n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }

 private:
  // Like a real UART: a parity change without a drain also hits the bytes
  // still waiting in the output queue.
  void changeParity(Parity p) {
    m_parity = p;
    for (size_t i = wire.size() - m_queued; i < wire.size(); ++i) wire[i].parity = p;
  }

  Parity m_parity = Parity::Space;
  size_t m_queued = 0;
  std::deque<uint8_t> m_input;
};

}  // namespace fc::test
