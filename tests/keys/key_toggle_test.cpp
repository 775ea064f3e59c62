#include "common/form_fixture.h"
#include "keys/key_list.h"
#include "keys/key_list_panel.h"

namespace fc::test {
namespace {

using KeyToggle = FormFixture;

TEST_F(KeyToggle, StartsOffAndSwitchesTheSuffix) {
  auto& keys = form->keyListPanel();
  EXPECT_EQ(ctl<QAbstractButton>("sbAddNtm")->text(), "-");
  EXPECT_EQ(ctl<QAbstractButton>("sbAddNtm")->toolTip(), QString::fromUtf8("доб Ntm"));
  EXPECT_EQ(edit("edNtm")->text(), "Nkey");
  edit("edNtm")->setText("12 34 56 78");
  EXPECT_EQ(keys.keySuffix(), "");
  click("sbAddNtm");
  EXPECT_EQ(ctl<QAbstractButton>("sbAddNtm")->text(), "+");
  EXPECT_EQ(keys.keySuffix(), "12 34 56 78");  // as typed: the transaction drops blanks
  click("sbAddNtm");
  EXPECT_EQ(keys.keySuffix(), "");
}

TEST_F(KeyToggle, AnyCaptionButMinusTurnsToMinus) {
  auto* b = ctl<QAbstractButton>("sbAddNtm");
  b->setText("?");
  form->keyListPanel().sbAddNtmClick();
  EXPECT_EQ(b->text(), "-");
}

TEST(KeySuffix, AWholeKeyNumberOrNothing) {
  struct Case {
    bool on;
    const char* text;
    const char* want;  // nullptr: refused
  };
  const Case cases[] = {
      {false, "Nkey", ""},                    // off: the text is not looked at
      {true, "12345678", "12345678"},
      {true, "12 34 ab CD", "12 34 ab CD"},   // as typed: the transaction drops blanks
      {true, " 1 2345678 ", " 1 2345678 "},
      {true, "Nkey", nullptr},                // the start text
      {true, "1234567", nullptr},             // half typed
      {true, "123456789", nullptr},
      {true, "", nullptr},
      {true, "1234567G", nullptr},
      {true, "1234567\xd0\x91", nullptr},     // a Cyrillic letter
      {true, "1234\t5678", nullptr},           // only blanks are dropped on the way
  };
  for (const auto& c : cases) {
    const auto got = keySuffixOf(c.on, c.text);
    if (c.want) {
      EXPECT_EQ(got, std::string(c.want)) << c.text;
    } else {
      EXPECT_FALSE(got) << c.text;
      EXPECT_EQ(got.refusal(), "Ош: Ntm") << c.text;
    }
  }
}

// With the toggle on, the commands that carry the key send nothing unless
// edNtm holds a whole key number; start and ПП on carry none and still go.
TEST_F(KeyToggle, CommandsWithTheKeySendNothingForAKeyNotWhole) {
  connectTcp();
  edit("edNgr")->setText("3");
  click("sbAddNtm");
  const auto sent = [this] {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : sim->requests()) out.emplace_back(f.begin() + 2, f.end() - 1);
    return out;
  };
  for (const char* key : {"Nkey", "1234567", "12 34 56 78 9"}) {
    edit("edNtm")->setText(QString::fromUtf8(key));
    for (const char* name : {"sbSetGr", "sbClrGr", "sbApt", "sbHpt"}) {
      click("sbGoApt");  // a good exchange first: the status is emptied
      ASSERT_EQ(status(), "");
      sim->clearLog();
      click(name);
      EXPECT_TRUE(sim->requests().empty()) << name << " with " << key;
      EXPECT_EQ(status(), QString::fromUtf8("Ош: Ntm")) << name << " with " << key;
    }
    sim->clearLog();
    click("sbGoApt");
    click("sbOnPP");
    EXPECT_EQ(sent(), (std::vector<std::vector<uint8_t>>{{27, 3}, {31, 3}})) << key;
  }
  edit("edNtm")->setText("12 34 ab CD");
  sim->clearLog();
  click("sbSetGr");
  EXPECT_EQ(sent(), (std::vector<std::vector<uint8_t>>{{24, 3, 0x12, 0x34, 0xAB, 0xCD}}));
}

}  // namespace
}  // namespace fc::test
