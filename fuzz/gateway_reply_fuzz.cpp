// The gateway reply path: the undoubled reply, and whether it passes its
// check, do not depend on how the reply bytes are cut into reads.
#include <algorithm>
#include <vector>

#include "fuzz_input.h"
#include "link/frames.h"
#include "link/hex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t code = in.byte();
  const uint8_t payloadBytes = in.byte() % 8;
  std::string payload;
  for (int i = 0; i < payloadBytes; ++i) payload += fc::ByteToHex(in.byte());
  // How the stream comes in: up to 15 reads of the given sizes (0: a read
  // that yields nothing), the rest in one last read.
  std::vector<size_t> reads(in.byte() % 16);
  for (size_t& r : reads) r = in.byte() % 32;
  const std::vector<uint8_t> stream = in.rest();

  const std::string normal = fc::normalisePayload(code, payload, true);
  const fc::Frame req = fc::buildFrame(0x03, code, normal);
  const fc::ReplyShape shape = fc::tcpReplyShape(req);
  const size_t expected = fc::expectedCount(req, shape);
  if (expected > fc::kMaxExpected) return 0;

  fc::Undoubler whole(expected);
  whole.feed(stream);
  fc::Undoubler pieces(expected);
  size_t from = 0;
  for (size_t r : reads) {
    const size_t n = std::min(r, stream.size() - from);
    pieces.feed(stream.data() + from, n);
    from += n;
  }
  pieces.feed(stream.data() + from, stream.size() - from);
  FUZZ_CHECK(whole.bytes() == pieces.bytes());
  FUZZ_CHECK(whole.bytes().size() <= expected);
  if (whole.complete()) {
    std::vector<uint8_t> buf(512, 0);
    std::copy(whole.bytes().begin(), whole.bytes().end(), buf.begin());
    (void)fc::replyPasses(shape, req.checksum, buf.data() + fc::tcpSkipCount(req));
  }
  return 0;
}
