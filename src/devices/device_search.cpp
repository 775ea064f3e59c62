#include "device_search.h"

#include "link/hex.h"
#include "link/memory_map.h"
#include "link/request.h"
#include "link/transaction.h"
#include "passport.h"
#include "tables/group_table.h"

namespace fc {

namespace {

constexpr uint8_t kPassportCommand = 62;

struct Name {
  uint8_t code;
  const char* text;
};

// "Fire" and "FiDu" are Latin; "\u0410ps" is a Cyrillic A with Latin p, s;
// "D+\u0438" a Latin D with a Cyrillic i; "\u041f\u041foc" ends in Latin o, c.
constexpr Name kTypeNames[] = {
    {0, "нетД"},  {1, "Fire"},  {2, "Счит"},   {3, "Темп"},   {7, "Влаж"},
    {8, "\u0410ps"}, {9, "ОхрШ"}, {10, "Димм"},  {13, "FiDu"},  {32, "Охр"},
    {33, "Пож"},  {34, "D+\u0438"}, {35, "РПИ"}, {36, "Дврь"}, {37, "тГУ"},
    {38, "тГНВ"}, {39, "тАвы"}, {40, "Кгаз"},  {41, "Кга2"},  {42, "\u041f\u041foc"},
    {43, "ППре"}, {44, "Кпба"}, {45, "Кпб2"},  {46, "Марш"},  {47, "СДУ"},
};

// Condition texts for codes 0 to 4; null past the end of a kind's list.
using Conditions = const char* const[5];
constexpr Conditions kAnalog = {"нрм", ">up", "<dw", ">Ma", "<Mi"};
constexpr Conditions kDust = {"тр--", "50%", "70%", "Пож", "Неип"};
constexpr Conditions kGeneral = {"тр--", "обШ", "кзШ", "Трв", nullptr};

// Group conditions 0 to 10, all Cyrillic.
constexpr const char* kGroupAlarms[] = {"тр--", "Трв",  "Пож",  "Вним", "Пуск", "Потл",
                                        "ГтПП", "ППос", "ППре", "ПуНе", "ПуПр"};
constexpr const char* kGroupTypes[] = {"пуст", "Скр",  "Охр",  "ОхП",  "Пож",
                                       "Авт",  "Тгаз", "Тпор", "Твод", "СкдШ"};

std::string condition(uint8_t state, const Conditions& texts) {
  const int n = state & kConditionMask;
  if (n < 5 && texts[n]) return texts[n];
  return ByteToHex(uint8_t(n));
}

// Two flag positions: the text for neither, low bit only, high bit only, both.
std::string flagPair(bool high, bool low, const char* const (&texts)[4]) {
  return texts[(high ? 2 : 0) + (low ? 1 : 0)];
}

}  // namespace

std::string searchCellText(uint8_t b) {
  if (b & 0x40) return "z";
  if (b & 0x80) return "-";
  return passportShortName(b & 0x3F);
}

int deviceSearch(Transaction& tx,
                 const std::function<void(int, const std::string&)>& show,
                 const std::function<bool()>& pump) {
  for (int i = 0; i < kLoopPositions; ++i) {
    if (tx.run({kPassportCommand, ByteToHex(uint8_t(i))})) show(i, searchCellText(tx.reply()[0]));
    if (!pump()) return i + 1;
  }
  return kLoopPositions;
}

std::string readBackTypeName(uint8_t type) {
  for (const auto& n : kTypeNames)
    if (n.code == type) return n.text;
  return ByteToHex(type);
}

std::string readBackAlarmText(uint8_t type, uint8_t state) {
  switch (type) {
    case 6:
    case 7: return condition(state, kAnalog);
    case 8: return ByteToHex(state);
    case 13: return condition(state, kDust);
    default: return condition(state, kGeneral);
  }
}

std::string readBackRelayText(uint8_t type, uint8_t state) {
  if (type == 8) return "";
  return (state & 0x40) ? "R" : "r";
}

std::optional<std::string> readBackNoAnswerText(uint8_t type, uint8_t state) {
  if (type == 8) return std::nullopt;
  std::string s = (state & 0x20) ? "s" : "- ";
  s += (state & 0x10) ? "d" : " -";
  return s;
}

std::string readBackGroupAlarmText(uint8_t state) {
  const int n = state & kConditionMask;
  if (n < int(sizeof(kGroupAlarms) / sizeof(kGroupAlarms[0]))) return kGroupAlarms[n];
  return ByteToHex(state);
}

std::string readBackGroupFaultText(uint8_t state) {
  // Reserve first, then main; the letters are Cyrillic.
  static const char* const texts[4] = {"- -", "-о", "р-", "ро"};
  return flagPair(state & 0x20, state & 0x10, texts);
}

std::string readBackGroupOnText(uint8_t state) {
  static const char* const texts[4] = {"- -", "-a", "+-", "+a"};
  return flagPair(state & 0x80, state & 0x40, texts);
}

std::string readBackGroupTypeName(uint8_t type) {
  if (type < sizeof(kGroupTypes) / sizeof(kGroupTypes[0])) return kGroupTypes[type];
  return ByteToHex(type);
}

ReadBack stateReadBack(Transaction& tx, uint8_t index) {
  ReadBack r;
  auto readByte = [&](uint32_t address) -> std::optional<uint8_t> {
    if (!tx.run(ramRead(address, 1))) return std::nullopt;
    return tx.reply()[0];
  };
  const auto t = readByte(map::ramTipAd + index);
  if (!t) return r;
  r.type = readBackTypeName(*t);
  const auto s = readByte(map::ramStsAd + index);
  if (!s) return r;
  r.alarm = readBackAlarmText(*t, *s);
  r.relay = readBackRelayText(*t, *s);
  r.noAnswer = readBackNoAnswerText(*t, *s);
  const auto g = readByte(map::ramNgrAd + index);
  if (!g) return r;
  const uint8_t group = *g & 0x3F;
  r.group = ByteToHex(group);
  const auto gs = readByte(map::ramStsGr + group);
  if (!gs) return r;
  r.groupAlarm = readBackGroupAlarmText(*gs);
  r.groupFault = readBackGroupFaultText(*gs);
  r.groupOn = readBackGroupOnText(*gs);
  const auto gt = readByte(map::ramTipGr + group);
  if (!gt) return r;
  r.groupType = readBackGroupTypeName(*gt);
  return r;
}

}  // namespace fc
