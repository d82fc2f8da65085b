// The top level of a run: runs the game and turns the ways it can end into an
// outcome with its exit status, carrying out the ending steps on the way.
#pragma once

#include <functional>
#include <optional>

#include "devices/devices.h"
#include "devices/errors.h"

namespace devices {

enum class Outcome : std::uint8_t {
  returned,    // the body returned (a single flight that ended)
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

RunResult run_program(Devices& devices, const std::function<void()>& body);

}  // namespace devices
