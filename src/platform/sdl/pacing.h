// Pacing of shown pictures: slots of a fixed rate on an absolute clock, and the
// frame rate chosen by the TRENCH_FPS environment variable.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/sdl/clock.h"

namespace platform::sdl {

constexpr int default_frames_per_s = frame_slots_per_s;
constexpr int max_frames_per_s = 1000;

// Slot k lies at base + k / rate exactly, so the slots never drift; a picture that
// comes more than one slot late starts a new series at once instead of a burst of
// catch-up pictures.
class SlotPacer {
 public:
  explicit SlotPacer(int slots_per_s) : slots_per_s_(slots_per_s) {}

  // The time (ns on the same clock as now_ns) at which to show the next picture.
  std::int64_t next_slot(std::int64_t now_ns) {
    if (slots_per_s_ <= 0) return now_ns;
    if (started_) {
      const std::int64_t next = slot_time(count_ + 1);
      if (now_ns - next <= ns_per_s / slots_per_s_) {
        ++count_;
        return next;
      }
    }
    started_ = true;
    base_ns_ = now_ns;
    count_ = 0;
    return now_ns;
  }

 private:
  std::int64_t slot_time(std::int64_t k) const {
    return base_ns_ + k / slots_per_s_ * ns_per_s + k % slots_per_s_ * ns_per_s / slots_per_s_;
  }

  int slots_per_s_;
  bool started_ = false;
  std::int64_t base_ns_ = 0;
  std::int64_t count_ = 0;
};

struct FrameRate {
  int frames_per_s;
  std::string problem;  // empty when the value was taken
};

// TRENCH_FPS: a whole number from 0 (no pacing) to max_frames_per_s; unset gives the default.
inline FrameRate frame_rate_from(const char* value) {
  if (value == nullptr) return {default_frames_per_s, {}};
  const std::string_view text(value);
  int fps = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fps);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || fps < 0 ||
      fps > max_frames_per_s) {
    return {default_frames_per_s, "TRENCH_FPS must be a whole number from 0 to " +
                                      std::to_string(max_frames_per_s) + ", not \"" +
                                      std::string(text) + "\"; using " +
                                      std::to_string(default_frames_per_s)};
  }
  return {fps, {}};
}

}  // namespace platform::sdl
