#pragma once
// The closed catalogue of command codes the console sends.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fc {

enum class ReplyClass { Acknowledge, OneByte, TwoBytes, Counted };

struct CommandInfo {
  uint8_t code;
  ReplyClass reply;
  std::string_view action;   // what it does
  std::string_view senders;  // the controls that send it
};

// Every code the console sends, in code order.
const std::vector<CommandInfo>& commandCatalogue();
// nullopt for a code no control sends.
std::optional<CommandInfo> findCommand(uint8_t code);

// Reply class as each transport applies it. Codes outside the catalogue are
// treated as acknowledge on the serial line; over TCP they add no data bytes.
ReplyClass replyClassOf(uint8_t code);

}  // namespace fc
