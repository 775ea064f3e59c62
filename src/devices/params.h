#pragma once
// The seven 16-bit device parameters: they travel low byte first and are
// shown as four hex digits, high byte first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/result.h"

namespace fc {

struct DeviceParam {
  const char* readButton;
  const char* caption;
  uint8_t readCode;   // two-byte reply
  const char* cycleLabel;
  const char* edit;   // a double click writes
  uint8_t writeCode;  // one-byte reply
};

const std::vector<DeviceParam>& deviceParams();
// The parameter read by this code, or nullptr.
const DeviceParam* deviceParamByReadCode(uint8_t code);

// Reply bytes (low, high) as the edit shows them.
std::string paramReadText(uint8_t low, uint8_t high);
// Only the low byte is written: the third and fourth characters of the
// edit, as typed. Refused when they are not two hex digits (a blank edit),
// so the device byte is never sent alone.
Checked<std::string> paramWritePayload(const std::string& devicePayload, const std::string& editText);
// After a write: the reply byte as the high byte, the byte written as the low.
std::string paramWrittenText(uint8_t reply, const std::string& editText);

}  // namespace fc
