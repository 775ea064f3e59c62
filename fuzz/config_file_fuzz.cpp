// The backup file reader: any text is refused with a line inside the file or
// read; what it reads is written again as a file that reads back the same,
// and equals itself in every area.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cli/config_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fc::cli::Configuration c;
  if (const auto e = fc::cli::parseConfiguration(text, c)) {
    const int lines = 1 + int(std::count(text.begin(), text.end(), '\n')) + int(std::count(text.begin(), text.end(), '\r'));
    FUZZ_CHECK(e->line >= 0 && e->line <= lines);
    FUZZ_CHECK(!e->message.empty());
    return 0;
  }
  FUZZ_CHECK(c.reactions.size() == size_t(fc::cli::coveredEntries(c.reactionCount, fc::map::kReactions)));
  FUZZ_CHECK(c.timers.size() == size_t(fc::cli::coveredEntries(c.timerCount, fc::map::kTimers)));
  const std::vector<fc::cli::Area> all(std::begin(fc::cli::kConfigAreas), std::end(fc::cli::kConfigAreas));
  FUZZ_CHECK(fc::cli::compareConfigurations(c, c, all).empty());
  // A file a backup writes always names its controller; only such a file
  // is written again.
  if (c.address.size() != 2) return 0;
  fc::cli::Configuration back;
  FUZZ_CHECK(!fc::cli::parseConfiguration(fc::cli::formatConfiguration(c), back));
  FUZZ_CHECK(back == c);
  return 0;
}
