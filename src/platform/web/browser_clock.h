// The page's high-resolution clock (performance.now) as nanoseconds since the clock
// was made.
#pragma once

#include <emscripten.h>

#include <cstdint>

namespace platform::web {

class BrowserClock {
 public:
  BrowserClock() : base_ms_(emscripten_get_now()) {}
  std::int64_t now_ns() const { return ns_from_page_ms(emscripten_get_now()); }
  // A time of the page's clock (milliseconds, as performance.now gives them) on this one.
  std::int64_t ns_from_page_ms(double page_ms) const {
    return static_cast<std::int64_t>((page_ms - base_ms_) * 1e6);
  }
  double page_ms_from_ns(std::int64_t ns) const { return base_ms_ + static_cast<double>(ns) / 1e6; }

 private:
  double base_ms_;
};

}  // namespace platform::web
