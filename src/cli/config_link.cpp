/*
 * Carries a Configuration to and from the controller area by area over one Transaction. The
 * identity is read before any area because its last byte sets the event memory top, which bounds
 * the key list read and the room check made for a restore. The helpers answer false at the first
 * failed step, so a chain of && stops there and the public functions can tell which area it was. A
 * restore expects readConfiguration to have filled the state first, then restoreRefusal to raise
 * nothing, then writeConfiguration, which checks none of this again.
 */
#include "config_link.h"

#include "controller/identity.h"
#include "controller/outputs.h"
#include "controller/status.h"
#include "extinguishing/extinguishing.h"
#include "keys/key_list.h"
#include "link/hex.h"
#include "link/memory_map.h"
#include "tables/device_table.h"
#include "tables/group_table.h"
#include "tables/reaction_table.h"
#include "tables/timer_table.h"

namespace fc::cli {

namespace {

// The reply is looked at only after a successful run, so a failed exchange leaves `out` as it was.
bool readByte(Transaction& tx, const Request& r, uint8_t& out) {
  if (!tx.run(r)) return false;
  out = tx.reply()[0];
  return true;
}

// The array takes the block only when the sizes agree exactly: a longer one would run past its
// end, a shorter one would leave old values in the tail.
template <size_t N>
bool readInto(Transaction& tx, const TableBlock& t, std::array<uint8_t, N>& out) {
  const std::vector<uint8_t> b = readWholeBlock(tx, t);
  if (b.size() != N) return false;
  std::copy(b.begin(), b.end(), out.begin());
  return true;
}

// The stored group states have no area read (the grid shows the live ones
// from the RAM): they are read where the table write puts them.
TableBlock storedGroupStates() {
  // Only the read side is redirected. The write in writeArea uses groupStateBlock() unchanged, so
  // both work on the same stored bytes.
  TableBlock t = groupStateBlock();
  t.readMemory = Memory::Eeprom;
  t.readAddress = map::eeStsGr;
  return t;
}

// The callback can get several entries at once: k of them lie back to back at b, entry i starting
// at i * N. They are appended, so the table must be cleared first.
template <size_t N>
bool readEntries(Transaction& tx, const TableBlock& t, uint8_t count,
                 std::vector<std::array<uint8_t, N>>& out) {
  out.clear();
  return readBlock(tx, t, 0, coveredEntries(count, t.entries), [&](int, int k, const uint8_t* b) {
    for (int i = 0; i < k; ++i) {
      std::array<uint8_t, N> e{};
      std::copy_n(b + i * int(N), N, e.begin());
      out.push_back(e);
    }
  });
}

// An end pointer that cannot be followed is no failure: it is kept as read, with no keys, and the
// remaining areas can still be read. restoreRefusal turns such a pair down if the keys are to be
// written later.
bool readKeys(Transaction& tx, Configuration& c) {
  if (!tx.run(keyListEndRead())) return false;
  c.keyListEnd = pointer24(tx.reply().data());
  c.keys.clear();
  // The listing's own bound: a blank flash's FFFFFF is not followed.
  if (!keyListEndUsable(c.keyListEnd) || !keyListEndValid(c.keyListEnd, tx.state().eventMemoryTop)) return true;
  // The address moves on by the whole chunk while the inner loop takes whole records only, so each
  // chunk has to end on a record boundary or the cut record would be lost.
  for (int32_t a = int32_t(map::flKeys); a < c.keyListEnd;) {
    const int n = listChunkBytes(a, c.keyListEnd);
    if (!tx.run(keyRecordsRead(a, n))) return false;
    for (int i = 0; i + map::kKeyRecordBytes <= n; i += map::kKeyRecordBytes) {
      KeyBytes k{};
      std::copy_n(tx.reply().begin() + i, k.size(), k.begin());
      c.keys.push_back(k);
    }
    a += n;
  }
  return true;
}

// For reactions and timers the count must come first, as it decides how many entries are read.
// Devices and groups are read as full tables whatever their count says.
bool readArea(Transaction& tx, Area a, Configuration& c) {
  switch (a) {
    case Area::Devices:
      return readByte(tx, eepromRead(map::eeDeviceCount, 1), c.deviceCount) &&
             readInto(tx, deviceTypeBlock(), c.deviceTypes) &&
             readInto(tx, deviceGroupBlock(), c.deviceGroups);
    case Area::Groups:
      return readByte(tx, eepromRead(map::eeGroupCount, 1), c.groupCount) &&
             readInto(tx, storedGroupStates(), c.groupStates) &&
             readInto(tx, groupTypeBlock(), c.groupTypes) &&
             readInto(tx, groupDelayBlock(), c.groupDelays);
    case Area::Reactions:
      return readByte(tx, eepromRead(map::eeReactionCount, 1), c.reactionCount) &&
             readEntries(tx, reactionBlock(), c.reactionCount, c.reactions);
    case Area::Timers:
      return readByte(tx, eepromRead(map::eeTimerCount, 1), c.timerCount) &&
             readEntries(tx, timerBlock(), c.timerCount, c.timers);
    case Area::Options:
      return readByte(tx, optionsRead(), c.options);
    case Area::Extinguishing:
      if (!readByte(tx, lineNumberRead(), c.lineNumber)) return false;
      for (int g = 0; g < map::kGroups; ++g)
        if (!readByte(tx, routeTimeRead(g), c.routeTimes[size_t(g)])) return false;
      return true;
    case Area::Keys:
      return readKeys(tx, c);
    case Area::Identity:
      return true;  // read before every area
  }
  return false;
}

// All records become one run of hex with a single line end, numbered 1, at its full length. An
// empty list still gets that entry, at length 0.
KeyFile keyFileOf(const Configuration& c) {
  KeyFile f;
  for (const KeyBytes& k : c.keys)
    for (uint8_t b : k) f.hex += ByteToHex(b);
  f.lineEnds.push_back({1, f.hex.size()});
  return f;
}

bool writeByte(Transaction& tx, uint16_t address, uint8_t v) {
  return bool(tx.run(eepromWrite(address, std::vector<uint8_t>{v})));
}

// The window's table write: the stored count read first, then as many
// entries as it covers.
template <size_t N>
bool writeCounted(Transaction& tx, uint16_t countAddress, uint8_t count,
                  const TableBlock& t, const std::vector<std::array<uint8_t, N>>& entries) {
  // The count goes out before the entries and is read back, because the value the controller kept,
  // not the one sent, decides how many entries are covered.
  uint8_t stored = 0;
  if (!writeByte(tx, countAddress, count) || !readByte(tx, eepromRead(countAddress, 1), stored)) return false;
  const size_t n = size_t(coveredEntries(stored, t.entries));
  // With five entries and a count that comes back covering three, the write stops here: the count
  // has changed already, the table has not.
  if (n != entries.size()) {
    // Both exchanges went through: their "O.Key" is no reason to stop on.
    tx.link().setStatus("the controller keeps the count as " + std::to_string(stored) + ", not the " +
                        std::to_string(count) + " written");
    return false;
  }
  std::vector<uint8_t> bytes;
  for (const auto& e : entries) bytes.insert(bytes.end(), e.begin(), e.end());
  return bool(writeBlock(tx, t, 0, bytes, OnFailure::Stop));
}

// There is no bounds check: from + n must stay within N.
template <size_t N>
std::vector<uint8_t> part(const std::array<uint8_t, N>& a, size_t from, size_t n) {
  return std::vector<uint8_t>(a.begin() + long(from), a.begin() + long(from + n));
}

bool writeArea(Transaction& tx, Area a, const Configuration& c) {
  switch (a) {
    case Area::Devices: {
      if (!writeByte(tx, map::eeDeviceCount, c.deviceCount)) return false;
      // A bank at a time, types before groups, as its write button does.
      for (int bank = 0; bank < 2; ++bank) {
        // Bank 1 starts at entry kBankDevices, bank 0 at entry 0, matching the entry order of the
        // Configuration arrays.
        const int first = bank * map::kBankDevices;
        if (!writeBlock(tx, deviceTypeBlock(), first, part(c.deviceTypes, size_t(first), map::kBankDevices),
                        OnFailure::Stop) ||
            !writeBlock(tx, deviceGroupBlock(), first, part(c.deviceGroups, size_t(first), map::kBankDevices),
                        OnFailure::Stop))
          return false;
      }
      return true;
    }
    case Area::Groups:
      // A failure part-way leaves the earlier tables written; nothing is rolled back.
      return writeByte(tx, map::eeGroupCount, c.groupCount) &&
             writeBlock(tx, groupStateBlock(), 0, part(c.groupStates, 0, map::kGroups), OnFailure::Stop) &&
             writeBlock(tx, groupTypeBlock(), 0, part(c.groupTypes, 0, map::kGroups), OnFailure::Stop) &&
             writeBlock(tx, groupDelayBlock(), 0, part(c.groupDelays, 0, map::kGroups), OnFailure::Stop);
    case Area::Reactions:
      return writeCounted(tx, map::eeReactionCount, c.reactionCount, reactionBlock(), c.reactions);
    case Area::Timers:
      return writeCounted(tx, map::eeTimerCount, c.timerCount, timerBlock(), c.timers);
    case Area::Options: {
      // An empty result means no request could be built, and the area fails without an exchange.
      const auto r = optionsWrite(ByteToHex(c.options));
      return r && tx.run(*r);
    }
    case Area::Extinguishing:
      if (!tx.run(lineNumberWrite(c.lineNumber))) return false;
      for (int g = 0; g < map::kGroups; ++g)
        if (!tx.run(routeTimeWrite(g, c.routeTimes[size_t(g)]))) return false;
      return true;
    case Area::Keys: {
      // The first two hooks do nothing here. Saving the events is the business of beforeKeys,
      // which writeConfiguration calls earlier.
      const KeyWriteResult r = writeKeyList(tx, keyFileOf(c), KeyWriteHooks{[](int32_t) {}, [] {}, {}});
      return r.outcome == KeyOutcome::Done;
    }
    case Area::Identity: {
      // Of the identity only byte 2, the address, and byte 4, the chip count, are written. The
      // chips go first, while the controller still answers at the old address.
      const auto w = identityWrite(ByteToHex(c.identity[2]), ByteToHex(c.identity[4]));
      if (!w || !tx.run(w->chips)) return false;
      if (!tx.run(w->address)) {
        // A write whose answer was lost may have landed: the same restore
        // again would then ask the old address, where nobody answers.
        if (c.identity[2] != tx.link().address)
          tx.link().setStatus(tx.link().status + " (the controller may answer at " + ByteToHex(c.identity[2]) +
                              " now, --address " + ByteToHex(c.identity[2]) + ")");
        return false;
      }
      tx.link().address = c.identity[2];  // the controller answers there now
      // The new chip count moves the bound that later key list work in this session relies on.
      tx.state().eventMemoryTop = eventMemoryTopFor(c.identity[4]);
      return true;
    }
  }
  return false;
}

}  // namespace

// `where` is set before each step, so after a failure it names the one that broke. By then `out`
// may be partly filled, and areas not asked for keep what they held.
bool readConfiguration(Transaction& tx, const std::vector<Area>& areas, Configuration& out, std::string& where) {
  where = "identity";
  if (!tx.run(identityRead())) return false;
  std::copy_n(tx.reply().begin(), out.identity.size(), out.identity.begin());
  // This has to precede the areas: readKeys compares the end pointer with this value.
  tx.state().eventMemoryTop = eventMemoryTopFor(out.identity[4]);
  out.hasIdentity = true;
  where = "clock";
  if (!tx.run(clockTimeRead())) return false;
  std::copy_n(tx.reply().begin(), out.clock.size(), out.clock.begin());
  out.hasClock = true;
  for (Area a : areas) {
    where = areaName(a);
    if (!readArea(tx, a, out)) return false;
  }
  return true;
}

// Sends nothing to the controller and looks only at identity and keys, and only when they are
// among the areas asked for.
std::optional<std::string> restoreRefusal(const Configuration& file, const std::vector<Area>& areas,
                                          const ConsoleState& state) {
  for (Area a : areas) {
    if (a == Area::Identity && !file.hasIdentity) return std::string("the file has no [identity] to write");
    if (a == Area::Identity && file.identity[4] == 0) return std::string("the file's chip count is 0");
    if (a != Area::Keys) continue;
    // Pointer and records must agree: an end that covers ten records beside nine keys is refused.
    if (!keyListEndUsable(file.keyListEnd) || file.keys.size() != size_t(keyCount(file.keyListEnd)))
      return "the file's key list end is no key list's end: leave keys out (--areas)";
    if (auto room = checkKeyFileRoom(keyFileOf(file), state.eventMemoryTop);
        std::holds_alternative<KeyFileError>(room))
      return "the file's " + std::to_string(file.keys.size()) + " keys leave no room for events in this controller's flash";
  }
  return std::nullopt;
}

bool writeConfiguration(Transaction& tx, const Configuration& file, const std::vector<Area>& areas,
                        const std::function<bool()>& beforeKeys, RestoreProgress& progress,
                        const std::function<bool()>& stopRequested) {
  // Progress is started afresh, so nothing of an earlier restore shows in it.
  progress = {};
  // The stop request is asked first, so beforeKeys does not run once a stop is wanted.
  for (size_t i = 0; i < areas.size(); ++i) {
    // Nothing of the key list is written when the events could not be kept:
    // the keys are still to come, not half done.
    if ((stopRequested && stopRequested()) || (areas[i] == Area::Keys && beforeKeys && !beforeKeys())) {
      progress.inProgress.reset();
      progress.notWritten.assign(areas.begin() + long(i), areas.end());
      return false;
    }
    progress.inProgress = areas[i];
    if (!writeArea(tx, areas[i], file)) {
      // The failed area stays in inProgress, as it may be half written. If Groups fails in
      // Devices, Groups, Reactions, then written holds Devices and notWritten holds Reactions.
      progress.notWritten.assign(areas.begin() + long(i) + 1, areas.end());
      return false;
    }
    progress.written.push_back(areas[i]);
  }
  progress.inProgress.reset();
  return true;
}

}  // namespace fc::cli
