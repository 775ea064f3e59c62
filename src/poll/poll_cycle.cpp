#include "poll_cycle.h"

#include <algorithm>

#include "devices/device_commands.h"
#include "link/hex.h"

namespace fc {

namespace {
// An area not wired (yet) is skipped, as a button that is not there.
void call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

bool keyAccepted(const std::string& key, const std::vector<std::string>& accepted) {
  return std::find(accepted.begin(), accepted.end(), key) != accepted.end();
}

CycleTickEnd deviceCycleTick(Transaction& tx, const DeviceCycleHooks& hooks) {
  const auto index = hooks.deviceIndex();
  if (!index) return CycleTickEnd::NoDevice;
  const uint8_t code = tx.state().cycleCommand;
  if (!tx.run({code, ByteToHex(*index)})) return CycleTickEnd::Failed;
  hooks.showReply(code);
  if (code != kCycleStatusCode || !keyWaiting(tx.reply()[0])) return CycleTickEnd::Shown;
  const auto payload = [&hooks]() -> std::optional<std::string> {
    const auto i = hooks.deviceIndex();
    if (!i) return std::nullopt;
    return ByteToHex(*i);
  };
  const auto answer = [&hooks](const std::string& key) {
    return hooks.ownKey(key) ? kOwnKeyCommand : kForeignKeyCommand;
  };
  if (!keyFollowUp(tx, payload, hooks.showKey, answer)) return CycleTickEnd::KeyReadFailed;
  return CycleTickEnd::Shown;
}

std::optional<uint8_t> controllerPollTick(Transaction& tx, const ControllerPollHooks& hooks) {
  if (!tx.run({1, {}})) return std::nullopt;
  call(hooks.statusDecode);
  // The steps below overwrite the reply: keep the byte they go by.
  const uint8_t s = tx.reply()[0];
  // A step that failed does not stop the later ones, but their success must
  // not cover it: a clock that cannot be read would stand still in edTime
  // under an empty status at every tick.
  Result firstFailure = ResultCode::Ok;
  auto step = [&](const std::function<void()>& f) {
    const unsigned before = tx.failures();
    call(f);
    if (firstFailure && tx.failures() != before) firstFailure = tx.lastFailure();
  };
  step(hooks.readClock);
  if (s & kStatusExternal) step(hooks.externalState);
  if (s & kStatusDevices) step(hooks.deviceStates);
  if (s & kStatusGroups) step(hooks.groupStates);
  if (s & kStatusEvents) step(hooks.eventRead);
  if (tx.lastResult()) tx.link().keepInView(firstFailure);
  return s;
}

bool ConversionNotice::shouldReport(const std::string& text) {
  if (m_reported == text) return false;
  m_reported = text;
  return true;
}

}  // namespace fc
