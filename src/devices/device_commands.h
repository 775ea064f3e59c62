#pragma once
// The one-shot commands to an address device: one byte of device payload, one
// reply byte shown as two hex digits. Five of them also choose what the
// device cycle repeats.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fc {

class Transaction;

struct DeviceCommand {
  const char* control;     // the speed button
  const char* caption;
  const char* hint;
  uint8_t code;
  const char* reply;       // the edit that shows the reply byte
  const char* cycleLabel;  // nullptr: the cycle command is left alone
};

const std::vector<DeviceCommand>& deviceCommands();
// The row of a code, or nullptr.
const DeviceCommand* deviceCommandByCode(uint8_t code);

// Status bits 3 and 0: a key is held to the reader and waits for an answer.
constexpr bool keyWaiting(uint8_t status) { return (status & 0x09) == 0x09; }

constexpr uint8_t kOwnKeyCommand = 50;
constexpr uint8_t kForeignKeyCommand = 51;

// The key answer after a status read that shows a waiting key: reads the four
// bytes of the key number from RAM 0x0080, hands them to showKey as eight hex
// digits, then sends answerFor(key) with devicePayload() (taken afresh). The
// answer's outcome is not looked at. False when the RAM read failed, and then
// nothing is answered (nor when devicePayload gives nothing).
bool keyFollowUp(Transaction& tx,
                 const std::function<std::optional<std::string>()>& devicePayload,
                 const std::function<void(const std::string&)>& showKey,
                 const std::function<uint8_t(const std::string&)>& answerFor);

// The address write's payload: device byte, then the new address, of which
// only the low five bits count.
std::string addressWritePayload(const std::string& devicePayload, long long newAddress);

}  // namespace fc
