// A failure of the runner itself (a tape or output file it cannot use), as opposed
// to the game's own endings; trench-headless reports it and exits with status 2.
#pragma once

#include <stdexcept>

namespace runner {

struct RunnerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace runner
