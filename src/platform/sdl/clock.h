// The high-resolution counter as nanoseconds since the clock was made, and a sleep
// until a given time that really sleeps (never spins).
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"

namespace platform::sdl {
constexpr std::int64_t ns_per_ms = 1'000'000;

// A wait of left_ns in the whole milliseconds an event wait takes: rounded up, at least
// 1 and at most max_ms.
constexpr int wait_ms_for(std::int64_t left_ns, int max_ms) {
  return static_cast<int>(
      std::clamp<std::int64_t>((left_ns + ns_per_ms - 1) / ns_per_ms, 1, max_ms));
}

class Clock {
 public:
  Clock();
  std::int64_t now_ns() const;  // safe from any thread
  void sleep_until(std::int64_t deadline_ns) const;
  void sleep_for(std::int64_t duration_ns) const { sleep_until(now_ns() + duration_ns); }

 private:
  std::uint64_t base_;
  std::uint64_t counts_per_s_;
};

}  // namespace platform::sdl
