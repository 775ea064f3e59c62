#pragma once
// The console's shared values: one plain struct owned by the window.
#include <array>
#include <cstdint>
#include <string>

namespace fc {

struct ConsoleState {
  uint8_t currentCommand = 0;          // CurrentCommand
  std::string payload;                 // Payload, hex text in wire order
  std::array<uint8_t, 512> replyBuffer{};  // ReplyBuffer
  uint8_t cycleCommand = 33;           // CycleCommand
  std::string cycleCommandLabel = "Stat";  // CycleCommandLabel
  std::array<uint8_t, 64> deviceStates{};  // DeviceStates
  std::array<uint8_t, 64> deviceTypes{};   // DeviceTypes
  std::array<uint8_t, 32> groupStates{};   // GroupStates
  std::array<uint8_t, 32> groupTypes{};    // GroupTypes
  int32_t eventMemoryTop = 0x100000;   // EventMemoryTop: eight chips until read
  int32_t keyListEnd = 0x000020;       // KeyListEnd as last listed or written
  int32_t tabl = 0x000020;             // Tabl as last read from the clock chip or written
  // Counts the event erases and the key list erases and writes, which empty
  // the event table by setting its pointers anew: an event read that let them run in between
  // must not mark its older End as read.
  unsigned eventTableResets = 0;
  // Set while a key-file write is under way: the old event table may lie
  // under the new keys, so an event read run between its chunks reads none.
  bool eventTableMoving = false;
};

}  // namespace fc
