// Text on the graphics screen: the cursor and window, printing, scrolling,
// and the number text, the one form in which the game writes a real.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "devices/screen.h"
#include "platform/platform.h"

namespace devices {

// The number text: sign character (space or "-"), at most 7 significant digits
// in plain or exponent form, one trailing space: 5 -> " 5 ", 0.5 -> " .5 ".
std::string number_text(float value);
// The same text for a whole number of at most seven digits (the score, every frame),
// written into `out` without an allocation: its length, or 0 for any other value.
constexpr std::size_t whole_number_text_capacity = 10;  // " -9999999 "
std::size_t whole_number_text(float value, std::array<char, whole_number_text_capacity>& out);

// Text is drawn on the active page in cells 8 pixels wide; the cursor and the text
// colour live in the screen (a mode change resets them).
class Text {
 public:
  explicit Text(GraphicsScreen& screen) : screen_(screen) {}

  // Row 1 to 25, column 1 to the line width; an omitted value keeps the current one.
  // Anything else fails with "Illegal function call" and leaves the cursor alone.
  void locate_cursor(std::optional<int> row, std::optional<int> column = {});
  void set_text_colour(int colour);  // 0 to 15, else "Illegal function call"
  // Fit rule, then the characters (wrapping, scrolling), then an optional line end.
  void print_text(std::string_view text, bool line_end);
  void print_number(float value, bool line_end);
  // The characters alone, without the fit rule (a prompt, an edited line).
  void write(std::string_view text);
  void write_char(unsigned char code);
  // Column 1 of the next row; on rows 24 and 25 the window scrolls up instead.
  void line_end();

  int line_width() const;  // 40 in mode 7, 80 in mode 9
  // The cell the cursor stands in (the last column's at the pending position), with
  // the typing mode given; mode none in the start-up text display.
  platform::TypingCursor typing_cursor(platform::TypingMode mode);

 private:
  void draw_glyph(unsigned char code, const TextCursor& at);
  void scroll_window();
  GraphicsScreen& screen_;
};

}  // namespace devices
