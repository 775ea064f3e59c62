// The simulator's gateway stream parser: the events do not depend on how the
// stream is cut into reads, and every frame it gives is whole.
#include <algorithm>
#include <vector>

#include "fuzz_input.h"
#include "sim/gateway_stream.h"

namespace {

bool same(const std::vector<fc::sim::GatewayEvent>& a, const std::vector<fc::sim::GatewayEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].frame != b[i].frame) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  std::vector<size_t> reads(in.byte() % 16);
  for (size_t& r : reads) r = in.byte() % 32;
  const std::vector<uint8_t> stream = in.rest();

  fc::sim::GatewayStream whole;
  const auto all = whole.feed(stream);
  fc::sim::GatewayStream pieces;
  std::vector<fc::sim::GatewayEvent> got;
  size_t from = 0;
  auto take = [&](size_t n) {
    auto ev = pieces.feed(stream.data() + from, n);
    got.insert(got.end(), ev.begin(), ev.end());
    from += n;
  };
  for (size_t r : reads) take(std::min(r, stream.size() - from));
  take(stream.size() - from);
  FUZZ_CHECK(same(all, got));
  for (const auto& ev : all) {
    if (ev.kind != fc::sim::GatewayEvent::Frame) continue;
    FUZZ_CHECK(ev.frame.size() >= 2 && ev.frame.size() == size_t(ev.frame[1]) + 2);
    (void)fc::sim::doubleStuff(ev.frame);
  }
  return 0;
}
