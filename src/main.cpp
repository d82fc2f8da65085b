// The game in a window: the settings, the player's platform, the devices on it, and the
// main cycle.
#include <cstdio>
#include <exception>
#include <memory>

#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "devices/tape_recorder.h"
#include "flight/game_state.h"
#include "platform/sdl/sdl_platform.h"
#include "settings/read_settings.h"
#include "settings/sdl_options.h"

int main() {
  const settings::Reading reading = settings::read_settings(settings::real_environment);
  settings::report_problems("trench", reading.problems);
  const settings::Settings& chosen = reading.settings;
  std::unique_ptr<platform::sdl::SdlPlatform> platform;
  try {
    platform = std::make_unique<platform::sdl::SdlPlatform>(settings::sdl_options(chosen));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "trench: %s\n", failure.what());
    return 1;
  }
  devices::Devices devices(*platform);
  // The keys of this run as a tape that trench-headless replays.
  std::unique_ptr<devices::TapeRecorder> recorder;
  if (!chosen.record.empty()) {
    recorder = devices::TapeRecorder::create(chosen.record, *platform);
    devices.keyboard.record_to(recorder.get());
  }
  flight::Game game(devices);
  return devices::run_program(devices, [&game] { cycle::main_cycle(game); }).exit_status;
}
