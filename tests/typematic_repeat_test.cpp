// The keyboard's own repeat, on a fake clock.
#include "platform/input/typematic_repeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// What a step does to the repeat object; look is the only one that checks a result.
enum class Op { press, release, release_all, look };

// At `at_ms`: a press of `key` typing `stroke`, a release of `key`, a release of every
// key, or a look that must find `stroke` due ("" : nothing due).
struct Step {
  // Counted from the start of the case. Steps run in table order, so times must not go backwards;
  // two steps may share one.
  int at_ms;
  Op op;
  // Unused by look and release_all, where the table has 0.
  int key;
  // For a press, "" means a key that types nothing, such as Shift. Being a C string it cannot
  // carry a zero byte, so the table spells one as a backslash and a 0.
  const char* stroke;
};

// A keyboard setting and a timeline to play against it. At 30 strokes a second the gap is 33.3 ms,
// so after a 250 ms delay strokes fall due at 250, 283.3 and 316.7 ms. That is why looks at 283
// and 316 find nothing while those at 284 and 317 find a stroke.
struct RepeatCase {
  const char* name;
  int delay_ms;
  int per_s;
  std::vector<Step> steps;
};

// These key numbers follow the USB keyboard usage table, in which A is 4 and left Shift is 225.
constexpr int a = 4;
constexpr int b = 5;
constexpr int shift = 225;

// clang-format off
const RepeatCase repeat_cases[] = {
    {"held_key_waits_the_delay_then_repeats_at_the_rate", 250, 30, {
        {0, Op::press, a, "a"}, {100, Op::look, 0, ""}, {249, Op::look, 0, ""},
        {250, Op::look, 0, "a"}, {283, Op::look, 0, ""}, {284, Op::look, 0, "a"},
        {316, Op::look, 0, ""}, {317, Op::look, 0, "a"}}},
    {"slowest_setting", 1000, 2, {
        {0, Op::press, a, "a"}, {999, Op::look, 0, ""}, {1000, Op::look, 0, "a"},
        {1499, Op::look, 0, ""}, {1500, Op::look, 0, "a"}}},
    {"release_stops_at_once", 250, 30, {
        {0, Op::press, a, "a"}, {250, Op::look, 0, "a"}, {270, Op::release, a, ""},
        {290, Op::look, 0, ""}, {2000, Op::look, 0, ""}}},
    {"a_slow_reader_gets_one_stroke_a_look_not_a_pile", 250, 30, {
        {0, Op::press, a, "a"}, {350, Op::look, 0, "a"}, {350, Op::look, 0, ""},
        {450, Op::look, 0, "a"}, {550, Op::look, 0, "a"}, {551, Op::look, 0, ""}}},
    {"the_key_pressed_last_takes_the_repeat_over", 250, 30, {
        {0, Op::press, a, "a"}, {100, Op::press, b, "b"}, {260, Op::look, 0, ""},
        {350, Op::look, 0, "b"}, {360, Op::release, a, ""}, {384, Op::look, 0, "b"},
        {390, Op::release, b, ""}, {500, Op::look, 0, ""}}},
    {"a_key_that_types_nothing_stops_the_repeat_for_good", 250, 30, {
        {0, Op::press, a, "a"}, {250, Op::look, 0, "a"}, {260, Op::press, shift, ""},
        {600, Op::look, 0, ""}, {700, Op::release, shift, ""}, {1000, Op::look, 0, ""}}},
    {"focus_lost_releases_every_key", 250, 30, {
        {0, Op::press, a, "\\0H"}, {250, Op::look, 0, "\\0H"}, {260, Op::release_all, 0, ""},
        {400, Op::look, 0, ""}}},
};
// clang-format on

class Repeat : public ::testing::TestWithParam<RepeatCase> {};

// Plays the steps on a single object, so each look depends on all the presses, releases and
// earlier looks before it.
TEST_P(Repeat, StrokesDueAtEachLook) {
  const RepeatCase& c = GetParam();
  TypematicRepeat repeat(c.delay_ms, c.per_s);
  for (const Step& step : c.steps) {
    // Widened before multiplying, since a 32-bit int of nanoseconds overflows after about 2,147
    // ms.
    const std::int64_t now = std::int64_t{step.at_ms} * 1'000'000;
    switch (step.op) {
      case Op::press:
        repeat.press(step.key, step.stroke, now);
        break;
      case Op::release:
        repeat.release(step.key);
        break;
      case Op::release_all:
        repeat.release_all();
        break;
      case Op::look:
        // An empty optional becomes "", the table's mark for nothing due. Looking also uses the
        // stroke up: in the slow reader case a second look at 350 ms finds nothing, though several
        // periods have passed since 250 ms.
        EXPECT_EQ(repeat.due(now).value_or(""), step.stroke) << "at " << step.at_ms << " ms";
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Repeat, ::testing::ValuesIn(repeat_cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TypematicRepeat, AWaitingReaderSleepsUntilTheNextStrokeIsDue) {
  TypematicRepeat repeat(250, 10);
  // With no key held there is no time to wake for.
  EXPECT_EQ(repeat.next_due_ns(), std::nullopt);
  repeat.press(a, "a", 1'000);
  // Pressed at 1,000 ns plus a delay of 250 ms. Asking for the time does not use the stroke up.
  EXPECT_EQ(repeat.next_due_ns(), 250'001'000);
  // Called only for its effect: taking the stroke moves the next one on by a period, 100 ms at 10
  // a second.
  repeat.due(250'001'000);
  EXPECT_EQ(repeat.next_due_ns(), 350'001'000);
  repeat.release(a);
  EXPECT_EQ(repeat.next_due_ns(), std::nullopt);
}

// The result is the smaller of the keyboard's rate and the frame rate, except that a frame rate of
// 0 sets no limit.
TEST(TypematicRepeat, RateNeverOutrunsTheFrames) {
  EXPECT_EQ(repeat_per_s(30, 30), 30);
  EXPECT_EQ(repeat_per_s(30, 20), 20);   // the default rate at 20 frames a second
  EXPECT_EQ(repeat_per_s(30, 120), 30);  // and never more than the keyboard's 30
  EXPECT_EQ(repeat_per_s(10, 30), 10);
  EXPECT_EQ(repeat_per_s(30, 0), 30);  // unpaced
}

}  // namespace
}  // namespace platform
