// Status and clock over a serial link: the simulated controller on a pty,
// with and without a line echo.
#include <QComboBox>

#include "common/form_fixture.h"
#include "sim/serial_face.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc::test {

class StatusClockSerial : public FormFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    face = std::make_unique<sim::SerialFace>(*sim);
    ASSERT_TRUE(face->start(GetParam()));
    ctl<QComboBox>("cbNcomm")->setEditText(QString::fromStdString(face->slavePath()));
    ASSERT_EQ(ctl<MaskEdit>("meAdrK")->maskText(), "10");
    sim->setBusAddress(0x10);
    click("sbOnOfRs");
    ASSERT_EQ(status(), QString::fromUtf8("Порт открыт"));
  }
  void TearDown() override {
    form.reset();
    face->stop();
    FormFixture::TearDown();
  }
  std::unique_ptr<sim::SerialFace> face;
};

TEST_P(StatusClockSerial, StatusReadLeavesTheStatusTextEmpty) {
  sim->setStatus(0x82);
  click("sbStatus");
  EXPECT_EQ(ctl<StringGrid>("sgStatData")->cell(1, 0), QString::fromUtf8("трв - g a K s"));
  EXPECT_EQ(status(), QString());
}

TEST_P(StatusClockSerial, DateReadReportsOKey) {
  sim->write(sim::Memory::Clock, 0, {0x01, 0x02, 0x03, 0x05, 0x31, 0x01, 0x25});
  click("sbDate");
  EXPECT_EQ(edit("edTime")->text(), QString::fromUtf8("31.01.25 пт 03:02:01"));
  EXPECT_EQ(status(), "O.Key");
}

TEST_P(StatusClockSerial, ClockWriteLandsInTheClockChip) {
  click("btWclk");
  EXPECT_EQ(status(), "O.Key");
  EXPECT_EQ(sim->read(sim::Memory::Clock, 0, 7),
            (std::vector<uint8_t>{0x56, 0x34, 0x12, 0x01, 0x23, 0x12, 0x24}));
}

TEST_P(StatusClockSerial, OtherAddressGetsNoAnswer) {
  ctl<MaskEdit>("meAdrK")->setMaskText("11");
  click("sbDate");
  EXPECT_EQ(status(), QString::fromUtf8("Нет ответа"));
}

INSTANTIATE_TEST_SUITE_P(EchoOrNot, StatusClockSerial, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Echo" : "NoEcho"; });

}  // namespace fc::test
