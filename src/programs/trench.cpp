// The game in a window: the settings, the player's folder, the player's platform, and
// the game wired on it.
#include <exception>
#include <memory>
#include <string>

#include "app/game_files.h"
#include "app/game_run.h"
#include "desktop/desktop_options.h"
#include "devices/session_tape.h"
#include "platform/native/process_start.h"
#include "platform/picture/reduced_flashing.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/start_failure.h"
#include "platform/title_note.h"
#include "settings/program_start.h"
#include "submit/board_link.h"

int main(int argc, char** argv) {
  platform::native::prepare_process("trench");
  settings::Start start = settings::start_program(argc, argv, settings::Program::game);
  if (!start.reading) return start.exit_status;
  settings::Settings& chosen = start.reading->settings;
  // Started where no one reads standard error (from Windows's desktop), a failure to
  // start shows in a message window.
  chosen.error_window = chosen.error_window || !platform::native::standard_error_is_seen();
  // The game plays in its folder or not at all: never in the folder it was started in.
  const settings::DataFolder data =
      settings::prepare_data_folder(settings::real_environment, chosen, app::game_files);
  if (!data.problem.empty()) {
    platform::sdl::report_start_failure("trench", data.problem, chosen.error_window);
    return 1;
  }
  std::unique_ptr<platform::sdl::SdlPlatform> platform;
  app::GameRun* running = nullptr;  // the run, while it plays
  try {
    platform::sdl::SdlOptions options = desktop::sdl_options(chosen);
    options.game_folder = data.folder;
    options.screenshot_folder = data.folder;
    options.window_changed = desktop::window_keeper(*start.reading);
    options.display_lost = [&running] {
      if (running != nullptr) running->close_tape();
    };
    platform = std::make_unique<platform::sdl::SdlPlatform>(options);
  } catch (const std::exception& failure) {
    platform::sdl::report_start_failure("trench", failure.what(), chosen.error_window);
    return 1;
  }
  platform::ReducedFlashingPlatform steady(*platform, chosen.frames_per_s);
  app::GameRun run(chosen.reduce_flashing ? static_cast<platform::Platform&>(steady) : *platform);
  // The keys of this run as a tape that trench-headless replays: always in the game's
  // folder as the last session's, and where the player asked for one.
  const std::string last_tape(devices::last_session_file);
  run.record_to(last_tape, true);
  if (!chosen.record.empty() && !platform->file_store().same_file(chosen.record, last_tape)) {
    run.record_to(chosen.record);
  }
  // With a score board, every game over's tape goes there, and the title tells the rank.
  platform::TitleNote title_note;
  std::unique_ptr<submit::BoardLink> board;
  if (!chosen.board_url.empty()) {
    board = submit::BoardLink::open(chosen.board_url, data.folder, run.session_tape(), title_note);
  }
  if (board) {
    run.game().observer = &board->game_overs();
    platform->show_in_title(title_note);
  }
  running = &run;
  const int status = run.play().exit_status;
  running = nullptr;
  board.reset();  // waits for the network a short while at most
  return status;
}
