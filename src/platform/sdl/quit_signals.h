// SIGINT and SIGTERM ask the game to end, as closing the window does.
#pragma once

namespace platform::sdl {

void catch_quit_signals();
bool quit_signal_caught();

}  // namespace platform::sdl
