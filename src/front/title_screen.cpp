/*
 * Runs the title from mode reset to entered name, then pushes the picture off by printing blank
 * lines. The order matters: the mode is set before anything is drawn, and the picture is loaded
 * before put_image reads the buffer. The picture stays up until input_line returns.
 */
#include "front/title_screen.h"

#include <string>

#include "devices/screen.h"

namespace front {
namespace {

// One line for each text row: 200 pixel rows / 8 per character = 25.
constexpr int scroll_away_lines = 25;
constexpr int scroll_away_width = 22;
constexpr int name_prompt_row = 24;

}  // namespace

std::string TitleScreen::title_screen(devices::Devices& d) {
  devices::Keyboard& keyboard = d.keyboard;
  keyboard.check_break();
  d.files.close_all_files();
  keyboard.check_break();
  // Passing through the 640 x 350 mode makes the change back a full reset every time.
  d.screen.set_screen_mode(devices::mode_640x350);
  keyboard.check_break();
  d.screen.set_screen_mode(devices::mode_320x200);
  keyboard.check_break();
  load_picture(d.files, picture_buffer_);
  keyboard.check_break();
  d.screen.put_image(0, 0, picture_buffer_, static_cast<int>(devices::ImageAction::copy));
  keyboard.check_break();
  d.text.locate_cursor(name_prompt_row);
  keyboard.check_break();
  std::string name = d.line_entry.input_line("Name");
  scroll_away(d);
  return name;
}

void scroll_away(devices::Devices& d) {
  const std::string spaces(scroll_away_width, ' ');
  for (int line = 0; line < scroll_away_lines; ++line) {
    d.keyboard.check_break();
    d.text.print_text(spaces, true);
  }
}

}  // namespace front
