// The speaker's notes on the clock. The game's queue: each note starts when the one
// before it ends (or at once when the speaker is silent) and lasts a whole number of
// timer periods, all counted in exact ticks of the timer's input clock; the status
// reports this queue, so the game's waits follow it. The sound plays the same notes up
// to a short lead later (below).
// A note that joins one of the same pitch carries its wave on without a phase jump,
// as the timer's square wave does when it is given the same divisor again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/platform.h"

namespace platform {

// Whole ticks elapsed after ns nanoseconds (split so that nothing overflows).
constexpr std::int64_t pit_ticks_from_ns(std::int64_t ns) {
  return ns / ns_per_s * pit_ticks_per_s + ns % ns_per_s * pit_ticks_per_s / ns_per_s;
}

// A note where it sounds on the clock.
struct ScheduledNote {
  std::int64_t start_tick;
  std::int64_t end_tick;
  std::uint16_t divisor;
  std::int64_t phase_tick = start_tick;  // the wave's cycles are counted from here
};

// The game queues a note that follows another once it has seen that one playing its
// last period. When its thread wakes late for that (a busy machine), the playing note's
// time is over before the next is queued, and a click of silence would split two notes
// meant as one. So a note that starts the sound afresh sounds a lead after it is played,
// and a note played after a status saw the last one playing joins that one's sound if it
// comes no later than this after the sound's end (whatever a status found after that:
// the wait's last look may come after the end). The sound is made some buffers behind
// the clock, so a note joined a little after its time is still heard whole.
constexpr std::int64_t late_join_ticks = pit_ticks_per_period;

class SpeakerSchedule {
 public:
  // lead_ticks: how long after it is played a note that starts the sound afresh sounds.
  explicit SpeakerSchedule(std::int64_t lead_ticks = 0) : lead_ticks_(lead_ticks) {}

  // Queues a note behind the last one; returns where it sounds on the clock.
  ScheduledNote play(Note note, std::int64_t now_tick) {
    drop_finished(now_tick);
    const bool follows = !queue_end_ticks_.empty() || saw_playing_;
    const bool joins = sound_ && follows && now_tick - sound_->end_tick <= late_join_ticks;
    const std::int64_t length = static_cast<std::int64_t>(note.periods) * pit_ticks_per_period;
    const std::int64_t start = joins ? sound_->end_tick : now_tick + lead_ticks_;
    const bool same_wave = joins && sound_->divisor == note.divisor;
    sound_ =
        ScheduledNote{start, start + length, note.divisor, same_wave ? sound_->phase_tick : start};
    // The queue never holds a note past the end of its sound (one that joined late).
    queue_end_ticks_.push_back(
        std::min((queue_end_ticks_.empty() ? now_tick : queue_end_ticks_.back()) + length,
                 sound_->end_tick));
    saw_playing_ = false;
    return *sound_;
  }

  void stop() {
    queue_end_ticks_.clear();
    sound_.reset();
    saw_playing_ = false;
  }

  SpeakerStatus status(std::int64_t now_tick) {
    drop_finished(now_tick);
    if (queue_end_ticks_.empty()) return {0, 0.0};
    saw_playing_ = true;
    const double left = static_cast<double>(queue_end_ticks_.front() - now_tick) /
                        static_cast<double>(pit_ticks_per_period);
    return {static_cast<int>(queue_end_ticks_.size()) - 1, left};
  }

 private:
  void drop_finished(std::int64_t now_tick) {
    while (!queue_end_ticks_.empty() && queue_end_ticks_.front() <= now_tick) {
      queue_end_ticks_.pop_front();
    }
  }

  std::int64_t lead_ticks_;
  std::deque<std::int64_t> queue_end_ticks_;  // the game's queue: where each note ends
  std::optional<ScheduledNote> sound_;        // the last note played, where it sounds
  bool saw_playing_ = false;  // a status has reported a note since the last one was played
};

}  // namespace platform
