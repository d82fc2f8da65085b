// One headless run of the game: the tape, the platform, the devices and the game,
// with the trace and the frame dumps that the options ask for.
#pragma once

#include <string>

#include "devices/program.h"
#include "platform/tapes/tape.h"
#include "runner/options.h"

namespace runner {

struct RunSummary {
  std::string end;      // the end line without "end: ": "esc", "error File not found", ...
  int exit_status;      // the game's
  std::string console;  // what the game wrote to the console
};

// The tape in a file; throws RunnerError when it cannot be read or parsed.
platform::Tape load_tape(const std::string& file);
// The same, for a tape's text from elsewhere (`source` names it in the message).
platform::Tape parse_tape_from(const std::string& source, const std::string& text);
// The text of the tape in a file, once the reader has taken it; throws as load_tape.
std::string load_tape_text(const std::string& file);

// Throws RunnerError for a tape that cannot be read or parsed and for outputs
// that cannot be written.
RunSummary run(const Options& options);

}  // namespace runner
