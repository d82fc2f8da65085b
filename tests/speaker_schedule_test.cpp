// The speaker's timing on the clock and the square wave drawn from it.
#include "platform/sound/speaker_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/sound/square_wave.h"

namespace platform {
namespace {

constexpr Note wall_tone = {5965, 3};  // 200 Hz for 3 timer periods
constexpr std::int64_t wall_tone_ticks = 3 * 2048;

TEST(SpeakerSchedule, NotesFollowEachOtherAndTheStatusCountsDown) {
  SpeakerSchedule schedule;
  const ScheduledNote first = schedule.play(wall_tone, 1000);
  const ScheduledNote second = schedule.play(wall_tone, 1100);
  EXPECT_EQ(first.start_tick, 1000);
  EXPECT_EQ(second.start_tick, first.end_tick);  // joined, no gap
  EXPECT_EQ(second.end_tick, 1000 + 2 * wall_tone_ticks);

  const SpeakerStatus playing_first = schedule.status(1100);
  EXPECT_EQ(playing_first.waiting, 1);
  EXPECT_DOUBLE_EQ(playing_first.periods_left, (wall_tone_ticks - 100) / 2048.0);
  const SpeakerStatus playing_second = schedule.status(first.end_tick);
  EXPECT_EQ(playing_second.waiting, 0);
  EXPECT_DOUBLE_EQ(playing_second.periods_left, 3.0);
  EXPECT_EQ(schedule.status(second.end_tick).periods_left, 0.0);

  // After silence a note starts when it is played, not where the last one ended.
  EXPECT_EQ(schedule.play(wall_tone, 50'000).start_tick, 50'000);
  schedule.stop();
  EXPECT_EQ(schedule.status(50'001).waiting, 0);
  EXPECT_EQ(schedule.status(50'001).periods_left, 0.0);
}

TEST(SpeakerSchedule, ANoteQueuedLateAfterSeeingTheLastOnePlayingStillJoinsIt) {
  SpeakerSchedule schedule;
  const ScheduledNote first = schedule.play(wall_tone, 0);
  schedule.status(first.end_tick - 100);  // the wait sees its last period
  schedule.status(first.end_tick + 10);   // and looks again too late
  const ScheduledNote second = schedule.play(wall_tone, first.end_tick + late_join_ticks);
  EXPECT_EQ(second.start_tick, first.end_tick);
  // No status saw the last note playing: the next note starts when it is played.
  schedule.status(second.end_tick + 1);
  EXPECT_EQ(schedule.play(wall_tone, second.end_tick + 2).start_tick, second.end_tick + 2);
  // Seen playing, but queued too long after: no note is placed in the past.
  const std::int64_t third_end = second.end_tick + 2 + wall_tone_ticks;
  schedule.status(third_end - 1);
  EXPECT_EQ(schedule.play(wall_tone, third_end + late_join_ticks + 1).start_tick,
            third_end + late_join_ticks + 1);
}

// A frame's second note, played after the game saw the first one playing and then held
// up past its end on the clock, as a loaded machine can: within the lead (and the late
// join after it) the two still sound as one wave. A note played into a silence that the
// game saw starts afresh.
TEST(SpeakerSchedule, ANoteHeldUpLessThanTheLeadJoinsTheSoundBeforeIt) {
  constexpr std::int64_t lead = 10'000;
  struct Case {
    const char* what;
    bool looked;                   // a status while the first one played
    std::int64_t after_first_end;  // when the second is played, from the first one's end
    bool joins;
  };
  const Case cases[] = {
      {"while the first plays", false, -wall_tone_ticks / 2, true},
      {"as the first ends", true, 0, true},
      {"held up less than the lead", true, lead - 1, true},
      {"held up the lead and the late join", true, lead + late_join_ticks, true},
      {"held up longer", true, lead + late_join_ticks + 1, false},
      {"a frame later", true, 20 * wall_tone_ticks, false},
      {"after a silence the game saw", false, 0, false},
  };
  for (const Case& c : cases) {
    SpeakerSchedule schedule(lead);
    const ScheduledNote first = schedule.play(wall_tone, 5000);
    EXPECT_EQ(first.start_tick, 5000 + lead) << c.what;
    if (c.looked) schedule.status(5000 + wall_tone_ticks / 3);
    const std::int64_t played = 5000 + wall_tone_ticks + c.after_first_end;
    const ScheduledNote second = schedule.play(wall_tone, played);
    EXPECT_EQ(second.start_tick, c.joins ? first.end_tick : played + lead) << c.what;
    EXPECT_EQ(second.phase_tick, c.joins ? first.phase_tick : second.start_tick) << c.what;
    EXPECT_EQ(second.end_tick, second.start_tick + wall_tone_ticks) << c.what;
  }
}

// The game waits on its own queue, which the lead does not move: play_tone's wait comes
// out as without it. A stop silences the sound too, so the next note does not join it.
TEST(SpeakerSchedule, TheStatusFollowsTheGamesQueueNotTheLead) {
  constexpr std::int64_t lead = 10'000;
  SpeakerSchedule schedule(lead);
  schedule.play(wall_tone, 0);
  EXPECT_EQ(schedule.status(0).waiting, 0);
  EXPECT_DOUBLE_EQ(schedule.status(0).periods_left, 3.0);
  EXPECT_EQ(schedule.status(wall_tone_ticks).periods_left, 0.0);  // still heard: the lead

  // Held up past the first note's end: joined in the sound, a fresh note in the queue.
  const ScheduledNote second = schedule.play(wall_tone, wall_tone_ticks + 100);
  EXPECT_EQ(second.start_tick, lead + wall_tone_ticks);
  EXPECT_EQ(schedule.status(wall_tone_ticks + 100).waiting, 0);
  EXPECT_DOUBLE_EQ(schedule.status(wall_tone_ticks + 100).periods_left, 3.0);

  schedule.stop();
  EXPECT_EQ(schedule.play(wall_tone, wall_tone_ticks + 200).start_tick,
            wall_tone_ticks + 200 + lead);
}

TEST(SpeakerSchedule, ClockConversionsAreExactAndDoNotOverflow) {
  EXPECT_EQ(pit_ticks_from_ns(ns_per_s), 1'193'182);
  EXPECT_EQ(pit_ticks_per_period, 2048);
  constexpr std::int64_t ten_hours_ns = 36'000 * ns_per_s;
  EXPECT_EQ(pit_ticks_from_ns(ten_hours_ns), 36'000 * 1'193'182LL);
  EXPECT_EQ(sample_from_ns(ten_hours_ns + ns_per_s / 2), 36'000 * 48'000LL + 24'000);
}

std::vector<std::int16_t> render(SpeakerRing& ring, std::int64_t first_sample, int count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  render_square_wave(ring, samples.data(), count, first_sample);
  return samples;
}

int sounding(const std::vector<std::int16_t>& samples) {
  int count = 0;
  for (const std::int16_t s : samples) count += s != 0;
  return count;
}

TEST(SquareWave, ANoteCoversTheSamplesOfItsExactTime) {
  // 6144 ticks from tick 0 are 247.16 samples: samples 0 to 247 lie inside.
  SpeakerRing ring;
  SpeakerSchedule schedule;
  ring.push({schedule.play(wall_tone, 0), false});
  const auto samples = render(ring, 0, samples_per_buffer);
  EXPECT_EQ(sounding(samples), 248);
  EXPECT_NE(samples[247], 0);
  EXPECT_EQ(samples[248], 0);
  EXPECT_EQ(ring.size(), 0u);  // the finished note was taken off the ring
}

TEST(SquareWave, JoinedNotesLeaveNoGapAndTheWaveHasNoOffset) {
  SpeakerRing ring;
  SpeakerSchedule schedule;
  // One second of notes, pushed as the game would, starting in the middle of a buffer.
  constexpr Note long_tone = {5965, 291};
  const std::int64_t start = pit_ticks_from_ns(ns_per_s / 3);
  ring.push({schedule.play(long_tone, start), false});
  ring.push({schedule.play(long_tone, start + 10), false});
  const ScheduledNote last = schedule.play(wall_tone, start + 20);
  ring.push({last, false});

  std::vector<std::int16_t> all;
  for (std::int64_t first = 0; first < 2 * sample_rate_hz; first += samples_per_buffer) {
    const auto part = render(ring, first, samples_per_buffer);
    all.insert(all.end(), part.begin(), part.end());
  }
  const std::int64_t first_sound = sample_rate_hz / 3;
  // The notes end at the exact sample time of the last end tick.
  const std::int64_t after_last =
      (last.end_tick * sample_rate_hz + pit_ticks_per_s - 1) / pit_ticks_per_s;
  EXPECT_EQ(sounding(all), after_last - first_sound);
  EXPECT_EQ(all[static_cast<std::size_t>(first_sound - 1)], 0);
  EXPECT_NE(all[static_cast<std::size_t>(first_sound)], 0);

  long long sum = 0;
  int sign_changes = 0;
  for (std::size_t i = static_cast<std::size_t>(first_sound); i + 1 < all.size() && all[i + 1] != 0;
       ++i) {
    sum += all[i];
    sign_changes += (all[i] > 0) != (all[i + 1] > 0);
  }
  // About 2 x 200.03 changes a second; the mean stays within one sample of zero.
  EXPECT_NEAR(sign_changes, 2 * 200.03 * static_cast<double>(after_last - first_sound) / 48'000.0,
              2);
  EXPECT_LT(std::abs(static_cast<double>(sum) / static_cast<double>(after_last - first_sound)),
            speaker_amplitude / 200.0);
}

// The lengths of the runs of equal samples, up to the first silent one.
std::vector<int> half_periods(const std::vector<std::int16_t>& samples) {
  std::vector<int> lengths;
  for (std::size_t i = 0; i < samples.size() && samples[i] != 0; ++i) {
    if (i == 0 || samples[i] != samples[i - 1]) lengths.push_back(0);
    ++lengths.back();
  }
  return lengths;
}

TEST(SquareWave, AJoinedNoteOfTheSamePitchCarriesTheWaveOn) {
  // A frame's two wall tones: one 200 Hz wave for 6 periods (494.33 samples), half
  // periods of 119.98 samples, and the last one cut short where the second note ends.
  // A note of another pitch starts its own wave (its first half joins the stub before).
  SpeakerRing ring;
  SpeakerSchedule schedule;
  ring.push({schedule.play(wall_tone, 0), false});
  ring.push({schedule.play(wall_tone, 100), false});
  EXPECT_EQ(half_periods(render(ring, 0, samples_per_buffer)),
            (std::vector<int>{120, 120, 120, 120, 15}));

  const std::int64_t later = 10 * pit_ticks_per_s;
  ring.push({schedule.play(wall_tone, later), false});
  ring.push({schedule.play({2983, 3}, later), false});  // 400 Hz
  EXPECT_EQ(half_periods(render(ring, 10 * sample_rate_hz, samples_per_buffer)),
            (std::vector<int>{120, 120, 68, 60, 60, 60, 7}));
}

TEST(SquareWave, StopSilencesAtOnceAndKeepsWhatCameAfter) {
  SpeakerRing ring;
  SpeakerSchedule schedule;
  ring.push({schedule.play({5965, 1000}, 0), false});
  ring.push({schedule.play({5965, 1000}, 0), false});
  schedule.stop();
  ring.push({{}, true});
  EXPECT_EQ(sounding(render(ring, 0, samples_per_buffer)), 0);
  EXPECT_EQ(ring.size(), 0u);

  ring.push({{}, true});
  ring.push({schedule.play(wall_tone, pit_ticks_from_ns(ns_per_s)), false});
  EXPECT_EQ(sounding(render(ring, sample_rate_hz, samples_per_buffer)), 248);
}

TEST(SquareWave, AFullRingRefusesInsteadOfOverwriting) {
  SpeakerRing ring;
  int pushed = 0;
  while (ring.push({{pushed, pushed + 1, 100}, false})) ++pushed;
  EXPECT_EQ(pushed, 64);
  EXPECT_EQ(ring.at(0).note.start_tick, 0);
  ring.pop(1);
  EXPECT_TRUE(ring.push({{99, 100, 100}, false}));
  EXPECT_EQ(ring.at(62).note.start_tick, 63);
  EXPECT_EQ(ring.at(63).note.start_tick, 99);
}

TEST(SampleTimeline, KeepsNotesWholeAndCorrectsItsDistanceOnlyInSilence) {
  constexpr int n = samples_per_buffer;
  constexpr std::int64_t lag = SampleTimeline::lag_samples;
  struct Step {
    const char* what;
    std::int64_t now;
    bool sounding;
    std::optional<std::int64_t> first;  // none: a buffer of silence
  };
  // Starts lag behind the clock at 10,000, then follows the callbacks.
  const Step steps[] = {
      {"start", 10'000, false, 10'000 - lag},
      {"a little late: contiguous", 10'000 + n + 100, false, 10'000 - lag + n},
      {"a little early: contiguous", 10'000 + 2 * n + 50, false, 10'000 - lag + 2 * n},
      {"early while silent: extra silence", 10'000 + 2 * n + 60, false, std::nullopt},
      {"then on from the same place", 10'000 + 3 * n, false, 10'000 - lag + 3 * n},
      {"early while a note plays: contiguous", 10'000 + 3 * n + 100, true, 10'000 - lag + 4 * n},
      {"would reach past the clock: silence", 12'000, true, std::nullopt},
      {"late while a note plays: contiguous", 10'000 + 9 * n, true, 10'000 - lag + 5 * n},
      {"late while silent: skips to the lag", 10'000 + 9 * n + 1, false, 10'000 + 9 * n + 1 - lag},
      {"stalled far behind: skips even in a note", 10'000 + 30 * n, true, 10'000 + 30 * n - lag},
  };
  SampleTimeline timeline;
  for (const Step& step : steps) {
    EXPECT_EQ(timeline.first_sample(step.now, n, step.sounding), step.first) << step.what;
  }
}

}  // namespace
}  // namespace platform
