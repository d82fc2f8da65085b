// When the X server goes away, or another program destroys the game's window, Xlib's
// own handlers end the program with status 1 from inside a drawing call. These handlers
// turn both into the end that closing the window makes.
#pragma once

#include <functional>

namespace platform::sdl {

// Installs the handlers, before SDL starts (which passes on what its own do not take);
// they are called only if the video runs on X11.
void catch_x11_loss();
// The window was destroyed under the game: the game should end, as when it is closed.
bool x11_window_lost();
// What to do when the connection to the display is lost, before the program ends there
// (none: nothing). The program's one such action: a later call replaces it.
void on_display_lost(std::function<void()> action);

}  // namespace platform::sdl
