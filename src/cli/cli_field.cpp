#include "cli_field.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string_view>
#include <sstream>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "cli_json.h"
#include "utf8_files.h"
#include "config_link.h"
#include "controller/identity.h"
#include "controller/status.h"
#include "keys/key_list.h"
#include "link/hex.h"
#include "link/local_time.h"
#include "poll/event_csv.h"
#include "poll/event_read.h"
#include "tables/device_table.h"
#include "tables/group_table.h"
#include "tables/reaction_table.h"
#include "tables/timer_table.h"

#ifndef FC_VERSION
#define FC_VERSION "0"
#endif

namespace fc::cli {

namespace {

constexpr int kPollIntervalMs = 500;  // the window's poll interval at start
constexpr const char* kAreaList = "(devices, groups, reactions, timers, options, extinguishing, keys)";

std::atomic<bool> g_interrupted{false};
extern "C" void onInterrupt(int) { g_interrupted = true; }

// A restore stopped half way through an area leaves it half written: the
// first Ctrl+C lets the area being written finish, a second one ends at once.
extern "C" void onRestoreInterrupt(int sig) {
  g_interrupted = true;
  std::signal(sig, SIG_DFL);
  static const char kNote[] = "fire-cli: stopping once the area being written is done (again to stop at once)\n";
#ifdef _WIN32
  (void)::_write(2, kNote, unsigned(sizeof kNote - 1));
#else
  const ssize_t n = ::write(2, kNote, sizeof kNote - 1);
  (void)n;
#endif
}

void out(const std::string& line) { std::printf("%s\n", line.c_str()); }
void err(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The last exchange's status text, never empty for a failure (over TCP a
// success leaves none).
std::string statusText(Transaction& tx) { return tx.link().status.empty() ? "exchange failed" : tx.link().status; }

// Whether an event read ended with the controller not answering: a part not
// read, pointers that make no sense, or a mark-read that went unanswered.
bool eventReadFailed(const EventReadResult& r) {
  return r.outcome == EventReadOutcome::LinkFailed || r.outcome == EventReadOutcome::ChunkFailed ||
         r.outcome == EventReadOutcome::BadPointers || (r.outcome == EventReadOutcome::Done && !r.marked);
}

int failed(const Options& o, const std::string& verb, const std::string& status, int code = kExitFailed) {
  err(status);
  if (o.json) out(failureJson(verb, code, status));
  return code;
}

std::tm localNow() { return localTimeOf(std::time(nullptr)); }

std::string localTime(const char* format) {
  const std::tm t = localNow();
  char buf[64];
  std::strftime(buf, sizeof buf, format, &t);
  return buf;
}

// Reads the file in pieces and hands each to `piece`; stops early when it
// returns false. A read that fails (a directory opens, but every read of it
// fails) is a failure, never an empty file.
bool readFilePieces(const std::string& path, const std::function<bool(std::string_view)>& piece) {
  std::FILE* f = openUtf8(path, "rb");
  if (f == nullptr) return false;
  char buf[65536];
  bool ok = true;
  while (true) {
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n > 0 && !piece(std::string_view(buf, n))) break;
    if (n < sizeof buf) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

// On the disk, not only in the system's cache: a power cut after this keeps it.
bool syncToDisk(std::FILE* f) {
#ifdef _WIN32
  return ::_commit(::_fileno(f)) == 0;
#else
  return ::fsync(fileno(f)) == 0;
#endif
}

// Written whole or not at all: a file beside the target, then renamed over it.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& why) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = openUtf8(tmp, "wb");
  if (f == nullptr) {
    why = "cannot create " + tmp;
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  ok = ok && syncToDisk(f);
  ok = std::fclose(f) == 0 && ok;
  ok = ok && replaceUtf8(tmp, path);
  if (!ok) {
    removeUtf8(tmp);
    why = "cannot write " + path;
  }
  return ok;
}

// Lines added to a file and flushed to the disk before the caller goes on.
bool appendLines(const std::string& path, const std::vector<std::string>& lines) {
  std::FILE* f = openUtf8(path, "ab");
  if (f == nullptr) return false;
  bool ok = true;
  for (const auto& l : lines) ok = ok && std::fprintf(f, "%s\n", l.c_str()) >= 0;
  ok = ok && std::fflush(f) == 0;
  ok = ok && syncToDisk(f);
  return std::fclose(f) == 0 && ok;
}

std::string hexOf(const uint8_t* b, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += (i ? " " : "") + ByteToHex(b[i]);
  return s;
}

int yearTensNow() { return yearTensOf(localNow().tm_year + 1900); }

JsonObject eventJson(const EventRecord& r, uint32_t address, const std::string& line) {
  JsonObject j;
  j.add("address", ByteToHex(uint8_t(address >> 16)) + ByteToHex(uint8_t(address >> 8)) + ByteToHex(uint8_t(address)));
  j.bytes("bytes", r.data(), r.size());
  j.add("code", ByteToHex(r[7]));
  j.add("name", eventName(r[7], r[1]));
  j.add("source", eventSourceLetter(r[7]) + ByteToHex(r[2]));
  j.add("line", line);
  return j;
}

// One event read as the poll runs it. Lines go to standard output; they are
// marked read only when they got there and the caller allows it.
struct EventPrinter {
  const Options& o;
  bool peek;
  bool csv;
  std::vector<std::pair<EventRecord, uint32_t>> records;
  bool lost = false;
  // Followed, a read left unread (--peek, or broken between its chunks) has
  // the next poll offer the same records again: each is printed once, by its
  // flash address and its bytes, while it stays in the unread part. The
  // address alone is not enough: once an unread ring is full, each new
  // record lands in a slot already printed.
  bool onlyNew = false;
  std::set<std::pair<uint32_t, EventRecord>> shown, shownNow;

  EventReadResult read(Transaction& tx, bool stopOnInterrupt) {
    EventReadHooks h;
    h.showRecord = [&](const EventRecord& r, uint32_t a) { records.emplace_back(r, a); };
    h.showLines = [&](const std::vector<std::string>& lines) {
      for (size_t i = 0; i < lines.size(); ++i) {
        if (onlyNew && i < records.size()) {
          const std::pair<uint32_t, EventRecord> key{records[i].second, records[i].first};
          shownNow.insert(key);
          if (shown.count(key)) continue;
        }
        if (csv && i < records.size())
          out(eventCsvRow(records[i].first, records[i].second, yearTensNow(), localTime("%Y-%m-%d %H:%M:%S")));
        else if (o.json && i < records.size())
          out(eventJson(records[i].first, records[i].second, lines[i]).text());
        else
          out(lines[i]);
      }
      records.clear();
      if (std::fflush(stdout) != 0 || std::ferror(stdout)) lost = true;
    };
    h.pump = [] {};
    h.pollTimer = [](bool) {};
    h.yearTens = yearTensNow;
    h.stopRequested = [&] { return lost || (stopOnInterrupt && g_interrupted.load()); };
    h.markAllowed = [&] { return !peek && !lost; };
    const EventReadResult r = eventRead(tx, h);
    if (onlyNew) {
      // A whole read is the whole unread part; a broken one adds what it showed.
      if (r.outcome == EventReadOutcome::Kept) shown.swap(shownNow);
      // Read now: their slots take new records once the ring comes round.
      else if (r.outcome == EventReadOutcome::Done && r.marked) shown.clear();
      else shown.insert(shownNow.begin(), shownNow.end());
      shownNow.clear();
    }
    return r;
  }
};

// The unread events, saved beside FILE before the key list is written over
// the event table. False (and nothing marked read) when they could not be kept.
bool saveEventsBeside(const std::string& file, Transaction& tx) {
  const std::string path = file + ".events";
  std::vector<std::string> lines;
  EventReadHooks h;
  h.showLines = [&](const std::vector<std::string>& l) { lines.insert(lines.end(), l.begin(), l.end()); };
  h.pump = [] {};
  h.pollTimer = [](bool) {};
  h.yearTens = yearTensNow;
  bool saved = false;
  h.markAllowed = [&] {
    saved = appendLines(path, lines);
    return saved;
  };
  const EventReadResult r = eventRead(tx, h);
  if (r.outcome == EventReadOutcome::NothingNew) return true;
  if (r.outcome == EventReadOutcome::Done) {
    err("fire-cli: " + std::to_string(lines.size()) + " unread events saved in " + path);
    return true;
  }
  if (r.outcome == EventReadOutcome::Kept && !saved) tx.link().setStatus("cannot write the events to " + path);
  if (r.outcome == EventReadOutcome::BadPointers) tx.link().setStatus(kPointerErrorText);
  return false;
}

std::vector<std::string> areaNames(const std::vector<Area>& areas) {
  std::vector<std::string> v;
  for (Area a : areas) v.push_back(areaName(a));
  return v;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
  return s.empty() ? "none" : s;
}

JsonObject differenceJson(const Difference& d) {
  JsonObject j;
  j.add("area", areaName(d.area)).add("entry", d.entry).add("field", d.field);
  j.add("file", d.file).add("controller", d.controller).add("fileHex", d.fileHex).add("controllerHex", d.controllerHex);
  return j;
}

// Prints the differences; the exit status they give.
int report(const Options& o, const std::string& verb, const std::vector<Difference>& diffs, JsonObject j) {
  if (o.json) {
    std::vector<JsonObject> list;
    for (const auto& d : diffs) list.push_back(differenceJson(d));
    j.add("equal", diffs.empty()).add("differences", list);
    out(j.text());
  } else {
    for (const auto& d : diffs) out(differenceText(d));
    if (diffs.empty()) out(verb == "verify" ? "no differences" : "restored; read back, no differences");
  }
  return diffs.empty() ? kExitDone : kExitDiffers;
}

int backup(const FieldCommand& c, const Options& o, Transaction& tx) {
  Configuration conf;
  conf.tool = std::string("fire-cli ") + FC_VERSION;
  conf.link = linkDescription(o);
  conf.address = ByteToHex(tx.link().address);
  conf.saved = localTime("%Y-%m-%d %H:%M:%S");
  std::string where;
  const std::vector<Area> all(std::begin(kConfigAreas), std::end(kConfigAreas));
  if (!readConfiguration(tx, all, conf, where))
    return failed(o, "backup", tx.link().status + " (reading " + where + "; " + c.file + " not written)");
  std::string why;
  if (!writeFileAtomically(c.file, formatConfiguration(conf), why)) return failed(o, "backup", "fire-cli: " + why);
  if (o.json) {
    JsonObject j;
    j.add("command", "backup").add("ok", true).add("file", c.file).add("areas", areaNames(all));
    j.add("keys", int(conf.keys.size())).add("reactions", int(conf.reactions.size())).add("timers", int(conf.timers.size()));
    out(j.text());
  } else {
    out("saved " + c.file + ": " + std::to_string(conf.reactions.size()) + " reactions, " +
        std::to_string(conf.timers.size()) + " timers, " + std::to_string(conf.keys.size()) + " keys");
  }
  return kExitDone;
}

// A restore that failed: the status on standard error, and with --json what
// was written, what was in progress and what was not, also where that is
// nothing or all of it.
int restoreFailed(const Options& o, const std::string& status, const RestoreProgress& p) {
  err(status);
  if (o.json) {
    JsonObject j;
    j.add("command", "restore").add("ok", false).add("exit", kExitFailed).add("status", status);
    j.add("written", areaNames(p.written)).add("inProgress", p.inProgress ? areaName(*p.inProgress) : "");
    j.add("notWritten", areaNames(p.notWritten));
    out(j.text());
  }
  return kExitFailed;
}

int verify(const FieldCommand& c, const Options& o, Transaction& tx, const std::string& verb) {
  Configuration now;
  std::string where;
  if (!readConfiguration(tx, c.areas, now, where)) {
    if (verb == "restore")
      return restoreFailed(o, tx.link().status + " (all written; reading back " + where + ")", {c.areas, {}, {}});
    return failed(o, verb, tx.link().status + " (reading " + where + ")");
  }
  JsonObject j;
  j.add("command", verb).add("ok", true).add("file", c.file).add("areas", areaNames(c.areas));
  return report(o, verb, compareConfigurations(c.config, now, c.areas), j);
}

int restore(const FieldCommand& c, const Options& o, Transaction& tx) {
  // The controller's identity first: its flash size says whether the keys fit.
  Configuration target;
  std::string where;
  const RestoreProgress none{{}, {}, c.areas};
  if (!readConfiguration(tx, {}, target, where))
    return restoreFailed(o, tx.link().status + " (reading " + where + "; nothing written)", none);
  if (auto why = restoreRefusal(c.config, c.areas, tx.state()))
    return restoreFailed(o, "fire-cli: " + *why + "; nothing written", none);
  RestoreProgress p;
  bool stopped = false;
  g_interrupted = false;
  std::signal(SIGINT, onRestoreInterrupt);
  std::signal(SIGTERM, onRestoreInterrupt);
  const bool ok = writeConfiguration(
      tx, c.config, c.areas, [&] { return saveEventsBeside(c.file, tx); }, p,
      [&] { return stopped = g_interrupted.load(); });
  // The read-back writes nothing: a Ctrl+C there ends it at once.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  if (!ok) {
    const std::string status = stopped ? "fire-cli: stopped on request" : statusText(tx);
    restoreFailed(o, status, p);
    err("restore stopped: written: " + joined(areaNames(p.written)) + "; in progress: " +
        (p.inProgress ? areaName(*p.inProgress) : "none") + "; not written: " + joined(areaNames(p.notWritten)));
    err("run the same restore again to finish it");
    return kExitFailed;
  }
  return verify(c, o, tx, "restore");
}

int events(const FieldCommand& c, const Options& o, Transaction& tx, const std::function<void()>& reconnect) {
  EventPrinter p{o, c.peek, c.csv, {}, false, false, {}, {}};
  if (c.csv) out(eventCsvHeader());
  if (!c.follow) {
    const EventReadResult r = p.read(tx, false);
    if (p.lost) return failed(o, "events", "fire-cli: cannot write to standard output");
    if (!eventReadFailed(r)) return kExitDone;
    // Printed, but the controller may offer them again: not done.
    const bool printed = r.outcome == EventReadOutcome::Done;
    return failed(o, "events", printed ? tx.link().status + " (printed, not marked read)" : statusText(tx));
  }
  p.onlyNew = true;
  g_interrupted = false;
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  // A link that stops answering is said once when it starts and once when it
  // ends: a silent follow would look like a quiet site.
  std::string failing;
  while (!g_interrupted) {
    // As the poll: the status word, and the events when its bit 0 asks for them.
    bool ok = tx.run(Request{1, ""});
    if (ok && (tx.reply()[0] & 0x01)) {
      const EventReadResult r = p.read(tx, true);
      if (p.lost) return failed(o, "events", "fire-cli: cannot write to standard output");
      ok = !eventReadFailed(r);
    }
    const std::string now = ok ? "" : statusText(tx);
    if (now != failing) err(now.empty() ? "fire-cli: the controller answers again" : now);
    failing = now;
    // A gateway that restarted took our connection with it, a pulled
    // adapter our serial line, and the link alone never makes a new one:
    // every later poll would fail the same way.
    if (!ok && reconnect) reconnect();
    for (int waited = 0; waited < kPollIntervalMs && !g_interrupted; waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Ended while the link failed: no success for a script to rely on.
  return failing.empty() ? kExitDone : kExitFailed;
}

int keys(const FieldCommand& c, const Options& o, Transaction& tx) {
  if (!tx.run(flashChipsRead())) return failed(o, "keys", tx.link().status);
  tx.state().eventMemoryTop = eventMemoryTopFor(tx.reply()[0]);
  if (c.sub == "list") {
    std::vector<JsonObject> list;
    int32_t count = 0;
    KeyListingHooks h;
    h.showCount = [&](int32_t n) { count = n; };
    h.clear = [] {};
    h.addLine = [&](const std::string& line) {
      if (!o.json) return out(line);
      JsonObject j;
      j.add("line", line);
      list.push_back(j);
    };
    h.pump = [](bool) {};
    h.stopRequested = [] { return false; };
    const KeyOutcome r = listKeys(tx, h);
    if (r != KeyOutcome::Done) return failed(o, "keys", tx.link().status);
    if (o.json) {
      JsonObject j;
      j.add("command", "keys list").add("ok", true).add("count", int(count)).add("keys", list);
      out(j.text());
    }
    return kExitDone;
  }
  // A list that cannot fit is refused before the events are read and marked.
  if (auto room = checkKeyFileRoom(c.keys, tx.state().eventMemoryTop); std::holds_alternative<KeyFileError>(room))
    return failed(o, "keys", keyFileErrorText(std::get<KeyFileError>(room)) + " (nothing written)");
  if (!saveEventsBeside(c.file, tx)) return failed(o, "keys", tx.link().status + " (nothing written)");
  const KeyWriteResult r = writeKeyList(tx, c.keys, KeyWriteHooks{[](int32_t) {}, [] {}, {}});
  if (r.outcome != KeyOutcome::Done) {
    if (r.partial) err(kKeyWriteIncompleteText);  // the flash holds a mix: the write must be repeated
    return failed(o, "keys", tx.link().status);
  }
  const int32_t n = keyCount(tx.state().keyListEnd);
  if (o.json) {
    JsonObject j;
    j.add("command", "keys write").add("ok", true).add("count", int(n)).add("status", tx.link().status);
    out(j.text());
  } else {
    out(std::to_string(n) + " keys written");
  }
  return kExitDone;
}

// Day of the week of a date, 1 Monday to 7 Sunday.
int weekdayOf(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  const int w = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;  // 0 Sunday
  return w == 0 ? 7 : w;
}

bool parseClock(const std::string& text, PcTime& t) {
  if (text == "now") {
    const std::tm l = localNow();
    t = {l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec, l.tm_wday == 0 ? 7 : l.tm_wday};
    return true;
  }
  // Exactly "DD.MM.YY HH:MM:SS": digits where digits stand, no sign, no blank.
  static const char kShape[] = "99.99.99 99:99:99";
  if (text.size() != sizeof kShape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == '9' ? !digit : text[i] != kShape[i]) return false;
  }
  auto at = [&](size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
  const int d = at(0), mo = at(3), y = at(6), h = at(9), mi = at(12), s = at(15);
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || s > 59) return false;
  if (mo == 2 && d == 29 && y % 4 != 0) return false;
  t = {2000 + y, mo, d, h, mi, s, weekdayOf(2000 + y, mo, d)};
  return true;
}

int clockSet(const FieldCommand& c, const Options& o, Transaction& tx) {
  PcTime t;
  (void)parseClock(c.clockText, t);  // checked when planned
  if (!tx.run(clockTimeWrite(t))) return failed(o, "clock set", tx.link().status);
  const std::string text = clockWrittenText(t, t.weekday);
  if (o.json) {
    JsonObject j;
    j.add("command", "clock set").add("ok", true).add("text", text);
    out(j.text());
  } else {
    out(text);
  }
  return kExitDone;
}

int search(const FieldCommand& c, const Options& o, Transaction& tx) {
  const uint8_t start = searchStart(c.searchFrom >= 0 ? uint8_t(c.searchFrom) : tx.link().address);
  const auto found = searchAddress(
      tx, start, [&](uint8_t a) { tx.link().address = a; },
      [&] {
        // A serial line that went away sends nothing more: no address
        // after this one is tried, and none is "not found".
        if (!tx.link().open) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
      });
  if (!found && !tx.link().open)
    return failed(o, "search", statusText(tx) + " (the search stopped at " + ByteToHex(tx.link().address) + ")");
  if (!found) return failed(o, "search", "Не найден");
  if (o.json) {
    JsonObject j;
    j.add("command", "search").add("ok", true).add("address", ByteToHex(*found));
    out(j.text());
  } else {
    out(ByteToHex(*found));
  }
  return kExitDone;
}

// Every table as the window's grids show it in text mode.
int tables(const Options& o, Transaction& tx) {
  Configuration conf;
  std::string where;
  const std::vector<Area> areas = {Area::Devices, Area::Groups, Area::Reactions, Area::Timers};
  if (!readConfiguration(tx, areas, conf, where)) return failed(o, "tables", tx.link().status + " (reading " + where + ")");
  // Each checked at once: a later exchange that succeeds clears the status text.
  const std::vector<uint8_t> devStates = readWholeBlock(tx, deviceStateBlock());
  if (devStates.size() != size_t(map::kDevices))
    return failed(o, "tables", tx.link().status + " (reading the device states)");
  const std::vector<uint8_t> grStates = readWholeBlock(tx, groupStateBlock());
  if (grStates.size() != size_t(map::kGroups))
    return failed(o, "tables", tx.link().status + " (reading the group states)");
  const CellCodec deviceCodec = deviceTable().codec;
  std::vector<JsonObject> devices, groups, reactions, timers;
  if (!o.json) out("devices (count " + std::to_string(conf.deviceCount) + "): number, state, type, group");
  for (int e = 0; e < map::kDevices; ++e) {
    const auto i = size_t(e);
    const uint8_t entry[] = {conf.deviceTypes[i], devStates[i], conf.deviceGroups[i]};
    const auto cells = deviceCodec.show(entry, DisplayMode::Text);
    const std::string& type = cells[DeviceTypeRow];
    const std::string& state = cells[DeviceStateRow];
    const std::string& group = cells[DeviceGroupRow];
    if (o.json) {
      JsonObject j;
      j.add("device", deviceNumberOfEntry(e)).add("state", state).add("type", type).add("group", group);
      j.add("raw", hexOf(&conf.deviceTypes[i], 1) + " " + hexOf(&devStates[i], 1) + " " + hexOf(&conf.deviceGroups[i], 1));
      devices.push_back(j);
    } else {
      out("  " + std::to_string(deviceNumberOfEntry(e)) + " " + state + " " + type + " " + group);
    }
  }
  if (!o.json) out("groups (count " + std::to_string(conf.groupCount) + "): number, state, type, delay");
  for (int g = 0; g < map::kGroups; ++g) {
    const auto i = size_t(g);
    const std::string t = groupTypeCell(conf.groupTypes[i], DisplayMode::Text);
    const std::string s = groupStateCell(t, grStates[i], DisplayMode::Text), d = groupDelayCell(t, conf.groupDelays[i]);
    if (o.json) {
      JsonObject j;
      j.add("group", g).add("state", s).add("type", t).add("delay", d);
      groups.push_back(j);
    } else {
      out("  " + std::to_string(g) + " " + s + " " + t + " " + d);
    }
  }
  if (!o.json) out("reactions (count " + std::to_string(conf.reactionCount) + "): number, Соб Ист Исп Твкл");
  for (size_t r = 0; r < conf.reactions.size(); ++r) {
    if (o.json) {
      JsonObject j;
      j.add("reaction", int(r + 1)).bytes("bytes", conf.reactions[r].data(), 4);
      reactions.push_back(j);
    } else {
      out("  " + std::to_string(r + 1) + " " + hexOf(conf.reactions[r].data(), 4));
    }
  }
  if (!o.json) out("timers (count " + std::to_string(conf.timerCount) + "): number, YM D H m");
  for (size_t t = 0; t < conf.timers.size(); ++t) {
    const TimerCells cells = unpackTimer({conf.timers[t][0], conf.timers[t][1], conf.timers[t][2]});
    if (o.json) {
      JsonObject j;
      j.add("timer", int(t)).add("YM", cells[0]).add("D", cells[1]).add("H", cells[2]).add("m", cells[3]);
      j.bytes("bytes", conf.timers[t].data(), 3);
      timers.push_back(j);
    } else {
      out("  " + std::to_string(t) + " " + cells[0] + " " + cells[1] + " " + cells[2] + " " + cells[3]);
    }
  }
  if (o.json) {
    JsonObject j;
    j.add("command", "tables").add("ok", true).add("devices", devices).add("groups", groups);
    j.add("reactions", reactions).add("timers", timers);
    out(j.text());
  }
  return kExitDone;
}

bool badUsage(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

bool isFieldCommand(const std::vector<std::string>& command) {
  static const char* const kVerbs[] = {"backup", "verify", "restore", "events", "keys", "tables", "search"};
  if (command.empty()) return false;
  for (const char* v : kVerbs)
    if (command[0] == v) return true;
  // "clock" alone is the plain clock read.
  return command[0] == "clock" && command.size() > 1;
}

bool planField(const std::vector<std::string>& cmd, FieldCommand& f, std::string& error) {
  f = FieldCommand{};
  f.verb = cmd[0];
  const std::string& v = f.verb;
  const std::vector<std::string> args(cmd.begin() + 1, cmd.end());
  auto readConfig = [&]() -> bool {
    // A configuration is text: the read stops at a NUL byte, so that a device
    // that never ends (/dev/zero) is refused at once, not read until the
    // memory runs out.
    std::string text;
    bool nul = false;
    const bool read = readFilePieces(f.file, [&](std::string_view piece) {
      const size_t at = piece.find('\0');
      nul = at != std::string_view::npos;
      text.append(piece.substr(0, at));
      return !nul;
    });
    // Its line counted as the reader counts them: by CR where no LF ends one.
    const char lineEnd = text.find('\n') == std::string::npos ? '\r' : '\n';
    if (nul)
      return badUsage(error, f.file + ":" + std::to_string(1 + std::count(text.begin(), text.end(), lineEnd)) +
                                 ": a NUL byte, which no configuration file holds");
    if (!read) return badUsage(error, "cannot read " + f.file);
    if (auto e = parseConfiguration(text, f.config)) return badUsage(error, f.file + ":" + std::to_string(e->line) + ": " + e->message);
    return true;
  };
  if (v == "backup" || v == "verify" || v == "restore") {
    bool identity = false;
    bool areasGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (v == "restore" && a == "--identity") {
        identity = true;
      } else if (v == "restore" && a == "--areas" && i + 1 < args.size()) {
        areasGiven = true;
        const size_t before = f.areas.size();
        std::stringstream s(args[++i]);
        for (std::string name; std::getline(s, name, ',');) {
          const auto area = areaByName(name);
          if (!area || *area == Area::Identity)
            return badUsage(error, "--areas: no area \"" + name + "\" " + kAreaList);
          f.areas.push_back(*area);
        }
        if (f.areas.size() == before)
          return badUsage(error, std::string("--areas wants at least one area ") + kAreaList);
      } else if (a.rfind("--", 0) == 0 || !f.file.empty()) {
        return badUsage(error, v + " wants FILE" + (v == "restore" ? " [--areas LIST] [--identity]" : "") + ", not \"" + a + "\"");
      } else {
        f.file = a;
      }
    }
    if (f.file.empty()) return badUsage(error, v + " wants FILE");
    // Written in the restore's own order, whatever order the list gave.
    std::vector<Area> ordered;
    for (Area a : kConfigAreas)
      if (!areasGiven || std::find(f.areas.begin(), f.areas.end(), a) != f.areas.end()) ordered.push_back(a);
    if (identity) ordered.push_back(Area::Identity);
    f.areas = ordered;
    if (v == "backup") return true;
    return readConfig();
  }
  if (v == "events") {
    for (const auto& a : args) {
      if (a == "--follow") f.follow = true;
      else if (a == "--peek") f.peek = true;
      else if (a == "--csv") f.csv = true;
      else return badUsage(error, "events takes --follow, --peek and --csv, not \"" + a + "\"");
    }
    return true;
  }
  if (v == "keys") {
    if (args.size() == 1 && args[0] == "list") {
      f.sub = "list";
      return true;
    }
    if (args.size() != 2 || args[0] != "write") return badUsage(error, "keys wants list, or write FILE");
    f.sub = "write";
    f.file = args[1];
    // In pieces, so a wrong file (a device that never ends) is refused at
    // its first bad byte instead of being loaded whole.
    KeyFileParser parser;
    const bool read = readFilePieces(f.file, [&](std::string_view piece) {
      parser.feed(piece);
      return !parser.failed();
    });
    if (!read && !parser.failed()) return badUsage(error, "cannot read " + f.file);
    auto parsed = parser.finish();
    if (auto* e = std::get_if<KeyFileError>(&parsed))
      return badUsage(error, f.file + ":" + std::to_string(e->line) + ": " + keyFileErrorText(*e));
    f.keys = std::get<KeyFile>(parsed);
    return true;
  }
  if (v == "tables") {
    if (!args.empty()) return badUsage(error, "tables takes no arguments");
    return true;
  }
  if (v == "clock") {
    if (args.empty() || args[0] != "set" || args.size() > 3) return badUsage(error, "clock set wants now, or DD.MM.YY HH:MM:SS");
    f.sub = "set";
    f.clockText = args.size() == 1 ? "now" : args.size() == 2 ? args[1] : args[1] + " " + args[2];
    PcTime t;
    if (!parseClock(f.clockText, t)) return badUsage(error, "clock set wants now, or a date and time as DD.MM.YY HH:MM:SS");
    return true;
  }
  if (v == "search") {
    if (args.empty()) return true;
    if (args.size() != 2 || args[0] != "--from" || args[1].empty() || args[1].size() > 2 ||
        !std::isxdigit(static_cast<unsigned char>(args[1][0])) || !std::isxdigit(static_cast<unsigned char>(args[1].back())))
      return badUsage(error, "search wants [--from HEX], two hex digits");
    std::string up = args[1];
    for (char& ch : up) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    f.searchFrom = HexToByte(up.size() == 1 ? "0" + up : up);
    return true;
  }
  return badUsage(error, "unknown command \"" + v + "\"");
}

std::string linkDescription(const Options& o) {
  switch (o.link) {
    case LinkKind::Tcp: return "tcp " + o.host + ":" + std::to_string(o.port);
    case LinkKind::Com: return "com " + std::to_string(o.com);
    case LinkKind::Device: return "device " + o.device;
    case LinkKind::None: break;
  }
  return "none";
}

int runField(const FieldCommand& c, const Options& o, Transaction& tx, const std::function<void()>& reconnect) {
  if (c.verb == "backup") return backup(c, o, tx);
  if (c.verb == "verify") return verify(c, o, tx, "verify");
  if (c.verb == "restore") return restore(c, o, tx);
  if (c.verb == "events") return events(c, o, tx, reconnect);
  if (c.verb == "keys") return keys(c, o, tx);
  if (c.verb == "clock") return clockSet(c, o, tx);
  if (c.verb == "search") return search(c, o, tx);
  if (c.verb == "tables") return tables(o, tx);
  return kExitUsage;
}

std::string plainJson(const std::vector<std::string>& command, const std::string& output,
                      const std::vector<uint8_t>& bytes) {
  JsonObject j;
  j.add("command", command.empty() ? "" : command[0]).add("ok", true).add("text", output);
  // The clock's line shows its bytes rearranged and its weekday as a name:
  // the bytes come from the reply, never from the text.
  if (!command.empty() && command[0] == "status" && output.size() > 3) j.add("decoded", output.substr(3));
  j.bytes("bytes", bytes.data(), bytes.size());
  return j.text();
}

std::string failureJson(const std::string& verb, int exitCode, const std::string& status,
                        const WriteProgress* progress) {
  JsonObject j;
  j.add("command", verb).add("ok", false).add("exit", exitCode).add("status", status);
  if (progress && progress->of > 0)
    j.add("written", static_cast<long long>(progress->written)).add("of", static_cast<long long>(progress->of));
  return j.text();
}

}  // namespace fc::cli
