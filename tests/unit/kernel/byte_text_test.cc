/*
 * Checks that ByteToHexString writes two upper-case digits per byte, and gives an empty string for
 * zero length or null.
 */
#include "kernel/byte_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteToHexString, UpperCaseHighNibbleFirst) {
  const unsigned char bytes[] = {0x00, 0x0A, 0x1B, 0xFF, 0x90};
  EXPECT_EQ(ByteToHexString(bytes, 5), "000A1BFF90");
  EXPECT_EQ(ByteToHexString(bytes, 0), "");
  EXPECT_EQ(ByteToHexString(nullptr, 20), "");
}

}  // namespace
