// The top level of a run: runs the game and turns the ways it can end into an
// outcome with its exit status, carrying out the ending steps on the way.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "devices/devices.h"
#include "devices/errors.h"

namespace devices {

enum class Outcome : std::uint8_t {
  returned,  // the body returned (a single flight that ended)
  esc,
  quit,
  break_key,
  tape_end,
  read_limit,
  error,
};

struct RunResult {
  Outcome outcome;
  std::optional<Error> error;  // with Outcome::error
  int exit_status;             // 1 after an error report, else 0
};

// Runs the body and ends the program the way it left:
//   returned, Esc, quit, tape end, read limit: files closed, the start-up display back,
//     status 0 (a file that cannot be saved then is reported as an error instead);
//   Ctrl+Break: "*Break*" at the text cursor, then the key wait below, status 0;
//   a Failure: a line end, the message with " in " and the failing operation, a line end,
//     on the screen (put on show if another page is shown) and on the console; files
//     closed; "Hit any key to return to system", a short pause, pending strokes dropped,
//     one key (none if none will come, or a stop request); the start-up display; status 1.
RunResult run_program(Devices& devices, const std::function<void()>& body);

// How a finished program ended, in the words of the runner's end line ("esc", "tape-end",
// "error File not found", "game-over" for a flight that returned).
std::string end_text(const RunResult& result);

}  // namespace devices
