// The settings file: a short key = value file with comments, one setting a line. The
// game reads it at start and rewrites only the lines of the settings it remembers,
// keeping every other line, comments included, as it was.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings.h"

namespace settings {

constexpr std::string_view settings_file_name = "trench.conf";
constexpr std::string_view board_settings_file_name = "trench-board.conf";

// Sets what the file's lines say. A line that is damaged, names no setting of the file
// or has a bad value adds a problem (naming the file and the line) and is ignored.
void apply_settings_file(std::string_view text, std::string_view path, Settings& settings,
                         std::vector<std::string>& problems, Program program = Program::game);

// One setting given apart from any file (a parameter of the page's address), read as its
// "name = value" line would be: what is wrong adds a problem that starts with `where`,
// and the setting is ignored. A name or value that holds a line break is refused whole,
// so that one setting never becomes two lines.
void apply_setting(std::string_view name, std::string_view value, std::string_view where,
                   Settings& settings, std::vector<std::string>& problems);

// The file with each setting of `changes` (name, value as text) set: its lines rewritten
// in place, or added at the end if the file has none. An empty text gives a new file,
// with a comment on each setting it can hold.
std::string rewritten_settings_file(
    std::string_view text, const std::vector<std::pair<std::string, std::string>>& changes);

}  // namespace settings
