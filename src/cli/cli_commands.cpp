#include "cli_commands.h"

#include <array>
#include <cctype>

#include "controller/status.h"
#include "link/frames.h"
#include "link/hex.h"
#include "memory/memory_rows.h"

namespace fc::cli {

namespace {

// The most bytes one exchange moves (the console's largest read), and the
// flash page that no flash write may cross.
constexpr uint32_t kBlock = 128;
constexpr size_t kMaxRawPayload = 253;

struct MemoryName {
  const char* word;
  const char* rowKey;
};
constexpr MemoryName kMemories[] = {{"ee", "EE"}, {"ram", "RAM"}, {"flash", "24a"}, {"ds", "Ds"}};

const MemoryRowInfo* memoryRow(const std::string& word) {
  for (const auto& m : kMemories) {
    if (word != m.word) continue;
    for (const auto& row : memoryRows()) {
      if (std::string(row.key) == m.rowKey) return &row;
    }
  }
  return nullptr;
}

// Decimal, or hex after 0x; at most 8 digits.
bool parseNumber(const std::string& s, uint32_t& out) {
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const std::string digits = hex ? s.substr(2) : s;
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t v = 0;
  for (char c : digits) {
    const int d = hex ? hexDigitValue(static_cast<char>(std::toupper(static_cast<unsigned char>(c))))
                      : (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : -1);
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
  }
  out = v;
  return true;
}

// Hex digits as an address is typed (0x allowed).
bool parseAddress(const std::string& s, uint32_t& out) {
  const bool prefixed = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  return parseNumber(prefixed ? s : "0x" + s, out);
}

// Pairs of hex digits, blanks between them allowed; upper case out. A blank
// inside a pair is refused: "1 2 3 4" would otherwise go out as 12 34.
bool parseHexBytes(const std::string& s, std::string& out) {
  out.clear();
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (out.size() % 2 != 0) return false;
      continue;
    }
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (hexDigitValue(u) < 0) return false;
    out += u;
  }
  return out.size() % 2 == 0;
}

// Pieces of [address, address + count) of at most one block; with paged, no
// piece crosses a block boundary.
template <typename F>
void eachPiece(uint32_t address, uint32_t count, bool paged, F&& f) {
  uint32_t done = 0;
  while (done < count) {
    const uint32_t at = address + done;
    const uint32_t n = std::min(count - done, paged ? kBlock - at % kBlock : kBlock);
    f(at, done, n);
    done += n;
  }
}

bool planMemory(const std::vector<std::string>& cmd, bool write, Plan& plan, std::string& error) {
  const std::string verb = write ? "write" : "read";
  if (cmd.size() != 4) {
    error = verb + " wants ee|ram|flash|ds ADDR " + (write ? "HEX" : "N");
    return false;
  }
  const MemoryRowInfo* row = memoryRow(cmd[1]);
  if (row == nullptr) {
    error = "no memory \"" + cmd[1] + "\" (ee, ram, flash, ds)";
    return false;
  }
  uint32_t address = 0;
  if (!parseAddress(cmd[2], address)) {
    error = "ADDR \"" + cmd[2] + "\" is not a hex address";
    return false;
  }
  uint32_t count = 0;
  std::string data;
  if (write) {
    if (!parseHexBytes(cmd[3], data) || data.empty()) {
      error = "HEX \"" + cmd[3] + "\" is not a whole number of hex bytes";
      return false;
    }
    count = static_cast<uint32_t>(data.size() / 2);
  } else if (!parseNumber(cmd[3], count) || count == 0) {
    error = "N \"" + cmd[3] + "\" is not a count of bytes";
    return false;
  }
  if (!rangeFits(*row, address, count)) {
    error = cmd[1] + " ends at " + rowEnd(*row);
    return false;
  }
  eachPiece(address, count, write && row->pagedWrite, [&](uint32_t at, uint32_t from, uint32_t n) {
    Step s;
    if (write) {
      s.request = memoryWrite(row->memory, at, std::string_view(data).substr(from * 2, n * 2));
    } else {
      s.request = memoryRead(row->memory, at, static_cast<int>(n));
      s.take = n;
    }
    plan.steps.push_back(std::move(s));
  });
  plan.show = write ? Show::Nothing : Show::Bytes;
  return true;
}

bool planRaw(const std::vector<std::string>& cmd, bool tcp, Plan& plan, std::string& error) {
  uint32_t code = 0;
  if (cmd.size() < 2 || cmd.size() > 3 || !parseNumber(cmd[1], code) || code > 255) {
    error = "raw wants CODE (0 to 255) and an optional PAYLOADHEX";
    return false;
  }
  Step s;
  s.request.code = static_cast<uint8_t>(code);
  std::string& payload = s.request.payload;
  if (cmd.size() == 3 && (!parseHexBytes(cmd[2], payload) || payload.size() / 2 > kMaxRawPayload)) {
    error = "PAYLOADHEX wants whole hex bytes, at most 253";
    return false;
  }
  // What the reply carries is what the transaction checks, on this link: the
  // shape comes from the transport's own rules (codes 0 and 10 acknowledged
  // over TCP too, a read of 0 bytes acknowledged on the line).
  const std::string sent = normalisePayload(s.request.code, payload, tcp);
  const Frame frame = buildFrame(0, s.request.code, sent);
  const ReplyShape shape = tcp ? tcpReplyShape(frame) : serialReplyShape(frame);
  // The gateway counts what comes back in one byte: an exchange it cannot
  // count is a command that cannot be made, refused before the link opens.
  if (tcp && expectedCount(frame, shape) > kMaxExpected) {
    error = "over TCP the request and its reply are too long for the gateway (" + std::to_string(frame.payload.size()) +
            " payload bytes, " + std::to_string(shape.dataBytes) + " reply bytes)";
    return false;
  }
  s.takeAck = shape.acknowledge;
  s.take = shape.acknowledge ? 0 : static_cast<size_t>(shape.dataBytes);
  if (s.request.code == 1) payload.clear();  // the transaction sends none
  plan.steps.push_back(std::move(s));
  plan.show = Show::Bytes;
  return true;
}

uint8_t requestChecksum(const Transaction& tx) {
  // The transaction left the payload normalised: whole digit pairs.
  const std::string& p = tx.state().payload;
  uint8_t x = tx.link().address ^ static_cast<uint8_t>(p.size() / 2 + 2) ^ tx.state().currentCommand;
  for (size_t i = 0; i + 1 < p.size(); i += 2) x ^= HexToByte(p.substr(i, 2));
  return x;
}

std::string hexLine(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += ByteToHex(bytes[i]);
  }
  return out;
}

}  // namespace

bool planCommand(const std::vector<std::string>& cmd, bool tcp, Plan& plan, std::string& error) {
  plan = Plan{};
  if (cmd.empty()) {
    error = "no command given";
    return false;
  }
  const std::string& verb = cmd[0];
  if (verb == "status" || verb == "clock") {
    if (cmd.size() != 1) {
      error = verb + " takes no arguments";
      return false;
    }
    Step s;
    s.request = verb == "status" ? Request{1, ""} : clockRead(0, 7);  // the seven clock bytes
    s.take = verb == "status" ? 1 : 7;
    plan.steps.push_back(s);
    plan.show = verb == "status" ? Show::Status : Show::Clock;
    return true;
  }
  if (verb == "read" || verb == "write") return planMemory(cmd, verb == "write", plan, error);
  if (verb == "raw") return planRaw(cmd, tcp, plan, error);
  error = "unknown command \"" + verb + "\" (status, clock, read, write, raw)";
  return false;
}

size_t planWriteBytes(const Plan& plan) {
  size_t n = 0;
  for (const Step& s : plan.steps) n += writeDataBytes(s.request);
  return n;
}

bool runPlan(const Plan& plan, Transaction& tx, std::string& output, WriteProgress& progress,
             std::vector<uint8_t>* replyBytes) {
  std::vector<uint8_t> bytes;
  progress = {0, planWriteBytes(plan)};
  for (const Step& s : plan.steps) {
    // Sized before the run: the transaction normalises the payload it is given.
    const size_t carries = writeDataBytes(s.request);
    if (!tx.run(s.request)) {
      // Pieces before this one are in the memory: say how much.
      output.clear();
      if (progress.written > 0)
        output = "wrote " + std::to_string(progress.written) + " of " + std::to_string(progress.of) + " bytes";
      return false;
    }
    progress.written += carries;
    if (s.takeAck) bytes.push_back(requestChecksum(tx));
    bytes.insert(bytes.end(), tx.reply().begin(), tx.reply().begin() + static_cast<long>(s.take));
  }
  switch (plan.show) {
    case Show::Status:
      output = ByteToHex(bytes.at(0)) + " " + statusText(bytes.at(0));
      break;
    case Show::Clock: {
      std::array<uint8_t, 7> clock{};
      std::copy(bytes.begin(), bytes.begin() + 7, clock.begin());
      output = clockReadText(clock);
      break;
    }
    case Show::Bytes:
      output = hexLine(bytes);
      break;
    case Show::Nothing:
      output.clear();
      break;
  }
  if (replyBytes != nullptr) *replyBytes = std::move(bytes);
  return true;
}

}  // namespace fc::cli
