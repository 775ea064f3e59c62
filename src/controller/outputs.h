#pragma once
// Controller outputs and service commands: the output table, payloads and
// the texts of the external state and the battery (the line status, which
// the device table reads too, is in link/line_status.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "link/line_status.h"
#include "link/request.h"
#include "link/result.h"

namespace fc {

// One output button: command 26 with its selector.
struct OutputButton {
  const char* name;
  const char* caption;
  uint8_t selector;
};
// The twelve buttons: alarm outputs off, hidden, alarm, fire; relays 3 to 6 on/off.
const std::array<OutputButton, 12>& outputButtons();

constexpr uint8_t kOutputCommand = 26;
constexpr uint8_t kBootInCommand = 162;
constexpr uint8_t kBootOutCommand = 163;

std::string outputPayload(uint8_t selector);
// The guard word, low byte first.
std::string bootInPayload(uint16_t guard);
Request externalRead();    // RAM: inputs and outputs bytes
Request batteryRead();     // RAM
Request optionsRead();     // EEPROM
// The EEPROM write, refused when the option edit does not hold two hex
// digits (a half-typed byte would go out as a write of nothing).
Checked<Request> optionsWrite(const std::string& optionText);

// edSext: inputs byte, bit 7 down ("Z z Z z U+A- D x" for 0xA6).
std::string externalInputsText(uint8_t b);
// edSta_r: outputs byte; bit 3 is shown as "-" ("r r R R - Т в c" for 0x35).
std::string externalOutputsText(uint8_t b);
// edUakk: 1/17 V per step, one decimal with the given separator ("9.4" for 160).
std::string batteryText(uint8_t b, const std::string& decimalSeparator);

}  // namespace fc
