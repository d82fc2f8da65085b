#include "platform/web/key_codes.h"

#include <array>

#include "platform/cp437.h"

namespace platform::web {

namespace {

struct ExtendedKey {
  std::string_view code;
  std::uint8_t scan_code;       // alone or with Shift
  std::uint8_t ctrl_scan_code;  // with Ctrl; 0: the same as alone
};

// Keys without a character: 0 followed by the PC scan code. One key a row.
// clang-format off
constexpr std::array<ExtendedKey, 20> extended_keys = {{
    {"ArrowUp", 72, 0},
    {"ArrowDown", 80, 0},
    {"ArrowLeft", 75, 115},
    {"ArrowRight", 77, 116},
    {"Home", 71, 119},
    {"End", 79, 117},
    {"PageUp", 73, 132},
    {"PageDown", 81, 118},
    {"Insert", 82, 0},
    {"Delete", 83, 0},
    {"F1", 59, 0},
    {"F2", 60, 0},
    {"F3", 61, 0},
    {"F4", 62, 0},
    {"F5", 63, 0},
    {"F6", 64, 0},
    {"F7", 65, 0},
    {"F8", 66, 0},
    {"F9", 67, 0},
    {"F10", 68, 0},
}};
// clang-format on

// The keypad without Num Lock: the same codes as the cursor block. With Num Lock its
// keys give digits as their text, which is typed instead.
// clang-format off
constexpr std::array<ExtendedKey, 10> keypad_keys = {{
    {"Numpad8", 72, 0},
    {"Numpad2", 80, 0},
    {"Numpad4", 75, 115},
    {"Numpad6", 77, 116},
    {"Numpad7", 71, 119},
    {"Numpad1", 79, 117},
    {"Numpad9", 73, 132},
    {"Numpad3", 81, 118},
    {"Numpad0", 82, 0},
    {"NumpadDecimal", 83, 0},
}};
// clang-format on

struct ControlKey {
  std::string_view code;
  char character;
};

// Keys whose character is a control code.
constexpr std::array<ControlKey, 5> control_keys = {{
    {"Escape", 27},
    {"Enter", 13},
    {"NumpadEnter", 13},
    {"Backspace", 8},
    {"Tab", 9},
}};

KeyAction stroke(std::string bytes) { return {KeyAction::Kind::stroke, std::move(bytes)}; }

KeyAction extended(const ExtendedKey& key, bool ctrl) {
  const std::uint8_t code = ctrl && key.ctrl_scan_code != 0 ? key.ctrl_scan_code : key.scan_code;
  return stroke(std::string{'\0', static_cast<char>(code)});
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Ctrl+letter's control code 1 to 26; the letter as the layout names it where it is one.
int control_letter(const KeyPress& press) {
  if (press.key.size() == 1 && is_letter(press.key[0])) return (press.key[0] | 0x20) - 'a' + 1;
  constexpr std::string_view letter_prefix = "Key";
  if (press.code.size() == letter_prefix.size() + 1 && press.code.starts_with(letter_prefix) &&
      is_letter(press.code.back())) {
    return (press.code.back() | 0x20) - 'a' + 1;
  }
  return 0;
}

// The key's text when it is one character (not a name such as "Shift" or "Dead").
bool is_one_character(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length;
}

}  // namespace

KeyAction key_action(const KeyPress& press) {
  if (press.code == "F11" ||
      (press.alt && (press.code == "Enter" || press.code == "NumpadEnter"))) {
    return {KeyAction::Kind::full_screen, {}};
  }
  if (press.ctrl && (press.code == "Pause" || press.code == "ScrollLock")) {
    return {KeyAction::Kind::break_key, {}};
  }
  for (const ExtendedKey& key : extended_keys) {
    if (key.code == press.code) return extended(key, press.ctrl);
  }
  if (!is_one_character(press.key)) {
    for (const ExtendedKey& key : keypad_keys) {
      if (key.code == press.code) return extended(key, press.ctrl);
    }
  }
  for (const ControlKey& key : control_keys) {
    if (key.code == press.code) return stroke(std::string(1, key.character));
  }
  if (press.ctrl && !press.alt) {
    if (const int code = control_letter(press); code != 0) {
      KeyAction action = stroke(std::string(1, static_cast<char>(code)));
      action.browser_keeps = true;
      return action;
    }
    return {};
  }
  // Ctrl with Alt is AltGr on many layouts: its characters are typed.
  if (is_one_character(press.key)) {
    const std::string codes = cp437_from_utf8(press.key);
    if (codes.size() == 1) return stroke(codes);
  }
  return {};
}

int key_number(std::string_view code) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(hash & 0x7FFFFFFF);
}

}  // namespace platform::web
