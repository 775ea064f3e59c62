#pragma once
// The two kinds of tick of tiOpros as sequences over the Transaction: the
// device cycle (one command to one device, with the key answer) and the
// controller poll (status, clock, then what the status byte asks for). The
// window gives the hooks that show and the other areas' button actions.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/transaction.h"

namespace fc {

// Status bits that ask the poll for more.
constexpr uint8_t kStatusEvents = 0x01;
constexpr uint8_t kStatusExternal = 0x02;
constexpr uint8_t kStatusDevices = 0x04;
constexpr uint8_t kStatusGroups = 0x08;

constexpr uint8_t kCycleStatusCode = 33;

// An interval typed as a negative number acts as 0: no ticks.
constexpr int pollIntervalOf(int typed) { return typed < 0 ? 0 : typed; }

// The key number (eight hex digits) is one the site accepts as its own.
bool keyAccepted(const std::string& key, const std::vector<std::string>& accepted);

struct DeviceCycleHooks {
  // The device byte of edAdrAd, read afresh; nullopt: the tick sends nothing.
  std::function<std::optional<uint8_t>()> deviceIndex;
  // ReplyBuffer where the one-shot button of this code shows it.
  std::function<void(uint8_t code)> showReply;
  std::function<void(const std::string& key)> showKey;  // into edNtmAD
  std::function<bool(const std::string& key)> ownKey;   // answer 50, else 51
};

enum class CycleTickEnd {
  NoDevice,       // edAdrAd held no number: nothing sent, the tick ends
  Failed,         // the cycle command failed; the poll part may still run
  Shown,          // the reply is shown (and a waiting key answered)
  KeyReadFailed,  // the key number could not be read: the tick ends
};
constexpr bool pollPartFollows(CycleTickEnd e) {
  return e == CycleTickEnd::Failed || e == CycleTickEnd::Shown;
}

CycleTickEnd deviceCycleTick(Transaction& tx, const DeviceCycleHooks& hooks);

struct ControllerPollHooks {
  std::function<void()> statusDecode;   // ReplyBuffer[0] into sgStatData
  std::function<void()> readClock;      // "Дата"
  std::function<void()> externalState;  // "Кр"
  std::function<void()> deviceStates;   // "Сост АД0"
  std::function<void()> groupStates;    // "Сост Гр"
  std::function<void()> eventRead;      // new events into mmSob
};

// The status byte of the tick, or nullopt when its read failed (nothing else
// is asked then). Every later step runs by the status byte alone, whatever
// the steps before it did.
std::optional<uint8_t> controllerPollTick(Transaction& tx, const ControllerPollHooks& hooks);

// A bad number in an edit is reported once per text, not once per tick:
// true the first time a text fails, false while the same text stays.
class ConversionNotice {
 public:
  bool shouldReport(const std::string& text);
  void clear() { m_reported.reset(); }

 private:
  std::optional<std::string> m_reported;
};

}  // namespace fc
