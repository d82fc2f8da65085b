#include "platform/sdl/clock.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace platform::sdl {

namespace {
// SDL_Delay sleeps whole milliseconds and may oversleep a little, so it takes all but
// the last two; a precise sleep takes the rest.
constexpr std::int64_t precise_sleep_ns = 2 * ns_per_ms;
}  // namespace

Clock::Clock() : base_(SDL_GetPerformanceCounter()), counts_per_s_(SDL_GetPerformanceFrequency()) {}

std::int64_t Clock::now_ns() const {
  const std::uint64_t counts = SDL_GetPerformanceCounter() - base_;
  constexpr auto ns_per_s_unsigned = static_cast<std::uint64_t>(ns_per_s);
  return static_cast<std::int64_t>(counts / counts_per_s_ * ns_per_s_unsigned +
                                   counts % counts_per_s_ * ns_per_s_unsigned / counts_per_s_);
}

void Clock::sleep_until(std::int64_t deadline_ns) const {
  for (std::int64_t left = deadline_ns - now_ns(); left > 0; left = deadline_ns - now_ns()) {
    if (left > precise_sleep_ns) {
      SDL_Delay(static_cast<Uint32>((left - precise_sleep_ns) / ns_per_ms));
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    }
  }
}

}  // namespace platform::sdl
