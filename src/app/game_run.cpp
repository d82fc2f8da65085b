/*
 * Records a run's keys into a session tape and plays the run, either the whole cycle or one
 * flight, inside devices::run_program, whose result goes back to the caller.
 */
#include "app/game_run.h"

#include <filesystem>

#include "app/game_files.h"
#include "cycle/cycle.h"

namespace app {

void GameRun::record_to(const std::string& file, bool one_game_at_a_time) {
  // A last.tape is some game's session tape, which that game locks while it records.
  if (std::filesystem::path(file).filename() == devices::last_session_file) {
    one_game_at_a_time = true;
  }
  session_.record_to(one_game_at_a_time
                         ? devices::TapeRecorder::create_locked(file, devices_.platform, game_files)
                         : devices::TapeRecorder::create(file, devices_.platform, game_files));
  // The keyboard is handed the address of session_, which stays good because a GameRun can be
  // neither copied nor assigned.
  devices_.keyboard.record_to(&session_);
}

void GameRun::close_tape() {
  if (!session_.closed()) session_.quit_requested(devices_.keyboard.reads());
}

devices::RunResult GameRun::play(Play what) {
  return devices::run_program(devices_, [this, what] {
    if (what == Play::flight_only) {
      cycle::flight_only(game_);
    } else {
      cycle::main_cycle(game_);
    }
  });
}

}  // namespace app
