// The name entry on arbitrary key strokes: each byte is a one-character key string, or a
// 0 with the byte after it an extended key (0 + scan code). The strokes go to the line
// editor alone, and through the keyboard to input_line at the title's prompt row, which
// takes lines until the strokes run out or Ctrl+C ends the program.
// The line never grows past 255 characters, the cursor stays within it and the text
// cursor on the screen; every name returned is one that the prompt can give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "devices/line_entry.h"
#include "fuzz_check.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr int prompt_row = 24;

std::vector<std::string> key_strings(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      keys.push_back({'\0', static_cast<char>(data[++i])});
    } else {
      keys.push_back({static_cast<char>(data[i])});
    }
  }
  return keys;
}

void edit_alone(const std::vector<std::string>& keys) {
  devices::LineEditor editor;
  for (const std::string& key : keys) {
    if (editor.apply(key) == devices::LineEditor::Effect::enter) editor = {};
    fuzz::check(editor.line().size() <= devices::LineEditor::max_length,
                "the line holds at most 255 characters");
    fuzz::check(editor.cursor() <= editor.line().size(), "the cursor stays within the line");
  }
}

void check_cursor(devices::GraphicsScreen& screen) {
  const devices::TextCursor cursor = screen.cursor();
  fuzz::check(cursor.row >= 1 && cursor.row <= devices::text_rows && cursor.column >= 1 &&
                  cursor.column <= screen.info().text_columns + 1,
              "the text cursor stays on the screen");
}

void enter_names(const std::vector<std::string>& keys) {
  platform::Tape tape;
  for (const std::string& key : keys) tape.push_back({0, false, key});
  platform::headless::HeadlessPlatform platform(std::move(tape));
  devices::Devices d(platform);
  d.screen.set_screen_mode(devices::mode_320x200);
  d.text.locate_cursor(prompt_row);
  try {
    for (;;) {
      const std::string name = d.line_entry.input_line("Name");
      fuzz::check(name.size() <= devices::LineEditor::max_length, "a name has at most 255 bytes");
      fuzz::check(name.empty() || name.front() != '"', "no name begins with a double quote");
      check_cursor(d.screen);
    }
  } catch (const devices::ProgramEnd& end) {
    fuzz::check(end.how == devices::Ending::tape_end, "only the end of the strokes ends the entry");
  } catch (const devices::BreakRequest&) {
    // Ctrl+C ends the program as Ctrl+Break does.
  }
  check_cursor(d.screen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> keys = key_strings(data, size);
  edit_alone(keys);
  enter_names(keys);
  return 0;
}
