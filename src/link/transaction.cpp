#include "transaction.h"

namespace fc {

Result Transaction::run() {
  // The record keeps its storage from one exchange to the next, so that an
  // exchange allocates nothing once the first has sized it. A run from inside
  // a callback of this one gets a record of its own.
  ExchangeRecord nested;
  const bool outer = !m_running;
  ExchangeRecord& rec = outer ? m_record : nested;
  m_running = true;
  struct Leave {
    bool& running;
    bool outer;
    ~Leave() {
      if (outer) running = false;
    }
  } leave{m_running, outer};
  rec.time = std::chrono::system_clock::now();
  rec.link = m_link.name;
  rec.sent.clear();
  rec.received.clear();
  rec.status.clear();
  Transport* transport = m_link.transport;
  const bool tcp = m_link.isTcp();
  if (!m_link.open) {
    // Nothing is sent; over TCP the status stays as it was.
    rec.result = tcp ? ResultCode::LinkClosed : ResultCode::PortClosed;
  } else if (!m_link.addressWhole) {
    rec.result = ResultCode::Refused;
    m_link.setStatus(kHalfAddressText);
  } else if (transport == nullptr) {
    rec.result = ResultCode::NoConnection;  // open, but no gateway to talk to
  } else {
    Exchange x{m_link.address, m_state.currentCommand, m_state.payload, m_state.replyBuffer, rec};
    rec.result = transport->exchange(x);
    // It stays closed until "Порт" opens it again.
    if (transport->lost()) {
      m_link.open = false;
      if (m_link.onSerialLost) m_link.onSerialLost();
    }
  }
  rec.ok = rec.result == ResultCode::Ok;
  m_lastResult = rec.result;
  if (!rec.ok) {
    ++m_failures;
    m_lastFailure = rec.result;
  }
  if (writesStatus(rec.result)) m_link.setStatus(std::string(resultText(rec.result, tcp)));
  rec.status = m_link.status;
  if (m_observer) m_observer(rec);
  return rec.result;
}

Result Transaction::run(const Request& request) {
  m_state.currentCommand = request.code;
  m_state.payload = request.payload;
  return run();
}

}  // namespace fc
