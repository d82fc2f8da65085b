// The player's folders (the XDG base directories) and the game's installed defaults.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace settings {

// The value of an environment variable; null when it is unset.
using Environment = std::function<const char*(const char* name)>;

// ${XDG_CONFIG_HOME:-~/.config}/trench/trench.conf (trench-board.conf for the board);
// on Windows %APPDATA%\trench\trench.conf
std::filesystem::path settings_file_path(const Environment& environment,
                                         Program program = Program::game);
// --data-dir, or ${XDG_DATA_HOME:-~/.local/share}/trench; on Windows %LOCALAPPDATA%\trench
std::filesystem::path data_folder(const Settings& settings, const Environment& environment);
// The board's --data-dir, or ${XDG_DATA_HOME:-~/.local/share}/trench-board
std::filesystem::path board_folder(const Settings& settings, const Environment& environment);

// This program's own file.
std::filesystem::path executable_path();
// The installed defaults beside the program: ../share/trench when the program is
// installed, share/trench beside it in the build folder; on Windows the program's folder.
std::filesystem::path share_folder(const std::filesystem::path& executable);

// Makes the folder and copies each of the game's files that is missing there from the
// share folder (never over a file that is there); the problems, one line each. The game
// cannot play in a folder with a problem.
std::vector<std::string> seed_data_folder(const std::filesystem::path& share,
                                          const std::filesystem::path& data,
                                          std::span<const std::string_view> game_files);

}  // namespace settings
