#include "platform/sdl/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <memory>

namespace platform::sdl {

namespace {

struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};
template <class T>
using XData = std::unique_ptr<T, XFreeDeleter>;

// The items of one property of `window`, of the given type and 32-bit format; empty when
// the window lacks it.
template <class Item>
std::pair<XData<Item>, unsigned long> property(Display* display, Window window, Atom name,
                                               Atom type) {
  constexpr long most_items = 1024;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, name, 0, most_items, False, type, &actual_type,
                         &actual_format, &count, &left, &data) != Success ||
      actual_type != type || actual_format != 32) {
    if (data != nullptr) XFree(data);
    return {nullptr, 0};
  }
  return {XData<Item>(reinterpret_cast<Item*>(data)), count};
}

// A window manager that keeps to the desktop conventions names a window of its own on
// the root window (a stale name outlives a manager that quit, so the window must still
// be there) and lists the window states it handles, full screen among them.
bool x11_manager_shows_full_screen(Display* display) {
  const Window root = DefaultRootWindow(display);
  const auto [check, checks] = property<Window>(
      display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW);
  if (checks == 0) return false;
  // Looked for among the root's children: asking a window that is gone for anything
  // would be an X error.
  Window tree_root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int child_count = 0;
  if (XQueryTree(display, root, &tree_root, &parent, &children, &child_count) == 0) return false;
  const XData<Window> owned_children(children);
  if (std::find(children, children + child_count, check.get()[0]) == children + child_count)
    return false;
  const auto [states, state_count] =
      property<Atom>(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM);
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  return std::find(states.get(), states.get() + state_count, full_screen) !=
         states.get() + state_count;
}

}  // namespace

bool window_manager_shows_full_screen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  return x11_manager_shows_full_screen(info.info.x11.display);
}

}  // namespace platform::sdl
