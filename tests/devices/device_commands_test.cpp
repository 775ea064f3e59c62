/*
 * Clicks the device buttons in the window and compares what reaches the simulated controller with
 * what the window then shows. A click reads the device number, sends one command with the device
 * index, puts the reply in an edit and, for some buttons, chooses the command the cycle repeats. A
 * status reply with both key bits set leads to two more requests, the key read and its answer. The
 * address write starts from a double click and takes a second number. Tests that count requests
 * rely on a log cleared after connecting.
 */
#include <gtest/gtest.h>

#include "devices/device_commands.h"
#include "devices/device_fixture.h"

namespace fc::test {
namespace {

// The reply edit is named for each command because only the two reads "Sost" and "Stat" have edits
// of their own; the others share meCMD2ad.
struct Expected {
  const char* control;
  uint8_t code;
  const char* reply;
  const char* label;  // nullptr: the cycle command stays
};

// Written out here, apart from the console's own table, so a wrong code or
// reply edit there shows up.
const Expected kCommands[] = {
    {"sbSDRad", 32, "meSDRad", "Sost"},   {"sbSTSad", 33, "meSTSad", "Stat"},
    {"sbONRad", 34, "meCMD2ad", nullptr}, {"sbOFRad", 35, "meCMD2ad", nullptr},
    {"sbSIad", 48, "meCMD2ad", nullptr},  {"sbCIad", 49, "meCMD2ad", nullptr},
    {"sbMYTad", 50, "meCMD2ad", "Свой"},  {"sbOTTad", 51, "meCMD2ad", "Чуж"},
    {"sbSAad", 52, "meCMD2ad", nullptr},  {"sbCAad", 53, "meCMD2ad", nullptr},
    {"sbMODad", 54, "meCMD2ad", "Реж"},   {"spWaitSAad", 55, "meCMD2ad", nullptr},
    {"sbLngAd", 56, "meCMD2ad", nullptr}, {"spDoorNCad", 57, "meCMD2ad", nullptr},
    {"sbOnR2ad", 60, "meCMD2ad", nullptr}, {"sbOfR2ad", 63, "meCMD2ad", nullptr},
    {"sbOnRlng", 64, "meCMD2ad", nullptr}, {"OfRlng", 65, "meCMD2ad", nullptr},
};
// These are emptied before each command, so a reply that lands in the wrong edit is seen as well
// as one that is missing.
const char* const kReplyEdits[] = {"meSDRad", "meSTSad", "meCMD2ad"};

QString hex2(uint8_t b) { return QString::asprintf("%02X", b); }

using DeviceCommands = DeviceFixture;

TEST_F(DeviceCommands, EachButtonSendsItsCodeAndShowsTheReplyWhereItBelongs) {
  const struct {
    const char* number;
    uint8_t index;
  } devices[] = {{"0", 0}, {"31", 31}, {"100", 32}, {"131", 63}, {"105", 37}, {"7", 7}};
  int n = 0;
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.control);
    // The devices take turns, so the 18 commands meet both number ranges and their ends. The
    // increment happens here, so the values below use n from 1 up.
    const auto& dev = devices[n++ % std::size(devices)];
    fc::sim::Device d;
    d.present = true;
    // For sbSTSad, the second row, this gives 0x12, which lacks both key bits; its status read
    // therefore isn't followed by a key read, and one request is the right count.
    d.status = 0x10 + uint8_t(n);  // no key waiting
    d.automation = 0xA0 + uint8_t(n);
    d.mode = 0x02;
    sim->setDevice(dev.index, d);
    for (const char* e : kReplyEdits) edit(e)->clear();
    // No command in the table uses 99 or "none", so finding them afterwards proves that the click
    // left the cycle command alone.
    presetCycle(99, "none");
    sim->clearLog();
    setDevice(dev.number);

    click(c.control);

    const auto reqs = requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].code, c.code);
    EXPECT_EQ(reqs[0].payload, std::vector<uint8_t>{dev.index});
    // The device answers its automatics, its mode, or its status after the command.
    const auto after = sim->device(dev.index);
    // The expected reply is taken from the simulator after the click, because a command may itself
    // change the status, as switching the relay does.
    const uint8_t reply = c.code == 32 ? after.automation : c.code == 54 ? after.mode : after.status;
    for (const char* e : kReplyEdits)
      EXPECT_EQ(text(e).trimmed(), std::string_view(e) == c.reply ? hex2(reply) : "") << e;
    // The code and its label must change together or not at all, as the cycle would otherwise run
    // one command under the name of another.
    EXPECT_EQ(form->state().cycleCommand, c.label ? c.code : 99);
    EXPECT_EQ(form->state().cycleCommandLabel, c.label ? c.label : "none");
  }
}

TEST_F(DeviceCommands, RelayOnForDevice105SendsItsIndexAndShowsTheReply) {
  fc::sim::Device d;
  d.present = true;
  d.status = 0x01;
  // Device 105 sits at index 105 - 68 = 37, which is 0x25 in the request.
  sim->setDevice(37, d);
  setDevice("105");
  click("sbONRad");
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(requests()[0].code, 34);
  EXPECT_EQ(requests()[0].payload, std::vector<uint8_t>{0x25});
  EXPECT_EQ(text("meCMD2ad"), "05");  // the relay bit now set
  EXPECT_TRUE(sim->device(37).relay);
  // Switching a relay is no command to repeat, so the cycle keeps its status read.
  EXPECT_EQ(form->state().cycleCommand, 33);
  EXPECT_EQ(form->state().cycleCommandLabel, "Stat");
}

TEST_F(DeviceCommands, CycleCommandIsChosenEvenWhenTheExchangeFails) {
  // "77" stands for an earlier reply; the failed exchange must leave it there, although the same
  // click does move the cycle command to 32.
  edit("meSDRad")->setText("77");
  failReplies(*sim);
  click("sbSDRad");
  EXPECT_EQ(codes(), std::vector<uint8_t>{32});
  EXPECT_EQ(text("meSDRad"), "77");
  EXPECT_EQ(form->state().cycleCommand, 32);
  EXPECT_EQ(form->state().cycleCommandLabel, "Sost");
  EXPECT_EQ(status(), QString::fromUtf8("Ошибка KS"));
}

TEST_F(DeviceCommands, ModeReadChosenWhileTheCycleIsStopped) {
  // Makes sure the timer is off, so the choice below comes from the click and not from a running
  // cycle.
  ASSERT_FALSE(form->pollPanel().timerEnabled());
  click("sbMODad");
  EXPECT_EQ(form->state().cycleCommand, 54);
  EXPECT_EQ(form->state().cycleCommandLabel, "Реж");
}

TEST_F(DeviceCommands, ADeviceNumberThatIsNoNumberSendsNothing) {
  // The whole text must be a number: digits followed by a letter, a fraction and an empty edit are
  // refused too. Each refused click raises its own message, hence two for two clicks.
  for (const char* typed : {"abc", "", "1.5", "12a"}) {
    SCOPED_TRACE(typed);
    ui.messages.clear();
    presetCycle(33, "Stat");
    setDevice(typed);
    click("sbMODad");
    click("sbSTSad");
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(form->state().cycleCommand, 33);
    EXPECT_EQ(form->state().cycleCommandLabel, "Stat");
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0], QString::fromUtf8("Неверное число: ") + typed);
  }
}

// ---- the status read and its key answer ----

TEST_F(DeviceCommands, KeyWaitingNeedsBothBits) {
  // The two bits are 0x08 and 0x01. 0xF6 has the other six set and still doesn't count.
  EXPECT_TRUE(keyWaiting(0x09));
  EXPECT_TRUE(keyWaiting(0xFF));
  EXPECT_FALSE(keyWaiting(0x08));
  EXPECT_FALSE(keyWaiting(0x01));
  EXPECT_FALSE(keyWaiting(0xF6));
}

TEST_F(DeviceCommands, StatusWithBothKeyBitsReadsTheKeyAndAnswersOwn) {
  const std::array<uint8_t, 4> key{0xDE, 0xAD, 0x01, 0x02};
  const struct {
    uint8_t status;
    bool followUp;
  } cases[] = {{0x09, true}, {0x08, false}, {0x01, false}, {0x0B, true}, {0x00, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    fc::sim::Device d;
    d.present = true;
    d.status = c.status;
    sim->setDevice(37, d);
    // The simulator is given the key at RAM address 0x0080, where the follow-up read looks for it.
    // It is written for the negative cases too, so an empty key edit there means that no read took
    // place.
    sim->write(fc::sim::Memory::Ram, 0x0080, {key.begin(), key.end()});
    edit("edNtmAD")->clear();
    // Starting from 54 makes the change to 33 visible, and the preset "44" shows whether the reply
    // to the automatic answer is kept out of the command edit.
    presetCycle(54, "Реж");
    edit("meCMD2ad")->setText("44");
    sim->clearLog();
    setDevice("105");

    click("sbSTSad");

    const auto reqs = requests();
    EXPECT_EQ(text("meSTSad"), hex2(c.status));
    // The answer changes only CurrentCommand; the cycle repeats the status read.
    EXPECT_EQ(form->state().cycleCommand, 33);
    EXPECT_EQ(form->state().cycleCommandLabel, "Stat");
    EXPECT_EQ(text("meCMD2ad"), "44");
    if (!c.followUp) {
      EXPECT_EQ(codes(), std::vector<uint8_t>{33});
      EXPECT_EQ(text("edNtmAD"), "");
      continue;
    }
    // The order matters: status read, key read, then command 50 as the answer. The key request
    // carries the count 4 and the address 0x0080 with its low byte first.
    ASSERT_EQ(codes(), (std::vector<uint8_t>{33, 2, 50}));
    EXPECT_EQ(reqs[1].payload, (std::vector<uint8_t>{0x04, 0x80, 0x00}));
    EXPECT_EQ(reqs[2].payload, std::vector<uint8_t>{0x25});
    EXPECT_EQ(text("edNtmAD"), "DEAD0102");
    EXPECT_FALSE(keyWaiting(sim->device(37).status));  // the reader got its answer
  }
}

TEST_F(DeviceCommands, AFailedKeyReadSkipsTheAnswer) {
  fc::sim::Device d;
  d.present = true;
  sim->setDevice(3, d);
  sim->presentKey(3, {1, 2, 3, 4});
  setDevice("3");
  // presentKey sets both key bits, so the status byte reads "09" and the follow-up begins before
  // the second reply fails.
  failReplies(*sim, 2);  // the status read passes, the key read fails
  click("sbSTSad");
  EXPECT_EQ(codes(), (std::vector<uint8_t>{33, 2}));
  EXPECT_EQ(text("meSTSad"), "09");
  EXPECT_EQ(text("edNtmAD"), "");
  // The answer wasn't sent, so the key still waits in the device and a later status read can pick
  // it up.
  EXPECT_TRUE(keyWaiting(sim->device(3).status));
}

TEST_F(DeviceCommands, AFailedStatusReadSkipsTheWholeFollowUp) {
  fc::sim::Device d;
  d.present = true;
  sim->setDevice(3, d);
  sim->presentKey(3, {1, 2, 3, 4});
  setDevice("3");
  edit("meSTSad")->setText("11");
  // The device does have a key waiting, but without a good reply there is no status to judge, so
  // the old "11" stays and neither follow-up request is sent.
  failReplies(*sim);
  click("sbSTSad");
  EXPECT_EQ(codes(), std::vector<uint8_t>{33});
  EXPECT_EQ(text("meSTSad"), "11");
  EXPECT_EQ(text("edNtmAD"), "");
}

// ---- the address write ----

TEST_F(DeviceCommands, AddressWriteSendsTheLowFiveBitsOfTheNewAddress) {
  // The new address is cut to five bits: 33 is 100001 in binary and is sent as 1, 40 becomes 8 and
  // -1 becomes 0x1F. Blanks around the number are accepted. The device number goes through the two
  // ranges instead, so 100 becomes index 32.
  const struct {
    const char* device;
    uint8_t index;
    const char* newAddress;
    uint8_t sent;
  } cases[] = {{"3", 3, "33", 0x01},  {"3", 3, "31", 0x1F},   {"100", 32, "5", 0x05},
               {"131", 63, "-1", 0x1F}, {"0", 0, "0", 0x00}, {"7", 7, " 40 ", 0x08}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newAddress);
    // All 64 positions are emptied so that no device from an earlier case is left to answer.
    for (int i = 0; i < 64; ++i) sim->setDevice(i, {});
    fc::sim::Device d;
    d.present = true;
    sim->setDevice(c.index, d);
    presetCycle(33, "Stat");
    edit("meCMD2ad")->clear();
    sim->clearLog();
    setDevice(c.device);
    edit("edWadrAd")->setText(c.newAddress);

    QTest::mouseDClick(edit("edWadrAd"), Qt::LeftButton);

    const auto reqs = requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].code, 61);
    // The present index comes first and the new address second; the first says which device is
    // spoken to.
    EXPECT_EQ(reqs[0].payload, (std::vector<uint8_t>{c.index, c.sent}));
    EXPECT_EQ(text("meCMD2ad"), hex2(c.sent));  // the device answers its new address
    // The address write is a single act, so the cycle goes on with its status read.
    EXPECT_EQ(form->state().cycleCommand, 33);
    EXPECT_EQ(form->state().cycleCommandLabel, "Stat");
  }
}

TEST_F(DeviceCommands, AddressWriteWithNoNumberSendsNothing) {
  // The last character is a small letter L, easily taken for a one; the text is refused and not
  // cut to 3.
  edit("edWadrAd")->setText("3l");
  QTest::mouseDClick(edit("edWadrAd"), Qt::LeftButton);
  EXPECT_TRUE(requests().empty());
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0], QString::fromUtf8("Неверное число: 3l"));
}

TEST_F(DeviceCommands, AFailedAddressWriteKeepsTheReplyEdit) {
  edit("meCMD2ad")->setText("5A");
  failReplies(*sim);
  // The new-address edit starts at "31", a valid number, so the request does go out and only its
  // reply fails.
  QTest::mouseDClick(edit("edWadrAd"), Qt::LeftButton);
  EXPECT_EQ(codes(), std::vector<uint8_t>{61});
  EXPECT_EQ(text("meCMD2ad"), "5A");
}

}  // namespace
}  // namespace fc::test
