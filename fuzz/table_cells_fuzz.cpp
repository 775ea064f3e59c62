// Table cells: any controller bytes shown in hex mode are written back as
// the same bytes (a read followed by a write changes nothing), and any cell
// texts are taken or refused without a fault, never as an entry of the
// wrong size.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "tables/device_table.h"
#include "tables/reaction_table.h"
#include "tables/timer_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t which = in.byte();
  const auto bytes = in.rest();

  if (which % 4 == 3) {
    // A device bank read in hex mode, then its type and group rows written.
    std::vector<uint8_t> types(fc::kDeviceEntries), states(fc::kDeviceEntries), groups(fc::kDeviceEntries);
    for (size_t i = 0; i < bytes.size() && i < 3 * types.size(); ++i)
      (i < 64 ? types[i] : i < 128 ? states[i - 64] : groups[i - 128]) = bytes[i];
    const fc::CellCodec codec = fc::deviceTable().codec;
    std::vector<std::string> typeCells, groupCells;
    for (size_t e = 0; e < types.size(); ++e) {
      const uint8_t entry[] = {types[e], states[e], groups[e]};
      const auto cells = codec.show(entry, fc::DisplayMode::Hex);
      FUZZ_CHECK(int(cells.size()) == codec.cellsPerEntry);
      typeCells.push_back(cells[fc::DeviceTypeRow]);
      groupCells.push_back(cells[fc::DeviceGroupRow]);
      // Text mode shows something for every byte.
      FUZZ_CHECK(!codec.show(entry, fc::DisplayMode::Text)[fc::DeviceTypeRow].empty());
    }
    const auto back = fc::rowBytes({typeCells, groupCells});
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK((*back)[0] == types && (*back)[1] == groups);
    return 0;
  }

  const fc::CellCodec codec = which % 4 == 0   ? fc::reactionCodec()
                              : which % 4 == 1 ? fc::timerCodec()
                                               : fc::hexCodec(1 + (which >> 2) % 8);
  const size_t n = size_t(codec.entryBytes);
  if (bytes.size() >= n) {
    const std::vector<uint8_t> entry(bytes.begin(), bytes.begin() + long(n));
    const auto cells = codec.show(entry.data(), fc::DisplayMode::Hex);
    FUZZ_CHECK(int(cells.size()) == codec.cellsPerEntry);
    const auto back = codec.parse(cells, 0);
    FUZZ_CHECK(back == entry);
    (void)codec.show(entry.data(), fc::DisplayMode::Text);
  }
  // The same bytes as typed cell texts, split at NUL bytes.
  std::vector<std::string> typed(size_t(codec.cellsPerEntry));
  size_t cell = 0;
  for (uint8_t b : bytes) {
    if (b == 0) {
      if (++cell == typed.size()) break;
    } else {
      typed[cell].push_back(char(b));
    }
  }
  const auto parsed = codec.parse(typed, 0);
  if (parsed) FUZZ_CHECK(parsed->size() == n);
  return 0;
}
