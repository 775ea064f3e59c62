#pragma once
// One line of the exchange trace, the same for the window and fire-cli.
#include <string>

#include "transaction.h"

namespace fc {

// "2026-12-30T04:26:08.123 TCP out=FF02... in=... status="..."", local time;
// an empty byte list shows as "-".
std::string exchangeTraceLine(const ExchangeRecord& r);
// A link that did not open is no exchange but belongs in the trace:
// "2026-12-30T04:26:08.123 3 open failed: /dev/ttyS2: Permission denied".
std::string openFailureTraceLine(std::chrono::system_clock::time_point when, const std::string& link,
                                 const std::string& reason);

}  // namespace fc
