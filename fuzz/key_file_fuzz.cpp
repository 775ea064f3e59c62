// The key-file reader: any file, fed in any pieces, gives the same answer as
// read whole; what it accepts is whole records of upper-case hex digits, and
// its writes cover the list without crossing a flash page.
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "keys/key_file.h"

namespace {

bool same(const std::variant<fc::KeyFile, fc::KeyFileError>& a,
          const std::variant<fc::KeyFile, fc::KeyFileError>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* e = std::get_if<fc::KeyFileError>(&a)) return *e == std::get<fc::KeyFileError>(b);
  const auto& fa = std::get<fc::KeyFile>(a);
  const auto& fb = std::get<fc::KeyFile>(b);
  return fa.hex == fb.hex && fa.lineEnds == fb.lineEnds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t cut = in.byte();       // piece length for the fed reading (1 to 256)
  const uint8_t chips = in.byte();     // flash chips behind the room check
  const auto bytes = in.rest();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  const auto whole = fc::parseKeyFile(text);
  fc::KeyFileParser parser;
  const size_t piece = size_t(cut) + 1;
  for (size_t at = 0; at < text.size(); at += piece) parser.feed(text.substr(at, piece));
  FUZZ_CHECK(same(whole, parser.finish()));

  const auto* file = std::get_if<fc::KeyFile>(&whole);
  if (file == nullptr) {
    (void)fc::keyFileErrorText(std::get<fc::KeyFileError>(whole));
    return 0;
  }
  FUZZ_CHECK(file->hex.size() % 10 == 0);  // whole 5-byte records
  for (char c : file->hex) FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
  size_t last = 0;
  for (const auto& [line, end] : file->lineEnds) {
    FUZZ_CHECK(line >= 1 && end > last && end <= file->hex.size());
    last = end;
  }
  if (!file->hex.empty()) {
    FUZZ_CHECK(file->lineOfDigit(0) >= 1);
    FUZZ_CHECK(file->lineOfDigit(file->hex.size() - 1) >= file->lineOfDigit(0));
  }
  (void)fc::checkKeyFileRoom(*file, int32_t(chips) * 0x20000);

  size_t covered = 0;
  for (const fc::KeyChunk& c : fc::keyFileChunks(file->bytes())) {
    FUZZ_CHECK(c.offset == covered);
    FUZZ_CHECK(c.length <= 128);
    // Never across a 128-byte flash page.
    FUZZ_CHECK(c.length == 0 || (c.address / 128) == ((c.address + int32_t(c.length) - 1) / 128));
    covered += c.length;
  }
  FUZZ_CHECK(covered == file->bytes());
  return 0;
}
