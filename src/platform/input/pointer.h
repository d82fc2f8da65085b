// The mouse pointer over the game's picture: always hidden in full screen, and in a
// window once the mouse has been still for a second; any move shows it again.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

constexpr std::int64_t pointer_still_ns = ns_per_s;

class PointerHider {
 public:
  void moved(std::int64_t now_ns) { moved_ns_ = now_ns; }
  bool hidden(std::int64_t now_ns, bool full_screen) const {
    return full_screen || now_ns - moved_ns_ >= pointer_still_ns;
  }

 private:
  std::int64_t moved_ns_ = 0;  // the clock's start counts as a move
};

}  // namespace platform
