#pragma once
// The console on the simulator, with the device area's requests at hand.
#include <cstdint>
#include <vector>

#include "common/form_fixture.h"
#include "window/widgets.h"

namespace fc::test {

struct Request {
  uint8_t code;
  std::vector<uint8_t> payload;
};

class DeviceFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
    sim->clearLog();
  }

  // The frames the controller saw since the last clearLog: address, length,
  // code, payload, checksum.
  std::vector<Request> requests() {
    std::vector<Request> out;
    for (const auto& f : sim->requests()) {
      if (f.size() < 4) continue;
      out.push_back({f[2], std::vector<uint8_t>(f.begin() + 3, f.end() - 1)});
    }
    return out;
  }
  std::vector<uint8_t> codes() {
    std::vector<uint8_t> out;
    for (const auto& r : requests()) out.push_back(r.code);
    return out;
  }
  void setDevice(const QString& number) { edit("edAdrAd")->setText(number); }
  void presetCycle(uint8_t code, const std::string& label) {
    form->state().cycleCommand = code;
    form->state().cycleCommandLabel = label;
  }
  // The next reply fails its checksum.
  void failNextReply() {
    fc::sim::Faults f;
    f.badChecksum = true;
    f.count = 1;
    sim->setFaults(f);
  }
  // What the edit shows, empty places of a mask edit read as blanks.
  QString text(const char* name) {
    if (auto* m = qobject_cast<MaskEdit*>(edit(name))) return m->maskText();
    return edit(name)->text();
  }
};

}  // namespace fc::test
