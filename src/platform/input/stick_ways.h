// A controller axis as two held directions, as an arrow key is held or not: a way is
// pressed once the stick is pushed past half its travel and let go once it is back in
// the dead zone around the middle (a third of its travel), so a stick resting near the
// edge of the dead zone does not flicker between the two.
#pragma once

namespace platform {

constexpr int axis_travel = 32767;  // the farthest either way
constexpr int axis_pressed_beyond = axis_travel / 2;
constexpr int axis_dead_zone = axis_travel / 3;

struct StickWays {
  bool negative = false;  // left or up
  bool positive = false;  // right or down
  friend constexpr bool operator==(StickWays, StickWays) = default;
};

constexpr bool way_held(bool held, int push) {
  return held ? push > axis_dead_zone : push > axis_pressed_beyond;
}

// The ways held once the axis stands at `value` (-32768 to 32767), from those held before.
constexpr StickWays stick_ways(StickWays before, int value) {
  return {way_held(before.negative, -value), way_held(before.positive, value)};
}

}  // namespace platform
