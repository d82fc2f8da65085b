// The game in a window: the player's platform, the devices on it, and the main cycle.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "devices/tape_recorder.h"
#include "flight/game_state.h"
#include "platform/sdl/sdl_platform.h"

int main() {
  std::unique_ptr<platform::sdl::SdlPlatform> platform;
  try {
    platform = std::make_unique<platform::sdl::SdlPlatform>();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "trench: %s\n", failure.what());
    return 1;
  }
  devices::Devices devices(*platform);
  // TRENCH_RECORD=FILE: the keys of this run as a tape that trench-headless replays.
  std::unique_ptr<devices::TapeRecorder> recorder;
  if (const char* tape = std::getenv("TRENCH_RECORD"); tape != nullptr && *tape != '\0') {
    recorder = devices::TapeRecorder::create(tape, *platform);
    devices.keyboard.record_to(recorder.get());
  }
  flight::Game game(devices);
  return devices::run_program(devices, [&game] { cycle::main_cycle(game); }).exit_status;
}
