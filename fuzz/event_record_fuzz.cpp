// The event-record decoder: any record at any address gives one line of the
// fixed layout, the same whether made fresh or appended to an old line.
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "poll/event_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fc::EventRecord r{};
  for (auto& b : r) b = in.byte();
  const uint32_t address = uint32_t(in.byte()) | uint32_t(in.byte()) << 8 | uint32_t(in.byte()) << 16;
  const int yearTens = in.byte() % 10;
  const std::string line = fc::eventLine(r, address, yearTens);
  FUZZ_CHECK(!line.empty() && line.find('\n') == std::string::npos);
  std::string appended = "old text that must go";
  appended.clear();
  fc::appendEventLine(appended, r, address, yearTens);
  FUZZ_CHECK(appended == line);
  FUZZ_CHECK(fc::eventName(r[0], r[1]).size() >= 12);
  return 0;
}
