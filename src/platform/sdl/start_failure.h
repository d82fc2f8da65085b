// A failure that ends a program before its window opens.
#pragma once

#include <string>
#include <string_view>

namespace platform::sdl {

// Says "PROGRAM: MESSAGE" on standard error and, when in_a_window, also in a message
// window, which a player who started the game from the desktop menu (no terminal to
// read standard error in) sees; it waits until it is closed. Without a display to show
// it on, standard error alone says it.
void report_start_failure(std::string_view program, const std::string& message, bool in_a_window);

}  // namespace platform::sdl
