#pragma once
// The configuration read from a controller and written into one, with the
// exchanges of the window's own area reads and writes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config_file.h"
#include "link/console_state.h"
#include "link/link_state.h"
#include "link/transaction.h"

namespace fc::cli {

// Reads the identity block and the clock, then the given areas. On a failed
// exchange false, with the area it was reading in `where`.
bool readConfiguration(Transaction& tx, const std::vector<Area>& areas, Configuration& out, std::string& where);

// Whether the file's areas fit the controller just read (its flash size for
// the key list); the reason when not. Nothing is written before this holds.
std::optional<std::string> restoreRefusal(const Configuration& file, const std::vector<Area>& areas,
                                          const ConsoleState& state);

struct RestoreProgress {
  std::vector<Area> written;
  std::optional<Area> inProgress;
  std::vector<Area> notWritten;
};

// Writes the areas in the order given; beforeKeys runs before the key list
// is written (which empties the event table) and stops the restore when it
// says false, the key list not written then. stopRequested is asked before
// each area: an area once begun is written to its end. False at the first
// failure or stop, progress telling where.
bool writeConfiguration(Transaction& tx, const Configuration& file, const std::vector<Area>& areas,
                        const std::function<bool()>& beforeKeys, RestoreProgress& progress,
                        const std::function<bool()>& stopRequested = {});

}  // namespace fc::cli
