// Pacing of shown pictures: slots of a fixed rate on an absolute clock, and the range of
// frame rates a player may choose.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

constexpr int default_frames_per_s = frame_slots_per_s;
constexpr int max_frames_per_s = 1000;  // 0 means no pacing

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

}  // namespace platform
