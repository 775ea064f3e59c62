/*
 * Pins the command catalogue to a fixed list of codes and reply classes written out by hand. One
 * test walks the table and then probes the lookup with all byte values; the other compares each
 * entry's class with the by-code query.
 */
#include <gtest/gtest.h>

#include <set>

#include "link/catalogue.h"

namespace fc {
namespace {

TEST(Catalogue, IsClosedAndInCodeOrder) {
  std::set<int> expected;
  for (int c = 1; c <= 9; ++c) expected.insert(c);
  for (int c = 24; c <= 65; ++c) expected.insert(c);
  expected.insert(162);
  expected.insert(163);

  std::set<int> codes;
  int last = -1;
  for (const auto& info : commandCatalogue()) {
    // Strictly greater, so a repeated code fails here; the set below would swallow it.
    EXPECT_GT(info.code, last);
    last = info.code;
    codes.insert(info.code);
    EXPECT_FALSE(info.action.empty()) << int(info.code);
    EXPECT_FALSE(info.senders.empty()) << int(info.code);
  }
  EXPECT_EQ(codes, expected);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(findCommand(static_cast<uint8_t>(c)).has_value(), expected.count(c) == 1) << c;
  }
}

TEST(Catalogue, ReplyClasses) {
  using R = ReplyClass;
  const std::set<int> ack = {3, 5, 7, 9, 24, 25, 26, 27, 28, 29, 31, 162, 163};
  const std::set<int> two = {37, 39, 41, 43, 45, 47, 59};
  const std::set<int> counted = {2, 4, 6, 8};
  for (const auto& info : commandCatalogue()) {
    // Codes in none of the three sets, such as 1 or 30, must be OneByte. The sets share no code,
    // so the order of the checks doesn't matter.
    R want = R::OneByte;
    if (ack.count(info.code)) want = R::Acknowledge;
    if (two.count(info.code)) want = R::TwoBytes;
    if (counted.count(info.code)) want = R::Counted;
    EXPECT_EQ(info.reply, want) << int(info.code);
    EXPECT_EQ(replyClassOf(info.code), want) << int(info.code);
  }
  // Codes no control sends are acknowledged.
  for (int c : {0, 10, 11, 23, 66, 100, 161, 164, 255}) {
    EXPECT_EQ(replyClassOf(static_cast<uint8_t>(c)), R::Acknowledge) << c;
  }
}

}  // namespace
}  // namespace fc
