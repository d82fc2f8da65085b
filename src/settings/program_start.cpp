/*
 * Turns a command line into a run's settings or an exit status, readies the data folder, and
 * writes window changes back to the settings file. The Reading made by start_program is needed
 * again by remember_window, which takes from it the file's path and which settings the command
 * line gave. Most failures come back as one line of text for the caller to show, while a bad
 * command line is answered on stderr at once.
 */
#include "settings/program_start.h"

#include <cstdio>
#include <system_error>

#include "platform/native/folders.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace settings {

namespace {

std::string absolute_path(const std::string& path) {
  return path.empty() ? path : (platform::native::working_folder() / path).string();
}

}  // namespace

Start start_program(int argc, char** argv, Program program) {
  const std::string name = program_name(program);
  // Skips the program's own name, so argc must be at least 1.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Start start;
  try {
    start.reading = read_settings(real_environment, read_real_file, args, program);
    // An empty folder is no folder: it does not mean the default one.
    const Setting& data_dir = *setting_named("data-dir");
    // The default is empty too, so the value alone cannot show that the option was given; the
    // command line's own record does.
    if (start.reading->command_line.given[row_index(data_dir)] &&
        start.reading->settings.data_dir.empty()) {
      throw UsageError("--data-dir needs a folder, not \"\"");
    }
    // Operands are counted only for a run, so help and version are answered whatever else was
    // named. When none are allowed, a mismatch means at least one, so front() has an element.
    const std::size_t operands = program == Program::replay ? 1 : 0;
    if (start.reading->command_line.action == CommandLine::Action::run &&
        start.reading->command_line.operands.size() != operands) {
      throw UsageError(operands == 0
                           ? "unexpected argument " + start.reading->command_line.operands.front()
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
  // Reached only for a run: help and version leave out the settings file's problems.
  report_problems(name, start.reading->problems);
  return start;
}

void name_from_start_folder(Settings& settings) {
  settings.record = absolute_path(settings.record);
  settings.frame_log = absolute_path(settings.frame_log);
  settings.test_controller = absolute_path(settings.test_controller);
}

DataFolder prepare_data_folder(const Environment& environment, Settings& settings,
                               std::span<const std::string_view> game_files) {
  // data_dir is not among these paths; data_folder makes it absolute itself.
  name_from_start_folder(settings);
  DataFolder data{data_folder(settings, environment), {}};
  const std::vector<std::string> problems =
      seed_data_folder(share_folder(executable_path()), data.folder, game_files);
  // Only the first problem is kept, as one is enough to prevent play.
  if (!problems.empty()) data.problem = problems.front();
  return data;
}

std::string remember_window(const Reading& reading, const WindowPlace& before,
                            const WindowPlace& now, platform::FileStore& files, bool* busy) {
  // Puts a place into a Settings so that value_text can give the same text that the settings file
  // uses.
  const auto as_settings = [](const WindowPlace& place) {
    Settings settings;
    settings.full_screen = place.full_screen;
    settings.window_size = place.size;
    settings.muted = place.muted;
    return settings;
  };
  const Settings earlier = as_settings(before);
  const Settings later = as_settings(now);
  std::vector<std::pair<std::string, std::string>> changes;
  for (const std::string_view name : {"fullscreen", "size", "mute"}) {
    const Setting& row = *setting_named(name);
    const std::string value = value_text(row, later);
    // Compares with the last remembered place, not with the file: a window going from 640x480 to
    // 800x600 yields a change for "size" alone.
    if (reading.command_line.given[row_index(row)] || value == value_text(row, earlier)) continue;
    changes.emplace_back(name, value);
  }
  // With no change, neither the folder, the lock nor the file is touched.
  if (changes.empty()) return {};
  const std::string path = reading.settings_file.string();
  const std::string cannot = "cannot remember the window's settings in " + path + ": ";
  if (const platform::FileResult made =
          platform::native::make_folder(reading.settings_file.parent_path());
      !made.ok()) {
    return cannot + made.reason;
  }
  const platform::FileLocking lock = files.lock_name(path, busy ? 0 : settings_lock_timeout_s);
  // The empty result here looks like success, so the caller must check *busy. It is only ever set
  // to true, so the caller clears it before each call. Without busy, a lock still held after the
  // wait is reported as a problem.
  if (busy && lock.reason == platform::lock_held_reason) {
    *busy = true;
    return {};
  }
  if (!lock.ok()) return cannot + lock.reason;
  // Read afresh under the lock, so that edits made since the start survive. A missing file is no
  // failure.
  const platform::FileRead read = files.read_file(path, max_settings_file_bytes);
  if (!read.ok() && read.status != platform::FileStatus::not_found) return cannot + read.reason;
  if (!read.whole) {
    return cannot + "the file is too large (more than " + std::to_string(max_settings_file_bytes) +
           " bytes)";
  }
  const std::string rewritten = rewritten_settings_file(read.bytes, changes);
  // A file over the cap would be ignored whole at the next start. Exactly 65536 bytes still
  // passes.
  if (rewritten.size() > max_settings_file_bytes) {
    return cannot + "the file would be larger than " + std::to_string(max_settings_file_bytes) +
           " bytes, more than the game reads";
  }
  const platform::FileResult written = files.replace_own_file(path, rewritten);
  if (!written.ok()) return cannot + written.reason;
  return {};
}

}  // namespace settings
