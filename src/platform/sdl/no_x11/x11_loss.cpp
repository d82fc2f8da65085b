// Built without X11: no Xlib handlers to replace; a lost display is left to SDL.
#include "platform/sdl/x11_loss.h"

namespace platform::sdl {

void catch_x11_loss() {}
bool x11_window_lost() { return false; }
void on_display_lost(std::function<void()>) {}

}  // namespace platform::sdl
