#pragma once
// Event records as CSV: one header line, then one row per record with every
// decoded field and the record's own bytes. UTF-8 text; fields holding a
// comma, a quote or a line break are quoted, quotes doubled. The functions
// return lines without their line break: the writer adds "\r\n" or "\n".
#include <cstdint>
#include <string>
#include <string_view>

#include "event_line.h"

namespace fc {

// Columns, in order:
//   pc_time          when the PC read the record (as the caller gives it; may be empty)
//   controller_time  the record's own stamp, "DD.MM.YY HH:MM:SS" as the memo shows it
//   code             event code, two hex digits
//   event            the event's name, trailing blanks dropped
//   source           source letter and number as the memo shows them ("г05")
//   device, group    the source number (two hex digits) when it names a device or a group
//   detail           record bytes 0 and 1, four hex digits
//   address          the record's flash address, six hex digits
//   record           the eight record bytes, hex pairs separated by blanks
std::string eventCsvHeader();
std::string eventCsvRow(const EventRecord& record, uint32_t address, int yearTens,
                        std::string_view pcTime = {});

// One field, quoted when it has to be.
std::string csvField(std::string_view text);

}  // namespace fc
