/*
 * Checks how a device number becomes the index byte of a request, and how the spinner steps
 * through those numbers. Numbers form two ranges, 0 to 31 and 100 to 131, which land on indexes 0
 * to 63 without a gap. The first tests call the plain functions with tables of values; the last
 * clicks the real spinner in the window and so also covers reading the edit and reporting text
 * that is no number.
 */
#include <gtest/gtest.h>

#include "devices/device_address.h"
#include "devices/device_fixture.h"

namespace fc {
namespace {

TEST(DeviceIndex, MapsBothRangesAndSendsOutOfRangeNumbersAsComputed) {
  struct Case {
    long long number;
    uint8_t index;
    const char* payload;
  };
  // From 100 up, 68 is subtracted; below that the number is kept. The low byte is then sent
  // unchecked: 131 gives 63 (0x3F), 99 stays 0x63, 324 gives 256 and so 0x00, and -200 gives 0x38.
  const Case cases[] = {
      {0, 0x00, "00"},   {31, 0x1F, "1F"},  {100, 0x20, "20"},   {131, 0x3F, "3F"},
      {105, 0x25, "25"}, {50, 0x32, "32"},  {132, 0x40, "40"},   {-1, 0xFF, "FF"},
      {99, 0x63, "63"},  {323, 0xFF, "FF"}, {324, 0x00, "00"},   {-200, 0x38, "38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deviceIndexOf(c.number), c.index) << c.number;
    EXPECT_EQ(devicePayloadOf(c.number), c.payload) << c.number;
  }
}

TEST(DeviceSpinner, WalksTheTwoRangesAndWraps) {
  struct Case {
    long long from;
    long long up;
    long long down;
  };
  // Up jumps from 31 to 100 and goes to 0 from 131 or more; down jumps from 100 to 31 and from 0
  // to 131. Other numbers, even outside both ranges, move by one: 99 to 100, -5 to -6.
  const Case cases[] = {
      {0, 1, 131},    {1, 2, 0},      {30, 31, 29},   {31, 100, 30},  {100, 101, 31},
      {130, 131, 129}, {131, 0, 130}, {32, 33, 31},   {200, 0, 199},  {99, 100, 98},
      {-5, -4, -6},   {132, 0, 131},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spinDeviceUp(c.from), c.up) << c.from;
    EXPECT_EQ(spinDeviceDown(c.from), c.down) << c.from;
  }
}

TEST(DeviceSpinner, NeverOverflowsAtTheEndsOfTheEditsNumbers) {
  EXPECT_EQ(spinDeviceUp(2147483647LL), 0);
  // The result lies one below the 32-bit range, so the functions must work in a wider type.
  EXPECT_EQ(spinDeviceDown(-2147483648LL), -2147483649LL);
}

using DeviceSpinnerWindow = test::FormFixture;

TEST_F(DeviceSpinnerWindow, HalvesStepTheEditAndANonNumberIsReported) {
  auto* spin = ctl<QWidget>("snAdrAD");
  auto* up = spin->findChild<QAbstractButton*>("up");
  auto* down = spin->findChild<QAbstractButton*>("down");
  ASSERT_TRUE(up && down);
  EXPECT_EQ(edit("edAdrAd")->text(), "0");
  down->click();
  EXPECT_EQ(edit("edAdrAd")->text(), "131");
  up->click();
  EXPECT_EQ(edit("edAdrAd")->text(), "0");
  edit("edAdrAd")->setText("31");
  up->click();
  EXPECT_EQ(edit("edAdrAd")->text(), "100");

  edit("edAdrAd")->setText("x1");
  // The text is left as typed and one message is raised, so a refused step loses nothing.
  up->click();
  EXPECT_EQ(edit("edAdrAd")->text(), "x1");
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0], QString::fromUtf8("Неверное число: x1"));
}

}  // namespace
}  // namespace fc
