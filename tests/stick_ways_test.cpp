// A stick's axis as two held ways: pressed past half its travel, let go inside the dead
// zone, and steady in between.
#include "platform/input/stick_ways.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(StickWays, PressedPastHalfwayAndLetGoInTheDeadZone) {
  struct Case {
    const char* name;
    StickWays before;
    int value;
    StickWays after;
  };
  constexpr StickWays none{}, left{true, false}, right{false, true};
  const Case cases[] = {
      {"centre", none, 0, none},
      {"in the dead zone", none, -10000, none},
      {"between the dead zone and halfway: not yet", none, -16000, none},
      {"past halfway", none, -16500, left},
      {"all the way", none, -32768, left},
      {"all the way the other way", none, 32767, right},
      {"held, back between: still held", left, -12000, left},
      {"held, back in the dead zone", left, -10000, none},
      {"held, swung across", left, 20000, right},
      {"held right, back between", right, 11000, right},
  };
  for (const Case& c : cases) EXPECT_EQ(stick_ways(c.before, c.value), c.after) << c.name;
}

}  // namespace
}  // namespace platform
