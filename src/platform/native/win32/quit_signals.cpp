#include "platform/native/quit_signals.h"

#include <windows.h>

#include <atomic>

namespace platform::native {

namespace {
// The console's handler runs on a thread of its own; this flag is all it touches, and
// the event pump passes it on to the game.
std::atomic<bool> quit_signal{false};

// How long a closing console, a log-off or a shutdown waits for the game to end before
// Windows ends the process itself (it allows about five seconds).
constexpr DWORD end_wait_ms = 4000;

BOOL WINAPI on_console_event(DWORD event) {
  quit_signal = true;
  // Ctrl+C and Ctrl+Break are answered at once; for the others Windows ends the process
  // as soon as the handler returns, so it waits here while the game ends (which ends
  // this thread with it).
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) ::Sleep(end_wait_ms);
  return TRUE;
}
}  // namespace

void catch_quit_signals() { ::SetConsoleCtrlHandler(on_console_event, TRUE); }

bool quit_signal_caught() { return quit_signal; }

}  // namespace platform::native
