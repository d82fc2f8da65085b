// The command line, GNU style, made from the list of settings: --NAME VALUE or
// --NAME=VALUE for each setting (--NAME and --OFF_NAME for one that is on or off),
// --help and --version, and "--" before operands that start with a dash.
#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_list.h"
#include "settings/settings.h"

namespace settings {

struct CommandLine {
  enum class Action { run, help, version };
  Action action = Action::run;
  std::vector<std::string> operands;
  std::array<bool, setting_list.size()> given{};  // the rows the command line set
};

// What is wrong with a command line: one line, printed with the usage; status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name, applied to `settings`; throws UsageError.
CommandLine parse_command_line(std::span<const std::string_view> args, Program program,
                               Settings& settings);

std::string program_name(Program program);
std::string usage_line(Program program);             // "Usage: trench [OPTION]...\n"
std::string help_text(Program program);              // for --help
std::string version_text(std::string_view program);  // for --version

}  // namespace settings
