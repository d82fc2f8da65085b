// trench-headless: the game on the headless platform, for tests, tools and replays.
// It plays on the game's files of the current folder, or on a copy of the installed
// defaults where there are none (said in one line on standard error). The last line on
// standard output is the end line ("end: esc", ...) and the exit status is the game's; a bad
// command line, or a tape or output file that cannot be used, is reported on standard error with
// status 2.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_files.h"
#include "platform/native/folders.h"
#include "platform/native/process_start.h"
#include "runner/options.h"
#include "runner/replay_folder.h"
#include "runner/run.h"
#include "runner/runner_error.h"
#include "runner/scratch_copy.h"
#include "settings/folders.h"
#include "settings/tool_command_line.h"

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-headless");
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::string details = runner::help_text();
  const settings::ToolHelp help = {"trench-headless", runner::usage_text, details};
  if (const auto status = settings::answer_help_or_version(args, help)) return *status;
  runner::Options options;
  try {
    options = runner::parse_options(args);
  } catch (const runner::UsageError& error) {
    return settings::usage_error(help, error.what());
  }
  try {
    // In a folder with the game's files the run plays on them, and rewrites the table as
    // the game would; anywhere else on a copy of the installed defaults.
    const std::filesystem::path here = platform::native::working_folder();
    const runner::ReplayFolder from = runner::replay_folder(
        here, settings::share_folder(settings::executable_path()), app::game_files);
    std::optional<runner::ScratchCopy> copy;
    if (from.defaults) {
      copy.emplace(app::game_files, from.folder);
      options.game_folder = copy->path();
    }
    std::fprintf(stderr, "trench-headless: %s\n", from.line.c_str());
    const runner::RunSummary summary = runner::run(options);
    std::fwrite(summary.console.data(), 1, summary.console.size(), stderr);
    if (summary.end.starts_with("error File not found")) {
      const std::string missing = runner::missing_files_line(from, app::game_files);
      if (!missing.empty()) std::fprintf(stderr, "trench-headless: %s\n", missing.c_str());
    }
    std::printf("end: %s\n", summary.end.c_str());
    return summary.exit_status;
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-headless: %s\n", error.what());
    return 2;
  }
}
