/*
 * Reports a fatal start error on standard error and, if asked, in an SDL message box.
 */
#include "platform/sdl/start_failure.h"

#include <SDL.h>

#include <cstdio>

namespace platform::sdl {

void report_start_failure(std::string_view program, const std::string& message, bool in_a_window) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               message.c_str());
  // Flushed first, because the message box below blocks until it is closed.
  std::fflush(stderr);
  if (!in_a_window) return;
  const std::string title(program);
  const std::string text = title + " cannot start:\n" + message;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace platform::sdl
