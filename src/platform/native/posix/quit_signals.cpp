#include "platform/native/quit_signals.h"

#include <csignal>

namespace platform::native {

namespace {
// A signal handler can only leave a mark; this one flag is the whole of it, and the
// event pump passes it on to the game.
volatile std::sig_atomic_t quit_signal = 0;

void on_quit_signal(int) { quit_signal = 1; }
}  // namespace

void catch_quit_signals() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // the terminal that started the game was closed
  // A closed standard output or error (a pipe whose reader is gone) is no reason to end:
  // the write fails and the game plays on.
  std::signal(SIGPIPE, SIG_IGN);
}

bool quit_signal_caught() { return quit_signal != 0; }

}  // namespace platform::native
