#include "event_csv.h"

#include "link/hex.h"

namespace fc {

namespace {

void two(std::string& out, int v) {
  out += char('0' + v / 10 % 10);
  out += char('0' + v % 10);
}

std::string trimmedRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string eventCsvHeader() {
  return "pc_time,controller_time,code,event,source,device,group,detail,address,record";
}

std::string eventCsvRow(const EventRecord& r, uint32_t address, int yearTens, std::string_view pcTime) {
  // The same fields the memo line shows, decoded the same way.
  const EventStamp t = eventStamp(r);
  std::string stamp;
  two(stamp, t.day);
  stamp += '.';
  two(stamp, t.month);
  stamp += '.';
  stamp += char('0' + yearTens % 10);
  stamp += "0123456789ABCDEF"[t.yearDigit];
  stamp += ' ';
  two(stamp, t.hours);
  stamp += ':';
  two(stamp, t.minutes);
  stamp += ':';
  two(stamp, t.seconds);

  const std::string letter = eventSourceLetter(r[7]);
  const std::string source = ByteToHex(r[2]);
  std::string bytes;
  for (size_t i = 0; i < r.size(); ++i) {
    if (i) bytes += ' ';
    bytes += ByteToHex(r[i]);
  }

  std::string row;
  row.reserve(120);
  row += csvField(pcTime);
  row += ',';
  row += stamp;
  row += ',';
  row += ByteToHex(r[7]);
  row += ',';
  row += csvField(trimmedRight(eventName(r[7], r[1])));
  row += ',';
  row += letter + source;
  row += ',';
  if (letter == "д") row += source;
  row += ',';
  if (letter == "г") row += source;
  row += ',';
  row += ByteToHex(r[0]) + ByteToHex(r[1]);
  row += ',';
  row += ByteToHex(uint8_t(address >> 16)) + ByteToHex(uint8_t(address >> 8)) + ByteToHex(uint8_t(address));
  row += ',';
  row += bytes;
  return row;
}

}  // namespace fc
