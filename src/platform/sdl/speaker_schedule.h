// The speaker's notes on the clock, as the game sees them: each note starts when
// the one before it ends (or at once when the speaker is silent) and lasts a whole
// number of timer periods, all counted in exact ticks of the timer's input clock.
// A note that joins one of the same pitch carries its wave on without a phase jump,
// as the timer's square wave does when it is given the same divisor again.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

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

// The game queues a note that follows another once it has seen that one playing its
// last period. When its thread wakes a little late for that (a busy machine), the
// playing note ends before the next is queued, and a click of silence would split two
// notes meant as one; so a note queued this soon after the status that saw the last one
// playing still joins it (whatever a status found after that: the wait's last look may
// come after the end). The sound is made some buffers behind the clock, so the joined
// note is still heard whole.
constexpr std::int64_t late_join_ticks = pit_ticks_per_period;

class SpeakerSchedule {
 public:
  // Queues a note behind the last one; returns where it lies on the clock.
  ScheduledNote play(Note note, std::int64_t now_tick) {
    drop_finished(now_tick);
    std::optional<ScheduledNote> before;  // the note this one follows, if it follows one
    if (!notes_.empty()) {
      before = notes_.back();
    } else if (seen_playing_ && now_tick - seen_playing_->end_tick <= late_join_ticks) {
      before = seen_playing_;
    }
    seen_playing_.reset();
    const std::int64_t start = before ? before->end_tick : now_tick;
    const bool same_wave = before && before->divisor == note.divisor;
    const ScheduledNote scheduled{
        start, start + static_cast<std::int64_t>(note.periods) * pit_ticks_per_period, note.divisor,
        same_wave ? before->phase_tick : start};
    notes_.push_back(scheduled);
    return scheduled;
  }

  void stop() {
    notes_.clear();
    seen_playing_.reset();
  }

  SpeakerStatus status(std::int64_t now_tick) {
    drop_finished(now_tick);
    if (!notes_.empty()) seen_playing_ = notes_.back();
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
  std::optional<ScheduledNote> seen_playing_;  // the last note a status saw, since the last play
};

}  // namespace platform::sdl
