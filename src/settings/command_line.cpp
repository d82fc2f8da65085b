/*
 * Turns a program's arguments into settings, operands and an action, and builds its usage, help
 * and version texts. Parsing and help both walk setting_list and keep the rows belongs_to accepts
 * for the program, so an option is accepted and described from the same row. Each value goes
 * through set_from_text into the caller's Settings, and the row is marked in `given`. The first
 * argument that does not fit ends parsing with a UsageError.
 */
#include "settings/command_line.h"

#include <algorithm>

#include "platform/native/folders.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace settings {

namespace {

namespace native = platform::native;

constexpr int help_column = 24;  // where the options' help starts

// Empty for a row that is not a Flag, so callers can ask about any row without checking its kind
// first.
std::string_view off_name(const Setting& row) {
  const Flag* flag = std::get_if<Flag>(&row.kind);
  return flag != nullptr ? flag->off_name : std::string_view();
}

std::string option_line(std::string left, std::string_view help) {
  left = "  " + left;
  // "  --help" is 8 characters, so 16 spaces bring the help to column 24. A left part of 22 still
  // gets two spaces; from 23 on the help moves to its own indented line, which also keeps the
  // subtraction from going below zero.
  left += left.size() + 1 < help_column ? std::string(help_column - left.size(), ' ')
                                        : "\n" + std::string(help_column, ' ');
  return left + std::string(help) + "\n";
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args, Program program,
                               Settings& settings) {
  CommandLine line;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" and an empty argument are operands too. After "--" everything is, even a second
    // "--".
    if (options_end || arg.size() < 2 || !arg.starts_with("-")) {
      line.operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (!arg.starts_with("--")) throw UsageError("unknown option " + std::string(arg));
    const std::size_t equals = arg.find('=');
    // For "--name=5", equals is 6 and the name is the 4 characters from 2. The argument starts
    // with "--", so equals is never below 2.
    const std::string_view name =
        arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
    const bool has_value = equals != std::string_view::npos;
    if (name == "help" || name == "version") {
      if (has_value) throw UsageError("--" + std::string(name) + " takes no value");
      // The first of the two wins: "--help --version" gives help. Parsing goes on, so a wrong
      // option after it still throws.
      if (line.action == CommandLine::Action::run) {
        line.action = name == "help" ? CommandLine::Action::help : CommandLine::Action::version;
      }
      continue;
    }
    const Setting* row = nullptr;
    bool off = false;
    for (const Setting& candidate : setting_list) {
      if (!belongs_to(candidate, program)) continue;
      if (candidate.name == name) row = &candidate;
      // The name is empty for an argument like "--=5"; without the first test it would match every
      // row that has no off name.
      if (!off_name(candidate).empty() && off_name(candidate) == name) {
        row = &candidate;
        off = true;
      }
    }
    if (row == nullptr) throw UsageError("unknown option --" + std::string(name));
    std::string value;
    if (std::holds_alternative<Flag>(row->kind)) {
      if (has_value) throw UsageError("--" + std::string(name) + " takes no value");
      value = off ? "no" : "yes";
    } else if (has_value) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so a value may start with a dash, and
      // "--help" or "--" in this place is a value. The increment keeps the loop from reading it
      // again.
      value = args[++i];
    } else {
      throw UsageError("--" + std::string(name) + " needs a value (" + std::string(row->argument) +
                       ")");
    }
    // Options are applied as they are met, so when a later one throws, `settings` keeps the
    // earlier ones.
    if (!set_from_text(*row, value, settings)) {
      throw UsageError("--" + std::string(name) + " must be " + values_allowed(*row) + ", not \"" +
                       value + "\"");
    }
    line.given[row_index(*row)] = true;
  }
  return line;
}

std::string program_name(Program program) {
  switch (program) {
    case Program::game:
      return "trench";
    case Program::replay:
      return "trench-replay";
    case Program::board:
      break;
  }
  return "trench-board";
}

std::string usage_line(Program program) {
  return program == Program::replay ? "Usage: trench-replay [OPTION]... TAPE\n"
                                    : "Usage: " + program_name(program) + " [OPTION]...\n";
}

std::string help_text(Program program) {
  std::string text = usage_line(program);
  switch (program) {
    case Program::game:
      text += "Fly a fighter down a winding trench in a window; the five best scores are kept.\n";
      break;
    case Program::replay:
      text +=
          "Play a tape recorded with --record in the game's window, at the game's pace,\n"
          "in a temporary copy of the current folder's ql.pic and scores.txt.\n"
          "TAPE may be a score board's tape, URL/api/tapes/ID: it plays on the\n"
          "installed default ql.pic and scores.txt, as the board played it.\n";
      break;
    case Program::board:
      text +=
          "Serve the score board over HTTP: every tape sent to it is replayed, and the\n"
          "names and scores of its finished games are posted.\n";
      break;
  }
  text += "\nOptions:\n";
  // The defaults shown come from defaults(), not from settings in effect, so the help reads the
  // same whatever the user has set.
  const Settings fallback = defaults();
  // Gathered during the loop over the options but added after them, and its heading is left out
  // when no row of this program names a variable.
  std::string environment;
  for (const Setting& row : setting_list) {
    if (!belongs_to(row, program)) continue;
    std::string left = "--" + std::string(row.name);
    if (!off_name(row).empty()) left += ", --" + std::string(off_name(row));
    if (!row.argument.empty()) left += " " + std::string(row.argument);
    std::string help(row.help);
    const std::string fallback_text = value_text(row, fallback);
    if (const Choice* choice = std::get_if<Choice>(&row.kind)) {
      std::string names;
      for (const std::string_view name : choice->names)
        names += (names.empty() ? "" : ", ") + std::string(name);
      help += ": " + names;
    }
    if (std::holds_alternative<WholeNumber>(row.kind) || std::holds_alternative<Choice>(row.kind)) {
      help += " (default " + fallback_text + ")";
    }
    text += option_line(left, help);
    if (!row.environment.empty()) {
      environment += option_line(std::string(row.environment), "as --" + std::string(row.name));
    }
  }
  text += option_line("--help", "show this help and leave");
  text += option_line("--version", "show the version and leave");
  if (!environment.empty()) text += "\nEnvironment (the command line wins):\n" + environment;
  if (program == Program::game) {
    text += "\nFiles:\n";
    text += option_line(
        native::user_folder_text(native::UserFolder::settings, {"trench", settings_file_name}),
        "the settings file; the window's settings are remembered there");
    text += option_line(native::user_folder_text(native::UserFolder::data, {"trench"}),
                        "the game's folder: ql.pic, scores.txt, screenshots");
  }
  if (program == Program::board) {
    text += "\nFiles:\n";
    text += option_line(native::user_folder_text(native::UserFolder::settings,
                                                 {"trench", board_settings_file_name}),
                        "the settings file");
    text += option_line(native::user_folder_text(native::UserFolder::data, {"trench-board"}),
                        "the board's folder: board.sqlite");
  }
  return text;
}

std::string version_text(std::string_view program) {
  return std::string(program) + " " + TRENCH_VERSION + "\n";
}

}  // namespace settings
