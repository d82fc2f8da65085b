/*
 * Edits one line of keyboard input on the screen and turns it into a text item. A stroke either
 * types a character or is looked up in a key table, and changes a line and cursor held apart from
 * the screen. The effect it returns tells the entry loop whether to redraw, ring the bell, finish
 * or break off. A redraw starts again at the saved start position and records where each character
 * lands, so that the cursor can be put on any of them. A finished line that does not parse brings
 * the prompt again.
 */
#include "devices/line_entry.h"

#include <array>

#include "devices/errors.h"
#include "platform/keys/pc_keys.h"

namespace devices {

enum class LineEditor::Action : std::uint8_t {
  toggle_insert,
  backspace,
  delete_char,
  left,
  right,
  home,
  end,
  word_left,
  word_right,
  delete_to_end,
  erase_line,
  tab,
  enter,
  stop,
};

namespace {

using Action = LineEditor::Action;

// The code is the key's only byte in control_keys, but the second byte, the scan code, in
// extended_keys.
struct KeyAction {
  unsigned char code;
  Action action;
};

// One-byte keys below 32: the editing keys and their control-key equivalents.
constexpr std::array<KeyAction, 12> control_keys = {{
    {platform::pc::backspace, Action::backspace},
    {platform::pc::tab, Action::tab},
    {platform::pc::enter, Action::enter},
    {platform::pc::esc, Action::erase_line},
    {3, Action::stop},            // Ctrl+C
    {18, Action::toggle_insert},  // Ctrl+R
    {11, Action::home},           // Ctrl+K
    {14, Action::end},            // Ctrl+N
    {2, Action::word_left},       // Ctrl+B
    {6, Action::word_right},      // Ctrl+F
    {5, Action::delete_to_end},   // Ctrl+E
    {21, Action::erase_line},     // Ctrl+U
}};

// Keys without a character: 0 and the scan code.
constexpr std::array<KeyAction, 9> extended_keys = {{
    {platform::pc::scan::insert, Action::toggle_insert},
    {platform::pc::scan::delete_key, Action::delete_char},
    {platform::pc::scan::left, Action::left},
    {platform::pc::scan::right, Action::right},
    {platform::pc::scan::home, Action::home},
    {platform::pc::scan::end, Action::end},
    {platform::pc::scan::ctrl_left, Action::word_left},
    {platform::pc::scan::ctrl_right, Action::word_right},
    {platform::pc::scan::ctrl_end, Action::delete_to_end},
}};

// F1 to F10, alone and with Shift, Ctrl or Alt.
bool is_function_key(unsigned char scan) {
  using namespace platform::pc;
  return (scan >= scan::f1 && scan <= scan::f10) ||
         (scan >= scan::shift_f1 && scan <= scan::alt_f10);
}

// Takes the typing cursor away however the editing ends: Enter, Ctrl+Break, a closed
// window, the end of a replayed tape.
class TypingCursorShown {
 public:
  explicit TypingCursorShown(platform::Platform& platform) : platform_(platform) {}
  // Runs on a normal return and also when an exception from wait_key or a BreakRequest unwinds
  // edit_line.
  ~TypingCursorShown() { platform_.set_typing_cursor({}); }
  TypingCursorShown(const TypingCursorShown&) = delete;
  TypingCursorShown& operator=(const TypingCursorShown&) = delete;

 private:
  platform::Platform& platform_;
};

constexpr unsigned char first_character_code = 32;
constexpr std::size_t tab_stop = 8;

// Word moves stop at the starts of runs of letters and digits.
bool is_word_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Moves and erasures end insert mode; characters, Backspace, Del and Tab keep it.
bool ends_insert_mode(Action action) {
  switch (action) {
    case Action::toggle_insert:
    case Action::backspace:
    case Action::delete_char:
    case Action::tab:
    case Action::stop:
      return false;
    default:
      return true;
  }
}

}  // namespace

LineEditor::Effect LineEditor::apply(std::string_view key) {
  if (key.size() == 1) {
    // Without the cast, a character above 127 could be negative where char is signed and would be
    // taken for a control key.
    const auto code = static_cast<unsigned char>(key[0]);
    if (code >= first_character_code) return put_char(key[0]);
    for (const KeyAction& k : control_keys) {
      if (k.code == code) return act(k.action);
    }
    return Effect::bell;
  }
  if (key.size() == 2 && key[0] == '\0') {
    const auto scan = static_cast<unsigned char>(key[1]);
    for (const KeyAction& k : extended_keys) {
      if (k.code == scan) return act(k.action);
    }
    return is_function_key(scan) ? Effect::ignored : Effect::bell;
  }
  return Effect::bell;
}

LineEditor::Effect LineEditor::act(Action action) {
  // This comes before the switch, so Right at the line's end appends its space with insert mode
  // already off.
  if (ends_insert_mode(action)) insert_ = false;
  switch (action) {
    case Action::toggle_insert:
      insert_ = !insert_;
      return Effect::edited;
    case Action::backspace:
      if (cursor_ > 0) {
        line_.erase(--cursor_, 1);
      } else if (!line_.empty()) {
        // At the line's start Backspace takes the character under the cursor: "abc" becomes "bc"
        // and the cursor stays at 0.
        line_.erase(0, 1);
      }
      return Effect::edited;
    case Action::delete_char:
      if (cursor_ < line_.size()) line_.erase(cursor_, 1);
      return Effect::edited;
    case Action::left:
      if (cursor_ > 0) --cursor_;
      return Effect::edited;
    case Action::right:
      if (cursor_ == line_.size()) return put_char(' ');
      ++cursor_;
      return Effect::edited;
    case Action::home:
      cursor_ = 0;
      return Effect::edited;
    case Action::end:
      cursor_ = line_.size();
      return Effect::edited;
    case Action::word_left:
      move_word_left();
      return Effect::edited;
    case Action::word_right:
      move_word_right();
      return Effect::edited;
    case Action::delete_to_end:
      // The cursor never passes line_.size(), which erase needs: a larger position would throw. At
      // the end nothing is removed.
      line_.erase(cursor_);
      return Effect::edited;
    case Action::erase_line:
      line_.clear();
      cursor_ = 0;
      return Effect::edited;
    case Action::tab:
      // The count is fixed before put_char moves the cursor: from 3 it is 5 spaces, from 8 it is
      // 8. In overtype mode they replace the characters they pass.
      for (std::size_t n = tab_stop - cursor_ % tab_stop; n > 0; --n) {
        if (put_char(' ') == Effect::bell) return Effect::bell;
      }
      return Effect::edited;
    case Action::enter:
      return Effect::enter;
    case Action::stop:
      return Effect::stop;
  }
  return Effect::bell;
}

LineEditor::Effect LineEditor::put_char(char c) {
  const bool grows = insert_ || cursor_ == line_.size();
  // A full line refuses only what would lengthen it; overtyping inside its 255 characters still
  // works.
  if (grows && line_.size() == max_length) return Effect::bell;
  if (grows) {
    line_.insert(cursor_, 1, c);
  } else {
    line_[cursor_] = c;
  }
  ++cursor_;
  return Effect::edited;
}

// In "ab, cd" with the cursor at 4, the first loop backs over the separators to 2, the second over
// the word to 0.
void LineEditor::move_word_left() {
  while (cursor_ > 0 && !is_word_char(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && is_word_char(line_[cursor_ - 1])) --cursor_;
}

// In "ab, cd" from 0, the first loop leaves the word at 2, the second stops at the next word at 4.
// With no further word the cursor ends behind the last character.
void LineEditor::move_word_right() {
  while (cursor_ < line_.size() && is_word_char(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !is_word_char(line_[cursor_])) ++cursor_;
}

std::optional<std::string> parse_text_item(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  // A blank line is a valid empty item, so it does not bring the prompt again.
  if (first == std::string_view::npos) return std::string();
  if (line[first] == '"') {
    const std::size_t close = line.find('"', first + 1);
    // A missing closing quote is accepted; the rest of the line is the item, trailing spaces
    // included.
    if (close == std::string_view::npos) return std::string(line.substr(first + 1));
    if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(line.substr(first + 1, close - first - 1));
  }
  if (line.find(',', first) != std::string_view::npos) return std::nullopt;
  const std::string_view text = line.substr(first);
  // The text starts with a non-blank, so the search always finds one: "a b " gives index 2 and
  // keeps 3 characters.
  return std::string(text.substr(0, text.find_last_not_of(" \t") + 1));
}

std::string LineEntry::input_line(std::string_view prompt) {
  for (;;) {
    text_.write(prompt);
    text_.write("? ");
    const std::string line = edit_line();
    text_.line_end();
    if (std::optional<std::string> item = parse_text_item(line)) return *item;
    text_.line_end();
    text_.write("Redo from start");
    text_.line_end();
  }
}

std::string LineEntry::edit_line() {
  LineEditor editor;
  // Start and end coincide at first, so Enter on an untouched line leaves the cursor right after
  // the prompt.
  Shown shown{screen_.cursor(), {}, screen_.cursor()};
  const TypingCursorShown typing(platform_);
  for (;;) {
    // Set again before every wait, since the last key may have moved the cursor or switched the
    // mode.
    platform_.set_typing_cursor(text_.typing_cursor(
        editor.insert_mode() ? platform::TypingMode::insert : platform::TypingMode::overtype));
    switch (editor.apply(keyboard_.wait_key())) {
      case LineEditor::Effect::edited:
        redraw(editor, shown);
        break;
      case LineEditor::Effect::bell:
        tones_.bell();
        break;
      case LineEditor::Effect::ignored:
        break;
      case LineEditor::Effect::enter:
        // Enter may come with the cursor inside the line; input_line's line end must follow the
        // whole text.
        screen_.cursor() = shown.end;
        return editor.line();
      case LineEditor::Effect::stop:
        throw BreakRequest{};
    }
  }
}

// Writes the line from its start, blanks the cells of characters that are gone, and
// puts the text cursor at the editing position.
void LineEntry::redraw(const LineEditor& editor, Shown& shown) {
  // Taken before the cells are cleared; it tells how many old characters need blanking, one when
  // "abcd" became "abc".
  const std::size_t old_length = shown.cells.size();
  screen_.cursor() = shown.start;
  shown.cells.clear();
  for (char c : editor.line()) put(static_cast<unsigned char>(c), shown);
  // Saved before the blanks are written, as they move the cursor on.
  shown.end = screen_.cursor();
  for (std::size_t i = editor.line().size(); i < old_length; ++i) {
    text_.write_char(' ');
  }
  const std::size_t at = editor.cursor();
  // A cursor behind the last character has no cell of its own and uses the end position.
  screen_.cursor() = at < shown.cells.size() ? shown.cells[at] : shown.end;
}

// One character of the line; a wrap from the window's bottom row scrolls it.
void LineEntry::put(unsigned char code, Shown& shown) {
  const TextCursor before = screen_.cursor();
  // A column beyond the line width means the row is full and the next character wraps. This must
  // be tested before write_char, which does the scrolling.
  if (before.column > text_.line_width() && before.row >= text_window_bottom) {
    auto move_up = [](TextCursor& c) {
      // Positions below the window do not scroll, so they keep their row.
      if (c.row <= text_window_bottom) --c.row;
    };
    move_up(shown.start);
    for (TextCursor& cell : shown.cells) move_up(cell);
  }
  text_.write_char(code);
  // Read after writing, because a wrap changes the row. The cursor then stands one column past the
  // character, hence the step back.
  TextCursor drawn = screen_.cursor();
  --drawn.column;
  shown.cells.push_back(drawn);
}

}  // namespace devices
