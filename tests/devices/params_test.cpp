#include <gtest/gtest.h>

#include "devices/device_fixture.h"
#include "devices/params.h"
#include "devices/passport.h"

namespace fc::test {
namespace {

TEST(ParamText, ReplyLowByteFirstEditHighByteFirst) {
  EXPECT_EQ(paramReadText(0x34, 0x12), "1234");
  EXPECT_EQ(paramReadText(0x00, 0xFF), "FF00");
}

TEST(ParamText, WriteSendsTheLowByteAsTypedAndRefusesBlanks) {
  EXPECT_EQ(paramWritePayload("03", "1234"), "0334");
  EXPECT_EQ(paramWritePayload("3F", "    AB"), std::nullopt);  // blanks in places 3 and 4
  EXPECT_EQ(paramWritePayload("03", "    "), std::nullopt);
  EXPECT_EQ(paramWritePayload("03", "12  "), std::nullopt);
  EXPECT_EQ(paramWritePayload("03", "12 4"), std::nullopt);
  EXPECT_EQ(paramWritePayload("03", "123"), std::nullopt);
  EXPECT_EQ(paramWritePayload("03", "  C4"), "03C4");  // the high byte is not sent
}

TEST(ParamText, RewriteAfterAWriteTakesTheReplyAsTheHighByte) {
  EXPECT_EQ(paramWrittenText(0x12, "1234"), "1234");
  EXPECT_EQ(paramWrittenText(0x00, "1234"), "0034");
  EXPECT_EQ(paramWrittenText(0xAB, "  CD"), "ABCD");
}

TEST(Passport, NamesOfTheFifteenTypesAndHexForTheRest) {
  const char* names[] = {"Dx",  "Fire", "Tm",  "tC",   "ADC",  "DAC", "Pres", "Humi",
                         "APS", "Dif",  "Dim", "Dvp2", "SoP",  "FiDu", "Epr6"};
  const char* shortNames[] = {"Dx", "Fi", "Tm", "tC", "Ad", "Da", "Pr", "Hm",
                              "Ap", "Df", "Dm", "Dv", "Sp", "Fd", "Ep"};
  for (int t = 0; t < 15; ++t) {
    EXPECT_EQ(passportName(uint8_t(t)), names[t]);
    EXPECT_EQ(passportShortName(uint8_t(t)), shortNames[t]);
  }
  EXPECT_EQ(passportName(15), "0F");
  EXPECT_EQ(passportName(0x41), "41");  // flag bits are not masked off
  EXPECT_EQ(passportName(0xFF), "FF");
  EXPECT_EQ(passportShortName(63), "3F");
}

struct ParamRow {
  const char* button;
  uint8_t readCode;
  const char* label;
  const char* edit;
  uint8_t writeCode;
};
const ParamRow kParams[] = {
    {"sbRP0ad", 37, "Rp0", "meP0ad", 36}, {"sbRP1ad", 39, "Rp1", "meP1ad", 38},
    {"sbRP2ad", 41, "Rp2", "meP2ad", 40}, {"sbRP3ad", 43, "Rp3", "meP3ad", 42},
    {"sbRP4ad", 45, "Rp4", "meP4ad", 44}, {"sbRP5ad", 47, "Rp5", "meP5ad", 46},
    {"sbRP6ad", 59, "Rp6", "meP6ad", 58},
};

class Params : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    fc::sim::Device d;
    d.present = true;
    for (int i = 0; i < 7; ++i) d.params[size_t(i)] = uint16_t(0x1234 + 0x1111 * i);
    sim->setDevice(3, d);
    setDevice("3");
  }
  void doubleClick(const char* name) { QTest::mouseDClick(edit(name), Qt::LeftButton); }
};

TEST_F(Params, EachReadAndWriteUsesItsCodesAndShowsHighByteFirst) {
  for (size_t i = 0; i < std::size(kParams); ++i) {
    const auto& p = kParams[i];
    SCOPED_TRACE(p.button);
    const uint16_t value = uint16_t(0x1234 + 0x1111 * i);
    sim->clearLog();
    click(p.button);
    auto reqs = requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].code, p.readCode);
    EXPECT_EQ(reqs[0].payload, std::vector<uint8_t>{3});
    EXPECT_EQ(text(p.edit), QString::asprintf("%04X", value));
    EXPECT_EQ(form->state().cycleCommand, p.readCode);
    EXPECT_EQ(form->state().cycleCommandLabel, p.label);

    // The write sends the low byte only and the device keeps its high byte.
    static_cast<MaskEdit*>(edit(p.edit))->setMaskText("00C7");
    sim->clearLog();
    doubleClick(p.edit);
    reqs = requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].code, p.writeCode);
    EXPECT_EQ(reqs[0].payload, (std::vector<uint8_t>{3, 0xC7}));
    EXPECT_EQ(sim->device(3).params[i], (value & 0xFF00) | 0xC7);
    EXPECT_EQ(text(p.edit), QString::asprintf("%02XC7", value >> 8));
    EXPECT_EQ(form->state().cycleCommand, p.readCode);  // a write chooses nothing
  }
}

TEST_F(Params, WriteOf1234RewritesTheEditFromTheReply) {
  auto* e = static_cast<MaskEdit*>(edit("meP0ad"));
  e->setMaskText("1234");
  doubleClick("meP0ad");  // the device's high byte is 0x12
  EXPECT_EQ(text("meP0ad"), "1234");

  auto d = sim->device(3);
  d.params[0] = 0x00FF;
  sim->setDevice(3, d);
  e->setMaskText("1234");
  doubleClick("meP0ad");
  EXPECT_EQ(text("meP0ad"), "0034");
}

TEST_F(Params, AWriteFromABlankOrHalfTypedEditSendsNothing) {
  for (const char* typed : {"    ", "12  ", "  4 "}) {
    SCOPED_TRACE(typed);
    static_cast<MaskEdit*>(edit("meP2ad"))->setMaskText(typed);
    doubleClick("meP2ad");
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(status(), QString::fromUtf8("Ош: параметр"));
    EXPECT_EQ(text("meP2ad"), typed);
  }
}

TEST_F(Params, TypedDigitsAreWritten) {
  auto* e = edit("meP1ad");
  e->setFocus();
  e->setCursorPosition(0);
  QTest::keyClicks(e, "ab9f");
  EXPECT_EQ(text("meP1ad"), "AB9F");
  doubleClick("meP1ad");
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(requests()[0].payload, (std::vector<uint8_t>{3, 0x9F}));
}

TEST_F(Params, AFailedReadKeepsTheEditButChoosesTheCycleCommand) {
  static_cast<MaskEdit*>(edit("meP6ad"))->setMaskText("BEEF");
  failReplies(*sim);
  click("sbRP6ad");
  EXPECT_EQ(codes(), std::vector<uint8_t>{59});
  EXPECT_EQ(text("meP6ad"), "BEEF");
  EXPECT_EQ(form->state().cycleCommand, 59);
  EXPECT_EQ(form->state().cycleCommandLabel, "Rp6");
}

TEST_F(Params, AParameterOfAnUnreadableDeviceNumberSendsNothing) {
  setDevice("p3");
  click("sbRP0ad");
  static_cast<MaskEdit*>(edit("meP0ad"))->setMaskText("1234");
  doubleClick("meP0ad");
  click("sbPSTad");
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(ui.messages.size(), 3);
  EXPECT_EQ(form->state().cycleCommand, 33);
}

TEST_F(Params, PassportShowsTheTypeNameOrHexOfTheWholeByte) {
  const struct {
    uint8_t passport;
    const char* shown;
  } cases[] = {{13, "FiDu"}, {0, "Dx"}, {14, "Epr6"}, {15, "0F"}, {0x41, "41"}, {0x80, "80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto d = sim->device(3);
    d.passport = c.passport;
    sim->setDevice(3, d);
    presetCycle(33, "Stat");
    sim->clearLog();
    click("sbPSTad");
    auto reqs = requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].code, 62);
    EXPECT_EQ(reqs[0].payload, std::vector<uint8_t>{3});
    EXPECT_EQ(text("edPaspAD"), c.shown);
    EXPECT_EQ(form->state().cycleCommand, 62);
    EXPECT_EQ(form->state().cycleCommandLabel, "Пасп");
  }
  failReplies(*sim);
  click("sbPSTad");
  EXPECT_EQ(text("edPaspAD"), "80");
}

}  // namespace
}  // namespace fc::test
