#pragma once
// How one exchange travels: over a serial line straight to the controller, or
// over TCP to a serial gateway. The link control picks one with the link
// choice, which changes only while the link is closed; the transaction frames
// nothing itself and keeps what every exchange shares (record, status text,
// observer).
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

using ReplyBytes = std::array<uint8_t, 512>;

// What one exchange is given. The payload is normalised in place (handlers
// reuse the text); a reply that passes leaves its data at reply[0] onward.
struct Exchange {
  uint8_t address;
  uint8_t code;
  std::string& payload;
  ReplyBytes& reply;
  ExchangeRecord& record;  // the transport adds the bytes as on the wire
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Over TCP a success empties the status edit and a closed link leaves it.
  virtual bool tcp() const = 0;
  // One exchange on the open link: frame, send, receive, check.
  virtual ResultCode exchange(Exchange& x) = 0;
  // The line went away during the exchange that just failed: the link is
  // closed until it is opened again.
  virtual bool lost() const { return false; }
};

}  // namespace fc
