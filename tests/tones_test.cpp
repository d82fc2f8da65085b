#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "devices/devices.h"
#include "platform/headless/headless_platform.h"

namespace {

using platform::parse_tape;
using platform::headless::HeadlessPlatform;
constexpr double period_s = platform::timer_period_s;

struct LengthCase {
  const char* name;
  int frequency;
  devices::Real duration;
  std::optional<platform::Note> note;  // none: nothing is played
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

const LengthCase length_cases[] = {
    {"wall_tone", 200, 0.1L, platform::Note{5965, 3}},  // d = 2.2 -> 2
    {"wall_tone_as_single", 200, 0.1f, platform::Note{5965, 3}},
    {"half_tick", 200, 0.5L, platform::Note{5965, 16}},                  // d = 11
    {"tie_rounds_up_to_even", 200, 0.25L, platform::Note{5965, 9}},      // 5.5 -> 6
    {"tie_rounds_down_to_even", 200, 0.75L, platform::Note{5965, 24}},   // 16.5 -> 16
    {"longest_is_capped", 1000, 3000.0L, platform::Note{1193, 98'302}},  // 66,000 -> 65,535
    {"lowest_frequency", 37, 1.0L, platform::Note{32'248, 33}},
    {"highest_frequency", 32'767, 1.0L, platform::Note{36, 33}},
    {"too_short_to_sound", 200, 0.02L, std::nullopt},  // d = 0.44 -> 0
};

class ToneLength : public testing::TestWithParam<LengthCase> {};

TEST_P(ToneLength, QueuesTheNoteWithoutWaitingOnAnIdleSpeaker) {
  HeadlessPlatform platform;
  devices::Devices d(platform);
  d.tones.play_tone(GetParam().frequency, GetParam().duration);
  const auto notes = platform.take_notes();
  if (GetParam().note) {
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].divisor, GetParam().note->divisor);
    EXPECT_EQ(notes[0].periods, GetParam().note->periods);
  } else {
    EXPECT_TRUE(notes.empty());
  }
  EXPECT_EQ(platform.now_s(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Table, ToneLength, testing::ValuesIn(length_cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Tones, OutOfRangeFails) {
  const std::pair<int, devices::Real> bad[] = {{36, 1},
                                               {32'768, 1},
                                               {200, -1},
                                               {200, 65'536},
                                               {200, std::numeric_limits<double>::quiet_NaN()}};
  for (auto [frequency, duration] : bad) {
    HeadlessPlatform platform;
    devices::Devices d(platform);
    try {
      d.tones.play_tone(frequency, duration);
      ADD_FAILURE() << frequency << ", " << static_cast<double>(duration) << " was accepted";
    } catch (const devices::Failure& failure) {
      EXPECT_EQ(failure.error, devices::Error::illegal_function_call);
    }
    EXPECT_TRUE(platform.take_notes().empty());
  }
}

// Each call returns once at most one note waits and the playing one has at most one
// period left: the second wall tone waits two periods, the third none (one note now
// waits), the fourth until the first has ended and the second is down to one period.
TEST(Tones, BackToBackTonesWaitForRoomInTheQueue) {
  HeadlessPlatform platform;
  devices::Devices d(platform);
  const double queued_at_periods[] = {0, 2, 2, 5};
  for (double expected : queued_at_periods) {
    d.tones.play_tone(200, 0.1L);
    EXPECT_NEAR(platform.now_s(), expected * period_s, 1e-12);
  }
  EXPECT_EQ(platform.take_notes().size(), 4u);
}

TEST(Tones, ZeroDurationSilencesAndEmptiesTheQueue) {
  HeadlessPlatform platform;
  devices::Devices d(platform);
  d.tones.play_tone(200, 10);
  d.tones.play_tone(200, 10);
  d.tones.play_tone(200, 0);
  const platform::SpeakerStatus status = platform.speaker_status();
  EXPECT_EQ(status.waiting, 0);
  EXPECT_EQ(status.periods_left, 0);
  d.tones.play_tone(200, 0.1L);  // and the next tone goes out at once
  EXPECT_NEAR(platform.now_s(), (330 - 1) * period_s, 1e-12);
}

TEST(Tones, BreakEndsTheWait) {
  HeadlessPlatform platform(parse_tape("0 ctrl-break\n"));
  devices::Devices d(platform);
  d.keyboard.read_key();      // the break arrives; nobody has checked it yet
  d.tones.play_tone(200, 1);  // on an idle speaker: no wait, no check
  EXPECT_THROW(d.tones.play_tone(200, 1), devices::BreakRequest);
}

TEST(Tones, BellGoesThroughTheSameQueue) {
  HeadlessPlatform platform;
  devices::Devices d(platform);
  d.tones.play_tone(200, 1);  // 33 periods
  d.tones.bell();
  const auto notes = platform.take_notes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].divisor, devices::bell_note.divisor);
  EXPECT_NEAR(platform.now_s(), 32 * period_s, 1e-12);
}

}  // namespace
