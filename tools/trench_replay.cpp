// trench-replay TAPE: a recorded tape played in the game's window at the game's pace.
// The keys come from the tape; the window's own keys still work, and Esc or closing the
// window leaves. The game plays in a temporary copy of the current folder's "ql.pic"
// and "scores.txt", so a replay never changes the player's score table. The exit
// status is the game's; a bad command line or an unusable tape gives 2, no window 1.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop_options.h"
#include "app/game_files.h"
#include "app/game_run.h"
#include "platform/sdl/sdl_platform.h"
#include "runner/run.h"
#include "runner/runner_error.h"
#include "runner/scratch_copy.h"
#include "settings/program_start.h"

int main(int argc, char** argv) {
  const settings::Start start = settings::start_program(argc, argv, settings::Program::replay);
  if (!start.reading) return start.exit_status;
  const settings::Settings& chosen = start.reading->settings;
  platform::Tape tape;
  try {
    tape = runner::load_tape(start.reading->command_line.operands.front());
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-replay: %s\n", error.what());
    return 2;
  }
  // Made before the change of folder, so that F12 saves its screenshots here.
  std::unique_ptr<platform::sdl::SdlPlatform> platform;
  try {
    platform =
        std::make_unique<platform::sdl::SdlPlatform>(app::sdl_options(chosen), std::move(tape));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "trench-replay: %s\n", failure.what());
    return 1;
  }
  std::optional<runner::ScratchCopy> scratch;
  try {
    scratch.emplace(app::game_files);
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-replay: %s\n", error.what());
    return 2;
  }
  app::GameRun run(*platform);
  return run.play().exit_status;
}
