// SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl+C, Ctrl+Break, a closed console, a log-off
// or a shutdown) ask the game to end, as closing the window does; SIGPIPE
// is ignored.
#pragma once

namespace platform::native {

void catch_quit_signals();
bool quit_signal_caught();

}  // namespace platform::native
