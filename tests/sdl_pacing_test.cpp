// Pacing slots and the frame rate from the environment.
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

TEST(FrameRate, TakesWholeNumbersInRangeAndOtherwiseTheDefault) {
  struct Case {
    const char* value;
    int fps;
    bool accepted;
  };
  const Case cases[] = {
      {nullptr, 30, true}, {"60", 60, true},   {"0", 0, true},       {"1000", 1000, true},
      {"", 30, false},     {"abc", 30, false}, {"-1", 30, false},    {"30x", 30, false},
      {"1001", 30, false}, {" 30", 30, false}, {"29.97", 30, false}, {"99999999999", 30, false},
  };
  for (const Case& c : cases) {
    const FrameRate rate = frame_rate_from(c.value);
    const char* shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(rate.frames_per_s, c.fps) << shown;
    EXPECT_EQ(rate.problem.empty(), c.accepted) << shown << ": " << rate.problem;
  }
}

}  // namespace
}  // namespace platform::sdl
