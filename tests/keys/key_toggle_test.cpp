#include "common/form_fixture.h"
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

}  // namespace
}  // namespace fc::test
