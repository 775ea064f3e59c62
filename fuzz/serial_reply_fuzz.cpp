// The serial reply path over a scripted line: any reply, with or without
// echo, ends in one of the exchange's own status texts and never reads past
// the reply buffer.
#include <deque>
#include <set>
#include <string>

#include "fuzz_input.h"
#include "link/hex.h"
#include "link/serial_line.h"
#include "link/serial_transport.h"
#include "link/transaction.h"

namespace {

// Stands in for the port with one queue, m_input: writes fill it, reads take from its front and
// purge() empties it.
class ScriptedLine : public fc::SerialLine {
 public:
  ScriptedLine(std::vector<uint8_t> reply, bool echo, bool refuseSpeed)
      : m_reply(std::move(reply)), m_echo(echo), m_refuse(refuseSpeed) {}
  bool configure(int, fc::Parity) override { return !m_refuse; }
  bool setParity(fc::Parity) override { return true; }
  bool drain() override { return true; }
  void purge() override { m_input.clear(); }
  bool writeByte(uint8_t b) override {
    if (m_echo) m_input.push_back(b);
    // The reply comes after the whole request, whatever its length.
    if (!m_replied && ++m_written >= 2) {
      m_input.insert(m_input.end(), m_reply.begin(), m_reply.end());
      // Never reset, not even by purge(), so the scripted reply is queued at most once per line; a
      // request sent again meets only its echo or silence.
      m_replied = true;
    }
    return true;
  }
  // The wait argument is ignored: an empty queue counts as a timeout at once, so silent replies
  // cost a run no real time.
  std::optional<uint8_t> readByte(int) override {
    if (m_input.empty()) return std::nullopt;
    const uint8_t b = m_input.front();
    m_input.pop_front();
    return b;
  }

 private:
  std::vector<uint8_t> m_reply;
  bool m_echo, m_refuse;
  bool m_replied = false;
  size_t m_written = 0;
  std::deque<uint8_t> m_input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.byte();
  const uint8_t code = in.byte();
  // Gives 0 to 11 bytes: 14 becomes 2, hence four hex digits. Input that runs out supplies zeros.
  const uint8_t payloadBytes = in.byte() % 12;
  std::string payload;
  for (int i = 0; i < payloadBytes; ++i) payload += fc::ByteToHex(in.byte());
  // rest() uses up the input, so it must follow every byte() call. Flags of 3 turn on both echo
  // and the refused speed.
  ScriptedLine line(in.rest(), flags & 1, flags & 2);

  fc::ConsoleState state;
  fc::SerialTransport serialTransport;
  fc::LinkState link;
  link.name = "1";
  link.open = true;
  link.address = 0x10;
  serialTransport.setSpeed((flags & 4) ? "9600x" : "9600");
  serialTransport.setLine(&line);
  link.transport = &serialTransport;
  fc::Transaction tx(state, link);
  state.currentCommand = code;
  state.payload = payload;
  const bool ok = tx.run();
  static const std::set<std::string> texts = {"O.Key", "Ошибка KS", "Нет ответа", "Неверная скорость",
                                              "Ошибка длины", "Порт закрыт"};
  // Texts are compared whole, so a status reworded or added in the exchange traps here until this
  // set has it.
  FUZZ_CHECK(texts.count(link.status) == 1);
  FUZZ_CHECK(ok == (link.status == "O.Key"));
  return 0;
}
