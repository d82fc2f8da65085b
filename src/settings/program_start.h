// The steps around a run of the game or of trench-replay that the settings decide: the
// command line answered or refused, the player's folder entered, and the window's
// settings remembered at the end.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/files/file_store.h"
#include "settings/read_settings.h"

namespace settings {

struct Start {
  std::optional<Reading> reading;  // none: leave at once with exit_status
  int exit_status = 0;
};

// Reads the settings of this run. --help, --version and a bad command line are
// answered here (status 0, 0 and 2) and give no reading; the file's and the
// environment's problems are reported on stderr.
Start start_program(int argc, char** argv, Program program);

// Makes the paths of the files the player named absolute from the folder the program was
// started in, then makes the player's data folder and seeds it with the installed
// defaults of the game's files. The folder the game plays in, or why it cannot play.
// Makes the paths of the files the player named (--record, --frame-log,
// --test-controller) absolute from the folder the program was started in, so that they
// name the same files wherever the program's own files are.
void name_from_start_folder(Settings& settings);

struct DataFolder {
  std::filesystem::path folder;
  std::string problem;  // one line; empty: the folder is ready
};
DataFolder prepare_data_folder(const Environment& environment, Settings& settings,
                               std::span<const std::string_view> game_files);

// Full screen or not, and the window's size outside full screen.
struct WindowPlace {
  bool full_screen = false;
  WindowSize size;
  bool muted = false;  // the sound, which the mute key turns off and on
};

// Rewrites the settings file's full screen and window size lines where `now` differs from
// what was remembered last (`before`: as the window opened, at first), unless the command
// line set them for this run only. The rewrite holds the settings file's lock from its
// read to its replacement, so two games that change their windows at once keep both
// changes, and removes what a rewrite killed midway left. A file too large to read whole
// is left as it is, and so is one the rewrite would make larger than the game reads back.
// What went wrong, in one line; empty when nothing did. With `busy` given the lock is
// only tried, never waited for: when another program holds it nothing is written, and
// *busy is set for the caller to try again later (the game, after its next frame).
std::string remember_window(const Reading& reading, const WindowPlace& before,
                            const WindowPlace& now, platform::FileStore& files,
                            bool* busy = nullptr);

constexpr double settings_lock_timeout_s = 2;  // another game's rewrite takes milliseconds

}  // namespace settings
