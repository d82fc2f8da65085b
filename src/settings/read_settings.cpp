/*
 * Builds a run's settings in layers, each written over the one before: defaults, settings file,
 * environment, command line. The environment and the file reader are passed in as functions, and
 * real_environment and read_real_file are the ones that reach the system. Problems with the file
 * or a variable are gathered in the Reading, while a bad command line leaves as an exception.
 */
#include "settings/read_settings.h"

#include <cstdio>
#include <cstdlib>

#include "platform/native/native_file_store.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace settings {

const char* real_environment(const char* name) { return std::getenv(name); }

FileText read_real_file(const std::filesystem::path& path) {
  platform::native::NativeFileStore store;
  platform::FileRead read = store.read_file(path.string(), max_settings_file_bytes);
  FileText file;
  // Neither text nor problem is set, which read_settings passes over in silence. An empty file
  // differs: it has a text of no characters.
  if (read.status == platform::FileStatus::not_found) return file;
  if (!read.ok()) {
    file.problem =
        "cannot read " + path.string() + ": " + read.reason + "; its settings are not used";
  } else if (!read.whole) {
    file.problem = path.string() + " is too large (more than " +
                   std::to_string(max_settings_file_bytes) + " bytes); its settings are not used";
  } else {
    file.text = std::move(read.bytes);
  }
  return file;
}

Reading read_settings(const Environment& environment, const FileReader& read_file,
                      std::span<const std::string_view> args, Program program) {
  // The replay viewer reads the game's settings file; the board has its own.
  const Program file_program = program == Program::board ? Program::board : Program::game;
  Reading reading{defaults(), {}, {}, settings_file_path(environment, file_program), {}};
  const FileText file = read_file(reading.settings_file);
  if (file.text) {
    apply_settings_file(*file.text, reading.settings_file.string(), reading.settings,
                        reading.problems, file_program);
  } else if (!file.problem.empty()) {
    reading.problems.push_back(file.problem);
  }
  // Copied before the environment and the command line apply, so it stays free of this run's
  // overrides.
  reading.from_file = reading.settings;
  for (const Setting& row : setting_list) {
    // Tested against file_program, so the replay program also takes variables of game-only rows.
    if (row.environment.empty() || !belongs_to(row, file_program)) continue;
    const char* value = environment(std::string(row.environment).c_str());
    // A refused value changes nothing, so the message can show what remains: with fps 50 in the
    // file and TRENCH_FPS=abc, it ends in "using 50".
    if (value == nullptr || set_from_text(row, value, reading.settings)) continue;
    reading.problems.push_back(std::string(row.environment) + " must be " + values_allowed(row) +
                               ", not \"" + value + "\"; using " +
                               value_text(row, reading.settings));
  }
  // Takes the real program, not file_program, because the replay's options differ from the game's.
  reading.command_line = parse_command_line(args, program, reading.settings);
  return reading;
}

void report_problems(std::string_view program, const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                 problem.c_str());
  }
  std::fflush(stderr);
}

}  // namespace settings
