// The script line splitter: fed in pieces of any size it gives the lines it
// gives when fed whole, never a line past its limit, and stops at a longer one.
#include <string>
#include <vector>

#include "app/script_lines.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t limit = data[0] % 64 + 1;
  const size_t piece = data[1] % 17 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  fc::ScriptLineSplitter whole(limit), pieces(limit);
  std::vector<std::string> a, b;
  whole.feed(text, a);
  whole.finish(a);
  for (size_t i = 0; i < text.size(); i += piece) pieces.feed(text.substr(i, piece), b);
  pieces.finish(b);
  FUZZ_CHECK(a == b);
  FUZZ_CHECK(whole.tooLong() == pieces.tooLong());
  for (const std::string& l : a) {
    FUZZ_CHECK(l.size() <= limit);
    FUZZ_CHECK(l.find_first_of("\r\n") == std::string::npos);
  }
  return 0;
}
