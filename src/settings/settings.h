// Everything the player can set, in one struct: made from the defaults of the list of
// settings, then overridden by where the player said otherwise.
#pragma once

#include <string>

#include "platform/binding_table.h"

namespace settings {

struct WindowSize {
  int width = 0;  // 0 x 0: as large as fits the desktop, up to the opening size
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct Settings {
  bool full_screen = false;
  WindowSize window_size;  // in the window system's units, outside full screen
  std::string scale;       // the name of a scaling mode
  int frames_per_s = 0;    // pictures a second of the flight; 0: no pacing
  std::string record;      // a file to record the keys in as a tape; empty: none
  std::string frame_log;   // a file to log the times of every shown picture in; empty: none
  std::string data_dir;    // the folder the game plays in; empty: the player's data folder
  int repeat_delay_ms = 0;  // how long a key is held before it repeats
  int repeat_per_s = 0;     // and how fast it repeats then (never faster than the frames)
  bool pause_unfocused = false;  // pause while the window has lost the keyboard focus
  platform::Bindings bindings;       // the keys and controller inputs of the game's keys
  std::string test_controller;       // a script a virtual controller plays, for tests; empty: none
};

}  // namespace settings
