#pragma once
// The one request/response exchange with the controller.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console_state.h"
#include "frames.h"
#include "link_state.h"
#include "request.h"
#include "result.h"

namespace fc {

struct ExchangeRecord {
  std::chrono::system_clock::time_point time;
  std::string link;                 // "TCP" or the COM choice
  std::vector<uint8_t> sent;        // bytes written, as on the wire
  std::vector<uint8_t> received;    // bytes read, as on the wire
  std::string status;               // ExchangeStatus after the exchange
  ResultCode result = ResultCode::Ok;
  bool ok = false;                  // result == Ok
};

class Transaction {
 public:
  Transaction(ConsoleState& state, LinkState& link) : m_state(state), m_link(link) {}
  // Frames state.currentCommand / state.payload for the open link, exchanges,
  // checks, writes the status; Ok (true) when the reply passed its check.
  Result run();
  // Sets state.currentCommand / state.payload from the request, then runs.
  Result run(const Request& request);
  // Every exchange that sent bytes (or was refused) is reported here.
  void setObserver(std::function<void(const ExchangeRecord&)> obs) { m_observer = std::move(obs); }

 private:
  ResultCode runSerial(ExchangeRecord& rec);
  ResultCode runTcp(ExchangeRecord& rec);
  void serialLost();

  ConsoleState& m_state;
  LinkState& m_link;
  std::function<void(const ExchangeRecord&)> m_observer;
  // Kept from one exchange to the next for their storage.
  ExchangeRecord m_record;
  Frame m_frame;
  Undoubler m_reply;
  bool m_running = false;
};

}  // namespace fc
