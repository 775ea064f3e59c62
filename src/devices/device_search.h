#pragma once
// The loop search (every position's passport in the state rows) and the
// state read-back of one device and its group from the controller's RAM.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fc {

class Transaction;

constexpr int kLoopPositions = 64;

// A passport reply as the search shows it: "z" for bit 6, "-" for bit 7,
// else the short name of the type in bits 5..0.
std::string searchCellText(uint8_t passport);

// Asks positions 0 to 63 for their passports, in order. show(i, text) gets
// each answer; pump() runs between positions and returns false to stop.
// Returns how many positions were asked.
int deviceSearch(Transaction& tx,
                 const std::function<void(int position, const std::string& text)>& show,
                 const std::function<bool()>& pump);

// The read-back's texts, from the bytes of its five RAM reads.
std::string readBackTypeName(uint8_t type);
std::string readBackAlarmText(uint8_t type, uint8_t state);
// "R" or "r"; empty for type 8, whose state byte is all data.
std::string readBackRelayText(uint8_t type, uint8_t state);
// "sd", "s -", "- d" or "-  -"; nothing for type 8 (the edit keeps its text).
std::optional<std::string> readBackNoAnswerText(uint8_t type, uint8_t state);
std::string readBackGroupAlarmText(uint8_t state);
std::string readBackGroupFaultText(uint8_t state);
std::string readBackGroupOnText(uint8_t state);
std::string readBackGroupTypeName(uint8_t type);

// What a read-back shows; a field stays empty when its read was not reached
// (or, for noAnswer, when the device kind leaves the edit alone).
struct ReadBack {
  std::optional<std::string> type, alarm, noAnswer, relay, group;
  std::optional<std::string> groupAlarm, groupFault, groupOn, groupType;
};
// Five one-byte RAM reads in order, ending at the first failure.
ReadBack stateReadBack(Transaction& tx, uint8_t deviceIndex);

}  // namespace fc
