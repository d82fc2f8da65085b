// The game in a window: the settings, the player's folder, the player's platform, the
// devices on it, and the main cycle.
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "devices/tape_recorder.h"
#include "flight/fighter_icon.h"
#include "flight/game_state.h"
#include "front/high_scores.h"
#include "front/picture_file.h"
#include "platform/sdl/sdl_options.h"
#include "platform/sdl/sdl_platform.h"
#include "settings/program_start.h"

int main(int argc, char** argv) {
  settings::Start start = settings::start_program(argc, argv, settings::Program::game);
  // An empty reading means there is no run to make, and start_program's exit status becomes the
  // program's.
  if (!start.reading) return start.exit_status;
  // A reference into start, so start must outlive the run; remember_window_of gets the same
  // reading at the end.
  settings::Settings& chosen = start.reading->settings;
  settings::enter_data_folder(settings::real_environment, chosen);
  // Declared outside the try block so that it outlives it; devices, recorder and game come later
  // and are therefore destroyed first.
  std::unique_ptr<platform::sdl::SdlPlatform> platform;
  try {
    platform = std::make_unique<platform::sdl::SdlPlatform>(platform::sdl::sdl_options(
        chosen, {flight::window_icon_side, flight::window_icon_side,
                 flight::fighter_icon_argb(flight::window_icon_side)}));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "trench: %s\n", failure.what());
    return 1;
  }
  devices::Devices devices(*platform);
  // The keys of this run as a tape that trench-headless replays.
  std::unique_ptr<devices::TapeRecorder> recorder;
  if (!chosen.record.empty()) {
    constexpr std::string_view game_files[] = {front::picture_file_name, front::score_file_name};
    recorder = devices::TapeRecorder::create(chosen.record, *platform, game_files);
    // The keyboard gets a plain pointer; recorder keeps ownership and must live until run_program
    // returns.
    devices.keyboard.record_to(recorder.get());
  }
  flight::Game game(devices);
  // The status is kept while the window is remembered, which needs the platform still alive.
  const int status =
      devices::run_program(devices, [&game] { cycle::main_cycle(game); }).exit_status;
  platform::sdl::remember_window_of(*start.reading, *platform);
  return status;
}
