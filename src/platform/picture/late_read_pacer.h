// Paced frames that take their key as late as their slot allows. The wait for the slot
// comes before the frame's key read instead of after its drawing, so a key struck just
// before the read is on the screen at the slot, one picture later at most. The margin
// between the read and the slot is what reading, drawing and getting ready to present
// took in the last frames, with a little to spare, so pictures still go out on their slots.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/picture/pacing.h"

namespace platform {

class LateReadPacer {
 public:
  static constexpr std::int64_t first_margin_ns = 4'000'000;  // until frames have been measured
  static constexpr std::int64_t spare_ns = 500'000;   // over the dearest recent frame, by default
  static constexpr std::size_t frames_measured = 32;  // about a second at 30 a second

  // `spare`: what a platform keeps over the dearest recent frame, for what it cannot
  // measure (a display refresh whose time it knows only roughly).
  explicit LateReadPacer(int slots_per_s, std::int64_t spare = spare_ns)
      : slots_(slots_per_s),
        period_ns_(slots_per_s > 0 ? ns_per_s / slots_per_s : 0),
        spare_(spare),
        costs_(filled(std::max<std::int64_t>(first_margin_ns - spare, 0))) {}

  // Before a paced key read: the time to read at (at once when that has passed). It
  // claims the next slot for the picture drawn after the read.
  std::int64_t read_time(std::int64_t now_ns) {
    if (period_ns_ == 0) return now_ns;
    claimed_slot_ = slots_.next_slot(now_ns);
    read_ns_ = std::max(now_ns, *claimed_slot_ - margin_ns());
    return read_ns_;
  }

  // A frame's picture is drawn and ready: the time to present it at. It is the slot the
  // read claimed, unless no read claimed one or the claim has lapsed (the picture comes
  // more than a slot late, after a title or a pause): then the next slot of its own, from
  // `first_slot_ns` (the earliest the picture can be seen; by default now).
  std::int64_t present_time(std::int64_t now_ns) { return present_time(now_ns, now_ns); }
  std::int64_t present_time(std::int64_t now_ns, std::int64_t first_slot_ns) {
    const std::optional<std::int64_t> claimed = claimed_slot_;
    claimed_slot_.reset();
    if (!claimed || now_ns - *claimed > period_ns_) return slots_.next_slot(first_slot_ns);
    costs_[next_cost_] = now_ns - read_ns_;
    next_cost_ = (next_cost_ + 1) % costs_.size();
    return *claimed;
  }

  // How long before its slot a frame reads its key; never more than half a slot.
  std::int64_t margin_ns() const {
    return std::min(*std::max_element(costs_.begin(), costs_.end()) + spare_, period_ns_ / 2);
  }

 private:
  static std::array<std::int64_t, frames_measured> filled(std::int64_t cost) {
    std::array<std::int64_t, frames_measured> costs{};
    costs.fill(cost);
    return costs;
  }

  SlotPacer slots_;
  std::int64_t period_ns_;
  std::int64_t spare_;
  std::array<std::int64_t, frames_measured> costs_;  // from the read to ready, the last frames
  std::size_t next_cost_ = 0;
  std::optional<std::int64_t> claimed_slot_;
  std::int64_t read_ns_ = 0;
};

}  // namespace platform
