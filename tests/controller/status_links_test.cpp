// Status and clock over each kind of link: TCP through the gateway, and the
// serial line on a pty with and without a line echo. Each scenario is
// written once and runs on every link.
#include <QComboBox>

#include "common/form_fixture.h"
#include "link/result.h"
#include "sim/serial_face.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc::test {

// The test parameter; SerialEcho differs from Serial only in the flag handed to the serial face's
// start.
enum class LinkKind { Tcp, Serial, SerialEcho };

// SetUp ends with the link open whichever kind is chosen, so a scenario can click at once and
// needs the link kind only for the expected status wording.
class StatusClockOnEachLink : public FormFixture, public ::testing::WithParamInterface<LinkKind> {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (tcp()) {
      connectTcp();
      return;
    }
    // The serial face is built on the same simulator object, so status bytes, clock memory and
    // faults set through sim act on the serial line too.
    face = std::make_unique<sim::SerialFace>(*sim);
    ASSERT_TRUE(face->start(GetParam() == LinkKind::SerialEcho));
    ctl<QComboBox>("cbNcomm")->setEditText(QString::fromStdString(face->slavePath()));
    // The address edit holds hex text: "10" here must equal the bus address 0x10 set next, or the
    // controller would stay silent on the serial line.
    ASSERT_EQ(ctl<MaskEdit>("meAdrK")->maskText(), "10");
    sim->setBusAddress(0x10);
    click("sbOnOfRs");
    ASSERT_TRUE(form->link().open) << status().toStdString();
  }
  void TearDown() override {
    // The form goes first, so its link is gone before the other end of the pty stops. The face
    // uses *sim and so is stopped before the base tear-down; on TCP it was never made.
    form.reset();
    if (face) face->stop();
    FormFixture::TearDown();
  }
  bool tcp() const { return GetParam() == LinkKind::Tcp; }
  // The status edit after an exchange that ended with this code.
  QString shows(ResultCode code) const { return QString::fromUtf8(resultText(code, tcp()).data()); }

  std::unique_ptr<sim::SerialFace> face;
};

TEST_P(StatusClockOnEachLink, StatusReadDecodesAndClearsTheStatusText) {
  // 0x4D is 0100 1101 in binary: the top two bits 01 give "скр", and bits 3, 2 and 0 are set while
  // bit 1 is clear, hence G A k S.
  sim->setStatus(0x4D);
  click("sbStatus");
  auto* g = ctl<StringGrid>("sgStatData");
  EXPECT_EQ(g->cell(0, 0), "4D");
  EXPECT_EQ(g->cell(1, 0), QString::fromUtf8("скр - G A k S"));
  EXPECT_EQ(status(), QString()) << "the status read leaves the text empty on every link";
}

TEST_P(StatusClockOnEachLink, FailedStatusReadChangesNothing) {
  sim->setStatus(0x4D);
  click("sbStatus");
  // Had the second reply been accepted, the cell would read "00"; finding "4D" shows that a reply
  // with a bad checksum is dropped before anything is displayed.
  sim->setStatus(0x00);
  Faults f;
  f.badChecksum = true;
  sim->setFaults(f);
  click("sbStatus");
  EXPECT_EQ(status(), shows(ResultCode::BadChecksum));
  EXPECT_EQ(ctl<StringGrid>("sgStatData")->cell(0, 0), "4D");
}

TEST_P(StatusClockOnEachLink, DateReadShowsTheControllerClock) {
  // The bytes run seconds, minutes, hours, weekday, day, month, year, two decimal digits to a
  // byte; 0x05 is Friday, shown as "пт".
  sim->write(sim::Memory::Clock, 0, {0x01, 0x02, 0x03, 0x05, 0x31, 0x01, 0x25});
  click("sbDate");
  EXPECT_EQ(edit("edTime")->text(), QString::fromUtf8("31.01.25 пт 03:02:01"));
  EXPECT_EQ(status(), shows(ResultCode::Ok));
}

TEST_P(StatusClockOnEachLink, ClockWriteSetsTheControllerFromThePc) {
  click("btWclk");
  EXPECT_EQ(status(), shows(ResultCode::Ok));
  EXPECT_EQ(sim->read(sim::Memory::Clock, 0, 7),
            (std::vector<uint8_t>{0x56, 0x34, 0x12, 0x01, 0x23, 0x12, 0x24}));
  // A written clock is shown with dots in the time, a read one with colons, so the text tells
  // which of the two came last.
  EXPECT_EQ(edit("edTime")->text(), QString::fromUtf8("23.12.24 пн 12.34.56"));
}

TEST_P(StatusClockOnEachLink, OtherAddressGetsNoAnswerAndKeepsTheClockText) {
  edit("edTime")->setText("keep");
  // The simulator stays at its own address. The request goes unanswered on every link, but TCP
  // ends with a different result code from serial.
  ctl<MaskEdit>("meAdrK")->setMaskText("11");
  click("sbDate");
  EXPECT_EQ(status(), shows(tcp() ? ResultCode::NoReplyTcp : ResultCode::NoReply));
  EXPECT_EQ(edit("edTime")->text(), "keep");
}

INSTANTIATE_TEST_SUITE_P(Links, StatusClockOnEachLink,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Serial, LinkKind::SerialEcho),
                         [](const auto& info) {
                           // The returned string becomes part of the test name, so it must be
                           // unique and hold only letters, digits or underscores.
                           switch (info.param) {
                             case LinkKind::Tcp: return "Tcp";
                             case LinkKind::Serial: return "Serial";
                             case LinkKind::SerialEcho: return "SerialEcho";
                           }
                           return "";
                         });

}  // namespace fc::test
