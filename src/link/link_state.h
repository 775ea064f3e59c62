#pragma once
// What the transaction reads of the link at every call. The window owns it
// and keeps it in step with its controls.
#include <functional>
#include <string>

#include "result.h"

namespace fc {

class SerialLine;
class TcpClient;

struct LinkState {
  std::string portChoice = "TCP";   // PortChoice: "TCP" or a COM number / device path
  bool open = false;                // LinkIndicator: true = clLime, false = clRed
  // Counts every opening and closing of the link. A loop that lets window
  // messages in keeps the count it started with: when it moves, the link it
  // was talking to is gone, even if another one is open by now.
  unsigned changes = 0;
  std::string addressText = "03";   // meAdrK text
  std::string speedText = "19200";  // cbV232 text
  SerialLine* serial = nullptr;     // SerialHandle, valid while a COM link is open
  TcpClient* tcp = nullptr;         // ClientSocket
  std::string status;               // ExchangeStatus (edTextRs)
  std::function<void(const std::string&)> onStatus;  // the window mirrors it into edTextRs
  // The serial device went away during an exchange: the window closes the
  // handle and turns the indicator red (open and serial are already cleared).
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
    if (!firstFailure && writesStatus(firstFailure.code())) setStatus(firstFailure.code());
  }
  bool isTcp() const { return portChoice == "TCP"; }
};

}  // namespace fc
