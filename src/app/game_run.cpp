#include "app/game_run.h"

#include "app/game_files.h"
#include "cycle/cycle.h"

namespace app {

void GameRun::record_to(const std::string& file) {
  session_.record_to(devices::TapeRecorder::create(file, devices_.platform, game_files));
  devices_.keyboard.record_to(&session_);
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
