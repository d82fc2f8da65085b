// The precision the game's arithmetic needs, as every program finds it at its start (a
// Windows build linked with MinGW's CRT_fp8 would find 53 bits here).
#include "platform/native/process_start.h"

#include <gtest/gtest.h>

TEST(ProcessStart, TheX87UnitComputesWithASixtyFourBitSignificand) {
  EXPECT_EQ(platform::native::x87_precision_bits(), 64);
}
