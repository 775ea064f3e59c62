#pragma once
// The one request/response exchange with the controller.
#include <functional>

#include "console_state.h"
#include "link_state.h"
#include "request.h"
#include "result.h"
#include "transport.h"

namespace fc {

class Transaction {
 public:
  Transaction(ConsoleState& state, LinkState& link) : m_state(state), m_link(link) {}
  // Sends state.currentCommand / state.payload over the link's transport,
  // writes the status; Ok (true) when the reply passed its check.
  Result run();
  // Sets state.currentCommand / state.payload from the request, then runs.
  Result run(const Request& request);
  // Every exchange that sent bytes (or was refused) is reported here.
  void setObserver(std::function<void(const ExchangeRecord&)> obs) { m_observer = std::move(obs); }

  // The data of the last reply that passed, first byte first; undefined
  // after a failure.
  const ReplyBytes& reply() const { return m_state.replyBuffer; }
  // How many runs failed so far, and the outcome of the latest run: a job
  // that calls steps going on after a failure can tell whether one of them
  // failed, and whether a later success covers it.
  unsigned failures() const { return m_failures; }
  Result lastFailure() const { return m_lastFailure; }
  Result lastResult() const { return m_lastResult; }
  // The shared values the exchanges are framed from and sequences keep.
  ConsoleState& state() const { return m_state; }
  LinkState& link() const { return m_link; }

 private:
  ConsoleState& m_state;
  LinkState& m_link;
  std::function<void(const ExchangeRecord&)> m_observer;
  // Kept from one exchange to the next for its storage.
  ExchangeRecord m_record;
  bool m_running = false;
  unsigned m_failures = 0;
  Result m_lastFailure;
  Result m_lastResult;
};

}  // namespace fc
