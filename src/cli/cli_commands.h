#pragma once
// fire-cli's commands: each one a list of exchanges and a way to show the replies.
#include <cstdint>
#include <string>
#include <vector>

#include "link/console_state.h"
#include "link/link_state.h"
#include "link/request.h"
#include "link/transaction.h"

namespace fc::cli {

struct Step {
  Request request;
  size_t take = 0;          // reply data bytes that belong to the output
  bool takeAck = false;     // the acknowledge byte (the request checksum) belongs to it
};

enum class Show { Status, Clock, Bytes, Nothing };

struct Plan {
  std::vector<Step> steps;
  Show show = Show::Bytes;
};

// The exchanges of a command line's COMMAND [ARGS]; false with error set on a
// usage error (nothing is sent then). tcp: the reply rules of the gateway link.
bool planCommand(const std::vector<std::string>& command, bool tcp, Plan& plan, std::string& error);

// How far a write got: the data bytes of the exchanges that succeeded, of
// all the plan carries (0 for a command that writes nothing).
struct WriteProgress {
  size_t written = 0;
  size_t of = 0;
};

// The data bytes the plan's writes carry.
size_t planWriteBytes(const Plan& plan);

// Runs the steps in order, stopping at the first failed exchange (false; the
// status text is in tx.link().status, and output says how much of a split write
// landed before it, "wrote 128 of 200 bytes", or is empty). On success output
// holds the line to print (none for Show::Nothing) and replyBytes, when
// given, the reply bytes it was made from. progress: how far the writes got,
// either way.
bool runPlan(const Plan& plan, Transaction& tx, std::string& output, WriteProgress& progress,
             std::vector<uint8_t>* replyBytes = nullptr);

}  // namespace fc::cli
