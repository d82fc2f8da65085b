// The title screen: a fresh screen, the title picture, the name prompt, and the
// picture scrolled away before the flight.
#pragma once

#include <string>

#include "devices/devices.h"
#include "front/picture_file.h"

namespace front {

// Owns the picture buffer, which lives as long as the title screen object (the run).
class TitleScreen {
 public:
  // Closes the files, resets the screen (through the 640 x 350 mode back to 320 x 200),
  // shows "ql.pic", asks for the name at row 24 and scrolls everything away; returns
  // the name.
  std::string title_screen(devices::Devices& d);

 private:
  PictureBuffer picture_buffer_{};
};

// 25 lines of 22 spaces: the text window scrolls the picture and the prompt off the screen.
void scroll_away(devices::Devices& d);

}  // namespace front
