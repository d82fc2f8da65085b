// Where the 4:3 picture sits in the window, and the whole-multiple step of the scaling.
#include "platform/picture/letterbox.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Letterbox, CentresTheLargestFourByThreeRectangle) {
  struct Case {
    int out_w, out_h;
    Rect expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},        // the opening size: no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1200, {0, 300, 800, 600}},     // tall: bars above and below
      {321, 240, {0, 0, 320, 240}},        // odd pixel left over
      {0, 0, {0, 0, 1, 1}},                // a minimised window draws nothing sensible, safely
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterbox(c.out_w, c.out_h), c.expected) << c.out_w << " x " << c.out_h;
  }
}

TEST(Letterbox, WholeMultipleIsTheLargestThatFits) {
  EXPECT_EQ(whole_multiple(960, 320), 3);
  EXPECT_EQ(whole_multiple(720, 200), 3);  // then filtered up by 1.2
  EXPECT_EQ(whole_multiple(1080, 200), 5);
  EXPECT_EQ(whole_multiple(100, 320), 1);  // never below one copy
}

}  // namespace
}  // namespace platform
