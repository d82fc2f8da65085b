// Everything the player can set, in one struct: made from the defaults of the list of
// settings, then overridden by where the player said otherwise.
#pragma once

#include <string>

namespace settings {

struct Settings {
  int frames_per_s = 0;    // pictures a second of the flight; 0: no pacing
  std::string scale;       // the name of a scaling mode
  std::string record;      // a file to record the keys in as a tape; empty: none
  std::string frame_log;   // a file to log the times of every shown picture in; empty: none
};

}  // namespace settings
