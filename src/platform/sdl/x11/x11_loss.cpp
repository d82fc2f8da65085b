#include "platform/sdl/x11_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <utility>

namespace platform::sdl {
namespace {

constexpr int closed_window_status = 0;

volatile std::sig_atomic_t window_lost = 0;
XErrorHandler earlier_handler = nullptr;
// Xlib's handlers take no context: the action lives here, set by the one platform.
std::function<void()>& display_lost_action() {
  static std::function<void()> action;
  return action;
}

// The window (or what is drawn into it) no longer exists: the game ends at its next
// look at the events. Every other error goes to the handler that was there before.
int on_x11_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    window_lost = 1;
    return 0;
  }
  return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

// Xlib cannot go on without its connection and ends the program when this returns, so
// it ends here, after the action (the tape's closing line). Nothing else is lost: the
// score file is committed before any screen shows it, the key recorder writes every
// stroke at once and the window's settings are written when they change.
[[noreturn]] int on_x11_connection_lost(Display*) {
  std::fputs("trench: the connection to the display was lost\n", stderr);
  if (const std::function<void()>& action = display_lost_action()) action();
  ::_exit(closed_window_status);
}

}  // namespace

void catch_x11_loss() {
  earlier_handler = XSetErrorHandler(on_x11_error);
  XSetIOErrorHandler(on_x11_connection_lost);
}

bool x11_window_lost() { return window_lost != 0; }

void on_display_lost(std::function<void()> action) { display_lost_action() = std::move(action); }

}  // namespace platform::sdl
