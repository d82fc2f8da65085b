// trench-replay TAPE: a recorded tape played in the game's window at the game's pace.
// The keys come from the tape; the window's own keys still work, and Esc or closing the
// window leaves. The game plays in a temporary copy of the current folder's "ql.pic"
// and "scores.txt" (of the installed defaults where there are none; said in one line),
// so a replay never changes the player's score table. TAPE may be a
// score board's address of a tape (URL/api/tapes/ID): it is fetched, and played on the
// installed default picture and table, as the board played it. The exit status is the
// game's; a bad command line or an unusable tape gives 2, no window or no tape from the
// board 1.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/game_files.h"
#include "app/game_run.h"
#include "desktop/desktop_options.h"
#include "platform/native/folders.h"
#include "platform/native/process_start.h"
#include "platform/picture/reduced_flashing.h"
#include "platform/sdl/sdl_platform.h"
#include "runner/replay_folder.h"
#include "runner/run.h"
#include "runner/runner_error.h"
#include "runner/scratch_copy.h"
#include "settings/folders.h"
#include "settings/program_start.h"
#include "submit/board_api.h"
#include "submit/http_client.h"

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-replay");
  settings::Start start = settings::start_program(argc, argv, settings::Program::replay);
  if (!start.reading) return start.exit_status;
  settings::Settings& chosen = start.reading->settings;
  // The frame log and a controller's script are named from here, not from the copy.
  settings::name_from_start_folder(chosen);
  const std::string& source = start.reading->command_line.operands.front();
  const bool from_board = submit::is_http_url(source);
  platform::Tape tape;
  try {
    if (from_board) {
      submit::HttpLibrary library;
      submit::HttpClient client;
      std::string problem;
      const std::optional<std::string> text = submit::fetch_tape(client, source, problem);
      if (!text) {
        std::fprintf(stderr, "trench-replay: cannot fetch the tape %s: %s\n", source.c_str(),
                     problem.c_str());
        return 1;
      }
      tape = runner::parse_tape_from(source, *text);
    } else {
      tape = runner::load_tape(source);
    }
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-replay: %s\n", error.what());
    return 2;
  }
  // A tape from the board plays on the defaults, as the board played it; a file on the
  // game's files of the current folder, or on the defaults where there are none.
  const std::filesystem::path here = platform::native::working_folder();
  const std::filesystem::path share = settings::share_folder(settings::executable_path());
  runner::ReplayFolder from = runner::replay_folder(here, share, app::game_files);
  if (from_board) from = {share, true, "playing on the installed defaults of " + share.string()};
  std::fprintf(stderr, "trench-replay: %s\n", from.line.c_str());
  std::optional<runner::ScratchCopy> scratch;
  try {
    scratch.emplace(app::game_files, from.folder);
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-replay: %s\n", error.what());
    return 2;
  }
  // The game's files are the copy's; F12 saves its screenshots here.
  std::unique_ptr<platform::sdl::SdlPlatform> platform;
  try {
    platform::sdl::SdlOptions options = desktop::sdl_options(chosen);
    options.game_folder = scratch->path();
    options.screenshot_folder = here;
    platform = std::make_unique<platform::sdl::SdlPlatform>(options, std::move(tape));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "trench-replay: %s\n", failure.what());
    return 1;
  }
  platform::ReducedFlashingPlatform steady(*platform, chosen.frames_per_s);
  app::GameRun run(chosen.reduce_flashing ? static_cast<platform::Platform&>(steady) : *platform);
  const devices::RunResult result = run.play();
  if (devices::end_text(result).starts_with("error File not found")) {
    const std::string missing = runner::missing_files_line(from, app::game_files);
    if (!missing.empty()) std::fprintf(stderr, "trench-replay: %s\n", missing.c_str());
  }
  return result.exit_status;
}
