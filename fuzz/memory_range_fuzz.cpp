// The memory rows' range check, as the window builds its requests: any count,
// address and cells give requests that stay inside the row's memory (never
// wrapping onto its start) and never cross a flash page, or a refusal.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "link/hex.h"
#include "memory/memory_rows.h"

namespace {

std::string text(fuzz::Input& in, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char(in.byte());
  return s;
}

// Count, then the address bytes, from a read or write payload.
uint32_t addressOf(const fc::Request& r, int addressBytes, size_t at) {
  uint32_t a = 0;
  for (int i = addressBytes - 1; i >= 0; --i)
    a = a << 8 | fc::HexToByte(r.payload.substr(at + 2 * size_t(i), 2));
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const auto& row = fc::memoryRows()[in.byte() % 4];
  const bool write = in.byte() & 1;
  const std::string count = text(in, 2);
  const std::string address = text(in, size_t(row.addressDigits));
  std::vector<std::string> cells;
  for (int k = 0; k < fc::kMemoryCells; ++k) cells.push_back(text(in, 2));
  const fc::MemoryRequest r = write ? fc::writeRequest(row, count, address, cells)
                                    : fc::readRequest(row, count, address);
  if (!r) {
    FUZZ_CHECK(!r.refusal().empty());
    return 0;
  }
  const int width = fc::addressBytes(row.memory);
  for (const fc::Request& q : *r) {
    size_t n = 0;
    uint32_t a = 0;
    if (write) {
      a = addressOf(q, width, 0);
      n = fc::writeDataBytes(q);
    } else {
      n = fc::HexToByte(q.payload.substr(0, 2));
      a = addressOf(q, width, 2);
    }
    FUZZ_CHECK(n <= size_t(fc::kMemoryCells));
    FUZZ_CHECK(fc::rangeFits(row, a, int64_t(n)));
    if (write && row.pagedWrite && n > 0) FUZZ_CHECK(a / fc::kFlashPage == (a + n - 1) / fc::kFlashPage);
  }
  return 0;
}
