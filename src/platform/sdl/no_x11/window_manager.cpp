// Built without X11: every window manager is trusted to show the window full screen.
#include "platform/sdl/window_manager.h"

namespace platform::sdl {

bool window_manager_shows_full_screen(SDL_Window*) { return true; }

}  // namespace platform::sdl
