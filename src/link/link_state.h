#pragma once
// The link as the transaction sees it. The link control owns it: it sets the
// transport with the link choice and keeps open, address and status.
#include <cstdint>
#include <functional>
#include <string>

#include "result.h"
#include "transport.h"

namespace fc {

// The status of an exchange refused for a half-typed controller address.
inline constexpr const char* kHalfAddressText = "Ош: АдрК";

struct LinkState {
  // The chosen link's transport. The choice changes only while the link is
  // closed, so an open link keeps its transport. None: a gateway link.
  Transport* transport = nullptr;
  std::string name = "TCP";  // the choice as records and traces show it: "TCP" or the COM choice
  bool open = false;         // the indicator is green
  // Counts every opening and closing of the link. A loop that lets window
  // messages in keeps the count it started with: when it moves, the link it
  // was talking to is gone, even if another one is open by now.
  unsigned changes = 0;
  uint8_t address = 0x03;  // the controller's bus address
  // The address edit holds two hex digits. A half-typed one ("1_", or a digit
  // deleted to be typed over) reads as another controller's address on the
  // bus: then nothing is sent, and the status says why.
  bool addressWhole = true;
  std::string status;      // the status text of the last exchange or link action
  // Whom a job of several exchanges talks to: the link it started on and the
  // controller's address then. A job whose next exchange would go to another
  // link or controller (the address changed while window messages came in) stops.
  struct Peer {
    unsigned changes;
    uint8_t address;
  };
  Peer peer() const { return {changes, address}; }
  bool movedFrom(const Peer& p) const { return changes != p.changes || address != p.address; }
  std::function<void(const std::string&)> onStatus;  // the window shows the text
  // The serial device went away during an exchange: the window closes the
  // port and turns the indicator red (open is already cleared).
  std::function<void()> onSerialLost;

  // Most exchanges leave the text as it was: then nothing is told.
  void setStatus(const std::string& s) {
    if (s == status) return;
    status = s;
    if (onStatus) onStatus(status);
  }
  // The text of the code, from the one table of status texts.
  void setStatus(ResultCode code) { setStatus(std::string(resultText(code, isTcp()))); }
  // After several exchanges that all had to go out: the first failure's text
  // back in view, so that a later success does not cover it.
  void keepInView(Result firstFailure) {
    if (firstFailure) return;
    if (writesStatus(firstFailure.code())) setStatus(firstFailure.code());
    if (onFailureKept) onFailureKept(status);
  }
  // A job of several exchanges ended with a good one after a failure: what
  // marks the last exchange's outcome must not say the job went well.
  std::function<void(const std::string&)> onFailureKept;
  bool isTcp() const { return transport == nullptr || transport->tcp(); }
};

}  // namespace fc
