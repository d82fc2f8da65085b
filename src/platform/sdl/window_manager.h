// What the desktop does with the game's window: whether something there makes a window
// full screen when asked. An X server may run without any window manager (a virtual
// display, a kiosk); there nobody answers the request, and the game has to cover the
// display with its window itself.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// False only on an X display whose window manager is missing or cannot show a window
// full screen; true on every other video driver.
bool window_manager_shows_full_screen(SDL_Window* window);

}  // namespace platform::sdl
