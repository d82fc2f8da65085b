// Where a replay finds the game's files (the title picture and the score table): in the
// folder it was started in when that holds any of them, as a copy of the player's game
// folder does; otherwise in the installed defaults, which a replay from anywhere else
// plays on, as the board does.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace runner {

struct ReplayFolder {
  std::filesystem::path folder;  // where the game's files are read
  bool defaults = false;         // the installed defaults: played on a copy, never changed
  std::string line;              // which, for the player: "ql.pic and scores.txt from ..."
                                 // (those of the game's files that are there)
};

ReplayFolder replay_folder(const std::filesystem::path& here, const std::filesystem::path& share,
                           std::span<const std::string_view> game_files);

// After a run that ended with "File not found": which of the game's files the folder
// lacks, in one line ("no ql.pic in the current folder, /home/joe", "no ql.pic in
// /usr/share/trench"); empty when none is missing.
std::string missing_files_line(const ReplayFolder& from,
                               std::span<const std::string_view> game_files);

}  // namespace runner
