// The speaker's notes on the clock, as the game sees them: each note starts when
// the one before it ends (or at once when the speaker is silent) and lasts a whole
// number of timer periods, all counted in exact ticks of the timer's input clock.
// A note that joins one of the same pitch carries its wave on without a phase jump,
// as the timer's square wave does when it is given the same divisor again.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/platform.h"
#include "platform/sdl/clock.h"

namespace platform::sdl {

// Whole ticks elapsed after ns nanoseconds (split so that nothing overflows).
constexpr std::int64_t pit_ticks_from_ns(std::int64_t ns) {
  return ns / ns_per_s * pit_ticks_per_s + ns % ns_per_s * pit_ticks_per_s / ns_per_s;
}

struct ScheduledNote {
  std::int64_t start_tick;
  std::int64_t end_tick;
  std::uint16_t divisor;
  std::int64_t phase_tick = start_tick;  // the wave's cycles are counted from here
};

class SpeakerSchedule {
 public:
  // Queues a note behind the last one; returns where it lies on the clock.
  ScheduledNote play(Note note, std::int64_t now_tick) {
    drop_finished(now_tick);
    const bool joins = !notes_.empty();
    const std::int64_t start = joins ? notes_.back().end_tick : now_tick;
    const bool same_wave = joins && notes_.back().divisor == note.divisor;
    const ScheduledNote scheduled{
        start, start + static_cast<std::int64_t>(note.periods) * pit_ticks_per_period, note.divisor,
        same_wave ? notes_.back().phase_tick : start};
    notes_.push_back(scheduled);
    return scheduled;
  }

  void stop() { notes_.clear(); }

  SpeakerStatus status(std::int64_t now_tick) {
    drop_finished(now_tick);
    if (notes_.empty()) return {0, 0.0};
    const double left = static_cast<double>(notes_.front().end_tick - now_tick) /
                        static_cast<double>(pit_ticks_per_period);
    return {static_cast<int>(notes_.size()) - 1, left};
  }

 private:
  void drop_finished(std::int64_t now_tick) {
    while (!notes_.empty() && notes_.front().end_tick <= now_tick) notes_.pop_front();
  }

  std::deque<ScheduledNote> notes_;
};

}  // namespace platform::sdl
