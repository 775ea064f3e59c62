#pragma once
// fire-cli's field commands: the whole configuration backed up, compared and
// restored; the events, the key list, the tables, the clock and the address
// search. Each is checked whole before the link opens, then run.
#include <functional>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_options.h"
#include "config_file.h"
#include "keys/key_file.h"
#include "link/console_state.h"
#include "link/link_state.h"
#include "link/transaction.h"

namespace fc::cli {

// Exit status of a command: done, failed, usage, differences found.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDiffers = 4;

struct FieldCommand {
  std::string verb;       // backup, verify, restore, events, keys, tables, clock, search
  std::string sub;        // keys list|write, clock set
  std::string file;       // backup, verify, restore, keys write
  std::vector<Area> areas;
  bool follow = false, peek = false, csv = false;
  std::string clockText;  // "now" or "DD.MM.YY HH:MM:SS"
  int searchFrom = -1;
  Configuration config;   // verify and restore: the file, already checked
  KeyFile keys;           // keys write: the file, already checked
};

bool isFieldCommand(const std::vector<std::string>& command);
// A usage error or a bad file: false with the message (a file's with its line).
bool planField(const std::vector<std::string>& command, FieldCommand& out, std::string& error);
// The link description for the backup header: "tcp 127.0.0.1:1001".
std::string linkDescription(const Options& o);
// reconnect: the same gateway connected, or the same serial device opened,
// again when the link lost it. events --follow tries it between polls.
int runField(const FieldCommand& c, const Options& o, Transaction& tx,
             const std::function<void()>& reconnect = {});

// The JSON object of the plain commands (status, clock, read, write, raw):
// the printed line and the reply bytes it was made from.
std::string plainJson(const std::vector<std::string>& command, const std::string& output,
                      const std::vector<uint8_t>& bytes);
// A failure; a failed write also says how far it got ("written", "of").
std::string failureJson(const std::string& verb, int exitCode, const std::string& status,
                        const WriteProgress* progress = nullptr);

}  // namespace fc::cli
