// Pacing slots.
#include <gtest/gtest.h>

#include "platform/sdl/pacing.h"

namespace platform::sdl {
namespace {

TEST(SlotPacer, SlotsLieOnExactMultiplesOfThePeriod) {
  SlotPacer pacer(30);
  EXPECT_EQ(pacer.next_slot(5'000), 5'000);  // the first picture at once
  std::int64_t slot = 0;
  for (int k = 1; k <= 30; ++k) slot = pacer.next_slot(5'000 + (k - 1) * 33'000'000);
  EXPECT_EQ(slot, 5'000 + ns_per_s);  // 30 slots are one second exactly: no drift
  EXPECT_EQ(pacer.next_slot(5'000 + ns_per_s), 5'000 + ns_per_s + 33'333'333);
}

TEST(SlotPacer, ALatePictureKeepsTheSeriesAndAVeryLateOneStartsANewOne) {
  // Slots of 1/60 s: 16,666,666, 33,333,333, 50,000,000, 66,666,666 ns.
  SlotPacer pacer(60);
  pacer.next_slot(0);
  // Less than a period late: the slot already passed (shown at once), the series goes on.
  EXPECT_EQ(pacer.next_slot(25'000'000), 16'666'666);
  EXPECT_EQ(pacer.next_slot(25'000'001), 33'333'333);
  EXPECT_EQ(pacer.next_slot(50'000'000 + 16'666'666), 50'000'000);
  // More than a period late: no burst of catch-up pictures, a new series from now.
  const std::int64_t very_late = 66'666'666 + 16'666'667;
  EXPECT_EQ(pacer.next_slot(very_late), very_late);
  EXPECT_EQ(pacer.next_slot(very_late + 1), very_late + 16'666'666);
}

TEST(SlotPacer, RateZeroNeverWaits) {
  SlotPacer pacer(0);
  EXPECT_EQ(pacer.next_slot(7), 7);
  EXPECT_EQ(pacer.next_slot(8), 8);
}

}  // namespace
}  // namespace platform::sdl
