#include "platform/web/key_codes.h"

#include "platform/input/cp437.h"

namespace platform::web {

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The key's text when it is one character (not a name such as "Shift" or "Dead").
bool is_one_character(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length;
}

// The letter the layout gives the key, in lower case; 0 when its text is no letter.
char layout_letter(std::string_view key) {
  if (key.size() != 1 || !is_letter(key[0])) return 0;
  return static_cast<char>(key[0] | 0x20);
}

}  // namespace

int usage_of(std::string_view code) {
  for (const BrowserCode& row : browser_codes) {
    if (row.code == code) return row.usage;
  }
  return 0;
}

KeyAction key_action(const KeyPress& press, const Bindings& bindings, bool typing_line) {
  const int usage = usage_of(press.code);
  const char letter = layout_letter(press.key);
  // A keypad key whose text is a character types digits: Num Lock is on.
  const platform::KeyPress key{.usage = usage,
                               .ctrl = press.ctrl,
                               .alt = press.alt,
                               .num_lock = is_one_character(press.key),
                               .fresh = true,
                               .layout_letter = letter};
  KeyAction action{platform::key_action(key, bindings, typing_line)};
  using Kind = KeyAction::Kind;
  if (action.kind == Kind::screenshot) return {};  // F12 stays the browser's
  const bool ctrl_only = press.ctrl && !press.alt;
  if (action.kind == Kind::stroke) {
    // Ctrl+letter's control codes go to the game and the browser's shortcuts stay.
    action.browser_keeps =
        ctrl_only && !action.bound && (letter != 0 || (usage >= usage::a && usage <= usage::z));
    return action;
  }
  if (action.kind != Kind::none || ctrl_only) return action;
  // Ctrl with Alt is AltGr on many layouts: its characters are typed.
  if (is_one_character(press.key)) {
    const std::string codes = cp437_from_utf8(press.key);
    if (codes.size() == 1) action = {{Kind::stroke, codes}};
  }
  return action;
}

int key_number(std::string_view code) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(hash & 0x7FFFFFFF);
}

}  // namespace platform::web
