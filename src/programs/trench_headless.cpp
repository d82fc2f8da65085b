// trench-headless: the game on the headless platform, for tests, tools and replays.
// The last line on standard output is the end line ("end: esc", ...) and the exit
// status is the game's; a bad command line, or a tape or output file that cannot be
// used, is reported on standard error with status 2.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/process_start.h"
#include "runner/options.h"
#include "runner/run.h"
#include "runner/runner_error.h"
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
    const runner::RunSummary summary = runner::run(options);
    std::fwrite(summary.console.data(), 1, summary.console.size(), stderr);
    std::printf("end: %s\n", summary.end.c_str());
    return summary.exit_status;
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-headless: %s\n", error.what());
    return 2;
  }
}
