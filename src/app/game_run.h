// One run of the game on a platform, wired the same way for every program: the devices
// on the platform, the game on the devices, and the recorder that writes the run's keys
// as a tape.
#pragma once

#include <memory>
#include <string>

#include "devices/devices.h"
#include "devices/program.h"
#include "devices/session_tape.h"
#include "flight/game_state.h"
#include "platform/platform.h"

namespace app {

enum class Play : bool {
  cycle,        // title, flight and high scores, until the program ends
  flight_only,  // one flight on a fresh flight screen
};

class GameRun {
 public:
  // The observer hears of every flight frame (a trace); none by default.
  explicit GameRun(platform::Platform& platform, flight::FlightObserver* observer = nullptr)
      : devices_(platform), game_(devices_, observer) {}
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Records every key of the run in `file` as a tape (see devices::TapeRecorder): a
  // file that cannot be used is reported on the console and the game plays unrecorded.
  // Each call adds a file; from the first on, the tape is kept in memory too. A file
  // that only one game at a time may record is locked (see TapeRecorder::create_locked),
  // and so is any file named last.tape: another game's session tape, say.
  void record_to(const std::string& file, bool one_game_at_a_time = false);
  // Ends the tape as closing the window does, now: for an end that never returns to the
  // game (the display lost). Nothing when the tape has ended so already.
  void close_tape();
  // The tape so far (empty when nothing records).
  const devices::SessionTape& session_tape() const { return session_; }

  // Plays until the program ends; the game's exit status and how it ended.
  devices::RunResult play(Play what = Play::cycle);

  flight::Game& game() { return game_; }

 private:
  devices::Devices devices_;
  devices::SessionTape session_;
  flight::Game game_;
};

}  // namespace app
