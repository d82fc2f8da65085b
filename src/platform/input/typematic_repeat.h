// The keyboard's own repeat, as the PC's keyboard made it: the key pressed last repeats
// its stroke while it is held, first after a delay and then at a steady rate, and a
// release stops it at once. A press of any other key takes the repeat over (a key that
// types nothing, Shift for one, just stops it). Keys are named by whatever number the
// caller gives them; times are ns on any steady clock.
//
// The reader looks once a frame, so at most one stroke is due at each look: a reader
// slower than the rate gets one stroke a look instead of a pile of them, and a release
// leaves nothing behind to read. A look a little late keeps the rate's own times, so a
// rate equal to the frames' gives every frame its stroke.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

// The PC keyboard's typematic range, and the rate that fills no queue: one a frame.
constexpr int min_repeat_delay_ms = 250;
constexpr int max_repeat_delay_ms = 1000;
constexpr int min_repeat_per_s = 2;
constexpr int max_repeat_per_s = 30;

// The rate a held key repeats at: the chosen one, but never faster than the frames
// (which read one stroke each); unpaced frames read as fast as the keyboard can go.
constexpr int repeat_per_s(int chosen_per_s, int frames_per_s) {
  return frames_per_s > 0 ? std::min(chosen_per_s, frames_per_s) : chosen_per_s;
}

class TypematicRepeat {
 public:
  TypematicRepeat(int delay_ms, int strokes_per_s)
      : delay_ns_(std::int64_t{delay_ms} * 1'000'000), period_ns_(ns_per_s / strokes_per_s) {}

  // Key `key` went down and typed `stroke` (empty: nothing to repeat).
  void press(int key, std::string stroke, std::int64_t now_ns) {
    key_ = key;
    stroke_ = std::move(stroke);
    next_ns_ = now_ns + delay_ns_;
  }
  void release(int key) {
    if (key == key_) stop();
  }
  void release_all() { stop(); }

  // The stroke due by now, if one is.
  std::optional<std::string> due(std::int64_t now_ns) {
    if (!repeating() || now_ns < next_ns_) return std::nullopt;
    // The next one a period on; after a late look, half a period on at the earliest.
    next_ns_ = std::max(next_ns_ + period_ns_, now_ns + period_ns_ / 2);
    return stroke_;
  }
  // When the next stroke is due; none while nothing repeats.
  std::optional<std::int64_t> next_due_ns() const {
    return repeating() ? std::optional<std::int64_t>(next_ns_) : std::nullopt;
  }

 private:
  static constexpr int no_key = -1;

  bool repeating() const { return key_ != no_key && !stroke_.empty(); }
  void stop() {
    key_ = no_key;
    stroke_.clear();
  }

  std::int64_t delay_ns_;
  std::int64_t period_ns_;
  int key_ = no_key;
  std::string stroke_;
  std::int64_t next_ns_ = 0;
};

}  // namespace platform
