// How the window opens and how the player left it, and its icon.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::sdl {

struct WindowState {
  bool full_screen = false;
  int width = 0;  // outside full screen, in the window system's units; 0 x 0: fit the desktop
  int height = 0;
  bool muted = false;  // the sound turned off by the mute key (kept with the window's state)
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// width x height pixels, 0xAARRGGBB, row by row from the top.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

}  // namespace platform::sdl
