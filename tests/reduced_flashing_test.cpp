// Reduced flashing on pictures of four pixels: what each frame shows, given what the game
// drew, frame after frame.
#include "platform/picture/reduced_flashing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Pixels = std::vector<std::uint8_t>;

std::string shown_text(ReducedFlashing& steady, const Pixels& drawn, Show why = Show::frame) {
  std::string text;
  for (const std::uint8_t pixel : steady.shown(drawn, why)) text += std::to_string(pixel) + ' ';
  return text;
}

TEST(ReducedFlashing, FlightFramesShowLightBlueAsBlueAndKeepEveryOtherColour) {
  ReducedFlashing steady(30);
  EXPECT_EQ(shown_text(steady, {9, 1, 2, 10}), "1 1 2 10 ");
  EXPECT_EQ(shown_text(steady, {1, 9, 0, 15}), "1 1 0 15 ");
}

TEST(ReducedFlashing, ARecolouredTableWaitsAThirdOfASecond) {
  ReducedFlashing steady(30);
  ASSERT_EQ(steady.hold_frames(), 10);
  EXPECT_EQ(shown_text(steady, {4, 0, 4, 0}), "4 0 4 0 ");
  for (int frame = 1; frame < 10; ++frame) {
    const std::uint8_t colour = frame % 2 != 0 ? 14 : 2;
    EXPECT_EQ(shown_text(steady, {colour, 0, colour, 0}), "4 0 4 0 ") << frame;
  }
  EXPECT_EQ(shown_text(steady, {14, 0, 14, 0}), "14 0 14 0 ");
  // A repaint in the background colour never replaces the table, however late.
  for (int frame = 0; frame < 25; ++frame) shown_text(steady, {0, 0, 0, 0});
  EXPECT_EQ(shown_text(steady, {0, 0, 0, 0}), "14 0 14 0 ");
  EXPECT_EQ(shown_text(steady, {7, 0, 7, 0}), "7 0 7 0 ");
}

TEST(ReducedFlashing, ANewShapeOrAnotherScreenShowsAtOnce) {
  ReducedFlashing steady(30);
  shown_text(steady, {4, 0, 4, 0});
  EXPECT_EQ(shown_text(steady, {0, 5, 0, 0}), "0 5 0 0 ");             // another table
  EXPECT_EQ(shown_text(steady, {9, 2, 0, 0}), "1 2 0 0 ");             // a flight frame
  EXPECT_EQ(shown_text(steady, {9, 0, 0, 0}, Show::now), "9 0 0 0 ");  // not a frame: as drawn
  EXPECT_EQ(shown_text(steady, {6, 6, 0, 0}), "6 6 0 0 ");
}

TEST(ReducedFlashing, ATableAfterAnEmptyRepaintWaitsItsTurn) {
  ReducedFlashing steady(60);
  ASSERT_EQ(steady.hold_frames(), 20);
  shown_text(steady, {9, 2, 0, 0});
  EXPECT_EQ(shown_text(steady, {0, 0, 0, 0}), "0 0 0 0 ");
  for (int frame = 1; frame < 20; ++frame) {
    EXPECT_EQ(shown_text(steady, {3, 3, 0, 0}), "0 0 0 0 ") << frame;
  }
  EXPECT_EQ(shown_text(steady, {3, 3, 0, 0}), "3 3 0 0 ");
}

}  // namespace
}  // namespace platform
