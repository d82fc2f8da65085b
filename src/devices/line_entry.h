// Line entry: a prompt, one line edited with the editing keys, and the line read
// back as one text item, asked for again until it parses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/keyboard.h"
#include "devices/screen.h"
#include "devices/text.h"
#include "devices/tones.h"

namespace devices {

// The editor's state and its key handling, without the screen.
class LineEditor {
 public:
  static constexpr std::size_t max_length = 255;

  enum class Effect : std::uint8_t {
    edited,   // the line or the cursor may have changed
    bell,     // the key is refused: ring the bell
    ignored,  // nothing happens (function keys)
    enter,    // the line is finished
    stop,     // Ctrl+C: the program ends as after Ctrl+Break
  };

  Effect apply(std::string_view key);
  enum class Action : std::uint8_t;  // what an editing key does

  const std::string& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }

 private:
  Effect act(Action action);
  Effect put_char(char c);
  void move_word_left();
  void move_word_right();

  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

// The line read as one text item; none when it is not exactly one item
// (a comma in an unquoted line, anything but spaces after a closing quote).
std::optional<std::string> parse_text_item(std::string_view line);

class LineEntry {
 public:
  LineEntry(platform::Platform& platform, GraphicsScreen& screen, Text& text, Keyboard& keyboard,
            Tones& tones)
      : platform_(platform), screen_(screen), text_(text), keyboard_(keyboard), tones_(tones) {}

  // Writes prompt + "? " at the cursor, lets the player edit a line up to Enter,
  // writes a line end and returns the line's text item. A line that does not parse
  // brings "Redo from start" and the prompt again. While a line is edited the platform
  // knows where its cursor stands, and in which mode.
  std::string input_line(std::string_view prompt);

 private:
  // The line is drawn from where it starts; when it runs past the window's bottom the
  // window scrolls, and the start and every drawn cell move up with it.
  struct Shown {
    TextCursor start;
    std::vector<TextCursor> cells;  // where each character of the line stands
    TextCursor end;                 // the cursor after the last character
  };

  std::string edit_line();
  void redraw(const LineEditor& editor, Shown& shown);
  void put(unsigned char code, Shown& shown);

  platform::Platform& platform_;
  GraphicsScreen& screen_;
  Text& text_;
  Keyboard& keyboard_;
  Tones& tones_;
};

}  // namespace devices
