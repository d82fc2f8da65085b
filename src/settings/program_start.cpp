#include "settings/program_start.h"

#include <cstdio>
#include <system_error>

#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace settings {

namespace {

std::string absolute_path(const std::string& path) {
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

}  // namespace

Start start_program(int argc, char** argv, Program program) {
  const std::string name = program_name(program);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Start start;
  try {
    start.reading = read_settings(real_environment, read_real_file, args, program);
    const std::size_t operands = program == Program::replay ? 1 : 0;
    if (start.reading->command_line.action == CommandLine::Action::run &&
        start.reading->command_line.operands.size() != operands) {
      throw UsageError(operands == 0 ? "unexpected argument " +
                                           start.reading->command_line.operands.front()
                                     : "needs one tape to play");
    }
  } catch (const UsageError& error) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more.\n", name.c_str(), error.what(),
                 usage_line(program).c_str(), name.c_str());
    return {std::nullopt, 2};
  }
  switch (start.reading->command_line.action) {
    case CommandLine::Action::help:
      std::fputs(help_text(program).c_str(), stdout);
      return {std::nullopt, 0};
    case CommandLine::Action::version:
      std::fputs(version_text(name).c_str(), stdout);
      return {std::nullopt, 0};
    case CommandLine::Action::run:
      break;
  }
  report_problems(name, start.reading->problems);
  return start;
}

void enter_data_folder(const Environment& environment, Settings& settings,
                       std::span<const std::string_view> game_files) {
  settings.record = absolute_path(settings.record);
  settings.frame_log = absolute_path(settings.frame_log);
  const std::filesystem::path data = data_folder(settings, environment);
  std::vector<std::string> problems =
      seed_data_folder(share_folder(executable_path()), data, game_files);
  std::error_code error;
  if (problems.empty()) std::filesystem::current_path(data, error);
  if (error) problems.push_back("cannot play in " + data.string() + ": " + error.message());
  report_problems("trench", problems);
}

void remember_window(const Reading& reading, const WindowPlace& opened, const WindowPlace& left,
                     platform::FileStore& files) {
  const auto as_settings = [](const WindowPlace& place) {
    Settings settings;
    settings.full_screen = place.full_screen;
    settings.window_size = place.size;
    return settings;
  };
  const Settings before = as_settings(opened);
  const Settings after = as_settings(left);
  std::vector<std::pair<std::string, std::string>> changes;
  for (const std::string_view name : {"fullscreen", "size"}) {
    const Setting& row = *setting_named(name);
    const std::string value = value_text(row, after);
    if (reading.command_line.given[row_index(row)] || value == value_text(row, before)) continue;
    changes.emplace_back(name, value);
  }
  if (changes.empty()) return;
  const std::filesystem::path& path = reading.settings_file;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  platform::FileRead read = files.read_file(path.string(), max_settings_file_bytes);
  if (!read.ok() && read.status != platform::FileStatus::not_found) {
    report_problems("trench", {"cannot read " + path.string() + ": " + read.reason});
    return;
  }
  const platform::FileResult written =
      files.replace_file(path.string(), rewritten_settings_file(read.bytes, changes));
  if (!written.ok()) {
    report_problems("trench", {"cannot write " + path.string() + ": " + written.reason});
  }
}

}  // namespace settings
