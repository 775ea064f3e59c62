#pragma once
// The console on the simulator, with the device area's requests at hand.
#include <cstdint>
#include <vector>

#include "common/form_fixture.h"
#include "common/sim_link.h"
#include "window/widgets.h"

namespace fc::test {

using Request = SeenRequest;

class DeviceFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    connectTcp();
    sim->clearLog();
  }

  // The frames the controller saw since the last clearLog.
  std::vector<Request> requests() { return seenRequests(*sim); }
  std::vector<uint8_t> codes() { return seenCodes(*sim); }
  void setDevice(const QString& number) { edit("edAdrAd")->setText(number); }
  void presetCycle(uint8_t code, const std::string& label) {
    form->state().cycleCommand = code;
    form->state().cycleCommandLabel = label;
  }
  // What the edit shows, empty places of a mask edit read as blanks.
  QString text(const char* name) {
    if (auto* m = qobject_cast<MaskEdit*>(edit(name))) return m->maskText();
    return edit(name)->text();
  }
};

}  // namespace fc::test
