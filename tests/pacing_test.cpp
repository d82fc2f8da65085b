// Pacing slots, and frames that read their key late in their slot.
#include "platform/picture/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/picture/late_read_pacer.h"

namespace platform {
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

// A paced series of frames on a fake clock: each read happens when the pacer says, the
// frame then costs `cost_ns` to read, draw and get ready, and presents when it says.
struct PacedFrames {
  LateReadPacer pacer{30};
  std::int64_t now = 1'000'000'000;
  std::int64_t read_at = 0;
  std::int64_t present_at = 0;

  void frame(std::int64_t cost_ns) {
    read_at = pacer.read_time(now);
    now = std::max(now, read_at) + cost_ns;
    present_at = pacer.present_time(now);
    now = std::max(now, present_at);
  }
};

constexpr std::int64_t slot_ns = ns_per_s / 30;

TEST(LateReadPacer, ReadsJustBeforeTheSlotAndPresentsOnIt) {
  PacedFrames frames;
  frames.pacer.present_time(frames.now);  // the first picture starts the series
  const std::int64_t first_slot = frames.now;
  for (int k = 1; k <= 60; ++k) frames.frame(1'000'000);
  // Presents stay on the exact slots; the read moved up to the measured cost and spare.
  EXPECT_EQ(frames.present_at, first_slot + 2 * ns_per_s);
  EXPECT_EQ(frames.pacer.margin_ns(), 1'000'000 + LateReadPacer::spare_ns);
  EXPECT_EQ(frames.present_at - frames.read_at, frames.pacer.margin_ns());
}

TEST(LateReadPacer, ADearFrameWidensTheMarginForASecondThenItNarrows) {
  PacedFrames frames;
  for (int k = 0; k < 40; ++k) frames.frame(1'000'000);
  frames.frame(6'000'000);  // one slow frame: late by what it overran, then measured
  EXPECT_EQ(frames.pacer.margin_ns(), 6'000'000 + LateReadPacer::spare_ns);
  for (std::size_t k = 1; k < LateReadPacer::frames_measured; ++k) frames.frame(1'000'000);
  EXPECT_EQ(frames.pacer.margin_ns(), 6'000'000 + LateReadPacer::spare_ns);
  frames.frame(1'000'000);
  EXPECT_EQ(frames.pacer.margin_ns(), 1'000'000 + LateReadPacer::spare_ns);
  // Whatever a frame costs, the read never comes more than half a slot early.
  frames.frame(30'000'000);
  EXPECT_EQ(frames.pacer.margin_ns(), slot_ns / 2);
}

TEST(LateReadPacer, APictureLongAfterItsReadStartsANewSeriesAndIsNotMeasured) {
  PacedFrames frames;
  for (int k = 0; k < 40; ++k) frames.frame(1'000'000);
  const std::int64_t margin = frames.pacer.margin_ns();
  // A read, then a title and a name typed before the next frame's picture.
  frames.pacer.read_time(frames.now);
  frames.now += 5 * ns_per_s;
  EXPECT_EQ(frames.pacer.present_time(frames.now), frames.now);
  EXPECT_EQ(frames.pacer.margin_ns(), margin);
  // The next read keeps the new series' slots.
  EXPECT_EQ(frames.pacer.read_time(frames.now + 1000), frames.now + slot_ns - margin);
}

TEST(LateReadPacer, UnpacedFramesNeverWait) {
  LateReadPacer pacer(0);
  EXPECT_EQ(pacer.read_time(7), 7);
  EXPECT_EQ(pacer.present_time(9), 9);
  EXPECT_EQ(pacer.read_time(10), 10);
}

}  // namespace
}  // namespace platform
