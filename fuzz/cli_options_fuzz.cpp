// fire-cli's command line: any arguments are taken or refused without a
// fault, and a command that is taken sends only whole upper-case hex bytes.
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments are the input split at NUL bytes.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back().push_back(char(data[i]));
  }
  fc::cli::Options opt;
  std::string error;
  const fc::cli::Parse p = fc::cli::parseOptions(args, opt, error);
  if (p == fc::cli::Parse::Error) FUZZ_CHECK(!error.empty());
  if (p != fc::cli::Parse::Ok) return 0;
  FUZZ_CHECK(opt.link != fc::cli::LinkKind::None);
  FUZZ_CHECK(opt.address.empty() || opt.address.size() == 2);

  fc::cli::Plan plan;
  if (!fc::cli::planCommand(opt.command, opt.link == fc::cli::LinkKind::Tcp, plan, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const fc::cli::Step& s : plan.steps) {
    FUZZ_CHECK(s.request.payload.size() % 2 == 0);
    for (char c : s.request.payload) FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
  }
  return 0;
}
