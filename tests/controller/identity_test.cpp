// Identity block decoding, the write checks and the search loop's rules.
#include <gtest/gtest.h>

#include "controller/identity.h"

namespace fc {
namespace {

// The payload is the count, then the start address low byte first: 05 bytes from 0x00FB, so the
// block runs from 0xFB to 0xFF.
TEST(Identity, ReadAsksForFiveBytesFromFB) { EXPECT_EQ(identityRead(), (Request{4, "05FB00"})); }

TEST(Identity, DecodesTheFiveBytesIntoTheFourCells) {
  const uint8_t r[5] = {0x12, 0x34, 0x03, 0x21, 0x08};
  // The block is not in cell order: bytes 0 and 1 form the program id, then come address, version
  // and chip count.
  const IdentityCells c = decodeIdentity(r);
  EXPECT_EQ(c.address, "03");
  EXPECT_EQ(c.version, "21");
  EXPECT_EQ(c.chips, "08");
  EXPECT_EQ(c.programId, "1234");
  // Each chip adds 0x20000 to the top, so 8 chips give 0x100000 and 0x80 chips give 0x1000000.
  EXPECT_EQ(eventMemoryTopFor(8), 0x100000);
  EXPECT_EQ(eventMemoryTopFor(0), 0);
  EXPECT_EQ(eventMemoryTopFor(0x80), 0x1000000);
}

struct WriteCheckCase {
  const char* address;
  const char* chips;
  const char* error;  // nullptr: accepted
};

class IdentityWriteCheck : public ::testing::TestWithParam<WriteCheckCase> {};

TEST_P(IdentityWriteCheck, RefusesWithItsText) {
  const auto& c = GetParam();
  const auto write = identityWrite(c.address, c.chips);
  if (c.error) {
    // The assertion ends the case here, so refusal() is not asked of an accepted write.
    ASSERT_FALSE(write);
    EXPECT_EQ(write.refusal(), c.error);
  } else {
    EXPECT_TRUE(write) << write.refusal();
  }
}

// In the expected texts "A" marks the address and "s" the chip count. "0Ч" takes three bytes in
// UTF-8 yet counts as too short, because it holds one hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityWriteCheck,
    ::testing::Values(WriteCheckCase{"05", "08", nullptr}, WriteCheckCase{"", "08", "Ош: A <2 симв"},
                      WriteCheckCase{"5", "08", "Ош: A <2 симв"},
                      WriteCheckCase{"005", "08", "Ош: A >2 симв"},
                      WriteCheckCase{"05", "", "Ош: s <2 симв"},
                      WriteCheckCase{"05", "108", "Ош: s >2 симв"},
                      WriteCheckCase{"05", "00", "Ош: s=0"},
                      // The address is checked before the chip count.
                      WriteCheckCase{"", "00", "Ош: A <2 симв"},
                      // A pasted cell may hold anything: only hex digits count.
                      WriteCheckCase{"0Ч", "08", "Ош: A <2 симв"},
                      WriteCheckCase{" 5", "08", "Ош: A <2 симв"},
                      WriteCheckCase{"G5", "08", "Ош: A <2 симв"},
                      WriteCheckCase{"05", "0Ч", "Ош: s <2 симв"},
                      WriteCheckCase{"05", "8 ", "Ош: s <2 симв"},
                      WriteCheckCase{"0a", "0f", nullptr},
                      WriteCheckCase{"05", "FF", nullptr}));

TEST(Identity, WritePayloadsPutCountAtFFAndAddressAtFD) {
  const auto write = identityWrite("05", "08");
  ASSERT_TRUE(write);
  // The offsets match the read: the block starts at 0xFB, so its byte 4 is 0xFF and its byte 2 is
  // 0xFD.
  EXPECT_EQ(write->chips, (Request{5, "FF0008"}));
  EXPECT_EQ(write->address, (Request{5, "FD0005"}));
}

TEST(Identity, SearchStartsAtTheShownAddressOrAtZeroAfterFF) {
  EXPECT_EQ(searchStart(0x03), 0x03);
  EXPECT_EQ(searchStart(0x00), 0x00);
  // 0xFE is the last start kept as it is; only 0xFF wraps to zero.
  EXPECT_EQ(searchStart(0xFE), 0xFE);
  EXPECT_EQ(searchStart(0xFF), 0x00);
}

}  // namespace
}  // namespace fc
