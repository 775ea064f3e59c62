#pragma once
// What every area panel is given when the form creates it. No globals.
#include <QDateTime>
#include <functional>

#include "link/console_state.h"
#include "link/link_state.h"
#include "link/transaction.h"
#include "settings.h"
#include "ui_services.h"

class QWidget;

namespace fc {

struct PanelContext {
  QWidget* form;              // parent of every control
  ConsoleState& state;        // CurrentCommand, Payload, ReplyBuffer, ...
  LinkState& link;            // read by the transaction, owned by the link panel
  Transaction& tx;
  const Settings& settings;
  UiServices& ui;
  std::function<QDateTime()> now;  // the PC clock; tests fix it
  // Set when the window is to close: a loop that lets window messages in
  // (a search, a listing, an event read) ends after its current exchange
  // instead of running on behind a window that is gone.
  bool closing = false;
  // Runs one exchange with state.currentCommand / state.payload.
  Result exchange() { return tx.run(); }
  Result exchange(const Request& request) { return tx.run(request); }
  // A refused operation shows its status text and sends nothing.
  template <class T>
  bool refused(const Checked<T>& built) {
    if (built) return false;
    link.setStatus(built.refusal());
    return true;
  }
};

}  // namespace fc
