// The steps around a run of the game or of trench-replay that the settings decide: the
// command line answered or refused, the player's folder entered, and the window's
// settings remembered at the end.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/file_store.h"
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

// Makes the paths of the files to write absolute from the folder the program was
// started in, then makes the player's data folder, seeds it with the installed defaults
// with the game's files and makes it current. A problem is reported and the game plays
// on where it is.
void enter_data_folder(const Environment& environment, Settings& settings,
                       std::span<const std::string_view> game_files);

// Full screen or not, and the window's size outside full screen.
struct WindowPlace {
  bool full_screen = false;
  WindowSize size;
};

// Rewrites the settings file's full screen and window size lines when the player changed
// them in this run, unless the command line set them for this run only.
void remember_window(const Reading& reading, const WindowPlace& opened, const WindowPlace& left,
                     platform::FileStore& files);

}  // namespace settings
