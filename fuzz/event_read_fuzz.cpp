// The event read against a simulated controller with any flash size and
// pointers: it never asks for a record past the top of the flash, shows at
// most what the pointers offered, and marks read only after showing it all.
#include "fuzz_input.h"
#include "link/memory_map.h"
#include "link/serial_transport.h"
#include "poll/event_read.h"
#include "sim/controller.h"
#include "sim_serial_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fc::sim::Controller sim;
  // At most two chips: a full ring is then read in a few thousand exchanges.
  const uint8_t chips = in.byte() % 3;
  sim.write(fc::sim::Memory::Eeprom, fc::map::eeFlashChips, {chips});
  std::vector<uint8_t> pointers(9);
  for (auto& b : pointers) b = in.byte();
  sim.write(fc::sim::Memory::Clock, fc::map::clkTabl, pointers);
  const std::vector<uint8_t> records = in.rest();
  const uint32_t at = uint32_t(pointers[3]) | uint32_t(pointers[4]) << 8 | uint32_t(pointers[5] & 3) << 16;
  if (!records.empty()) sim.write(fc::sim::Memory::Flash, at, records);
  sim.setRequestLogLimit(0);

  fuzz::SimSerialLine line(sim);
  fc::ConsoleState state;
  fc::SerialTransport serialTransport;
  fc::LinkState link;
  link.name = "1";
  link.open = true;
  link.address = 0x03;
  serialTransport.setSpeed("19200");
  serialTransport.setLine(&line);
  link.transport = &serialTransport;
  fc::Transaction tx(state, link);

  const int32_t top = int32_t(chips) << 17;
  bool marked = false;
  int64_t shownBeforeMark = -1;
  int64_t shown = 0;
  tx.setObserver([&](const fc::ExchangeRecord& r) {
    // address, L, command, payload, checksum: the flash reads and the mark-read write.
    if (r.sent.size() < 4) return;
    const uint8_t cmd = r.sent[2];
    if (cmd == 6 && r.sent.size() >= 8) {
      const int64_t n = r.sent[3];
      const int64_t pos = int64_t(r.sent[4]) | int64_t(r.sent[5]) << 8 | int64_t(r.sent[6]) << 16;
      FUZZ_CHECK(pos + n <= top);
    }
    if (cmd == 9 && r.sent.size() >= 5 && r.sent[3] == fc::map::clkBeg) {
      marked = true;
      shownBeforeMark = shown;
    }
  });
  fc::EventReadHooks hooks;
  hooks.showLines = [&](const std::vector<std::string>& lines) { shown += int64_t(lines.size()); };
  hooks.pump = [] {};
  hooks.pollTimer = [](bool) {};
  hooks.yearTens = [] { return 2; };
  const fc::EventReadResult r = fc::eventRead(tx, hooks);
  FUZZ_CHECK(r.shown == shown && r.shown <= r.count);
  if (r.outcome == fc::EventReadOutcome::Done) FUZZ_CHECK(r.shown == r.count);
  if (marked) FUZZ_CHECK(r.outcome == fc::EventReadOutcome::Done && shownBeforeMark == r.count);
  return 0;
}
