#include "platform/key_map.h"

#include <array>
#include <optional>

namespace platform {

namespace {

struct ExtendedKey {
  int usage;
  std::uint8_t scan_code;       // alone or with Shift
  std::uint8_t ctrl_scan_code;  // with Ctrl; 0: the same as alone
};

// Keys without a character, beside the arrows: 0 followed by the PC scan code. One key a row.
// clang-format off
constexpr std::array<ExtendedKey, 16> extended_keys = {{
    {usage::home, 71, 119},
    {usage::end, 79, 117},
    {usage::page_up, 73, 132},
    {usage::page_down, 81, 118},
    {usage::insert, 82, 0},
    {usage::delete_key, 83, 0},
    {usage::f1 + 0, 59, 0},
    {usage::f1 + 1, 60, 0},
    {usage::f1 + 2, 61, 0},
    {usage::f1 + 3, 62, 0},
    {usage::f1 + 4, 63, 0},
    {usage::f1 + 5, 64, 0},
    {usage::f1 + 6, 65, 0},
    {usage::f1 + 7, 66, 0},
    {usage::f1 + 8, 67, 0},
    {usage::f1 + 9, 68, 0},
}};
// clang-format on

// The keypad without Num Lock: the same codes as the cursor block (with Num Lock its
// digits come as text).
// clang-format off
constexpr std::array<ExtendedKey, 6> keypad_keys = {{
    {usage::keypad_7, 71, 119},
    {usage::keypad_1, 79, 117},
    {usage::keypad_9, 73, 132},
    {usage::keypad_3, 81, 118},
    {usage::keypad_0, 82, 0},
    {usage::keypad_period, 83, 0},
}};
// clang-format on

struct ControlKey {
  int usage;
  char code;
};

// Keys beside Enter and Esc whose character is a control code, which text input never
// delivers.
constexpr std::array<ControlKey, 2> control_keys = {{
    {usage::backspace, 8},
    {usage::tab, 9},
}};

KeyAction stroke(std::string bytes) { return {KeyAction::Kind::stroke, std::move(bytes)}; }

KeyAction extended(const ExtendedKey& key, bool ctrl) {
  const std::uint8_t code = ctrl && key.ctrl_scan_code != 0 ? key.ctrl_scan_code : key.scan_code;
  return stroke(std::string{'\0', static_cast<char>(code)});
}

// Ctrl+letter's control code 1 to 26; the letter as the layout names it where it is one.
int control_letter(const KeyPress& press) {
  if (press.layout_letter >= 'a' && press.layout_letter <= 'z')
    return press.layout_letter - 'a' + 1;
  if (press.usage >= usage::a && press.usage <= usage::z) return press.usage - usage::a + 1;
  return 0;
}

bool types_character(const InputName& key, bool num_lock) {
  return key.typing == Typing::always || (key.typing == Typing::with_num_lock && num_lock);
}

// The game key a key gives by its binding; none when it is bound to none, or while a
// line is being entered when it types a character.
std::optional<GameKey> bound_game_key(const KeyPress& press, const Bindings& bindings,
                                      bool typing_line) {
  const Input input = key_input(press.usage);
  const std::optional<GameKey> game_key = bound_key(bindings, input);
  if (!game_key || !typing_line) return game_key;
  const InputName* name = name_of(input);
  const bool types = name != nullptr && types_character(*name, press.num_lock);
  return types ? std::nullopt : game_key;
}

}  // namespace

KeyAction key_action(const KeyPress& press, const Bindings& bindings, bool typing_line) {
  const bool ctrl = press.ctrl;
  const bool alt = press.alt;
  if (press.usage == usage::f11 || (alt && press.usage == usage::enter) ||
      (alt && press.usage == usage::keypad_enter)) {
    return {press.fresh ? KeyAction::Kind::full_screen : KeyAction::Kind::none, {}};
  }
  if (press.usage == usage::f12) {
    return {press.fresh ? KeyAction::Kind::screenshot : KeyAction::Kind::none, {}};
  }
  if (const std::optional<GameKey> game_key = bound_game_key(press, bindings, typing_line)) {
    if (*game_key != GameKey::break_key) {
      return {KeyAction::Kind::stroke, game_key_stroke(*game_key, ctrl), true};
    }
    // Ctrl+Break's keys count with Ctrl; alone they are any other key.
    if (ctrl) return {KeyAction::Kind::break_key, {}, true};
  }
  for (const ExtendedKey& extended_key : extended_keys) {
    if (extended_key.usage == press.usage) return extended(extended_key, ctrl);
  }
  if (!press.num_lock) {
    for (const ExtendedKey& keypad_key : keypad_keys) {
      if (keypad_key.usage == press.usage) return extended(keypad_key, ctrl);
    }
  }
  for (const ControlKey& control_key : control_keys) {
    if (control_key.usage == press.usage) return stroke(std::string(1, control_key.code));
  }
  if (ctrl && !alt) {
    if (const int code = control_letter(press); code != 0) {
      return stroke(std::string(1, static_cast<char>(code)));
    }
  }
  return {};
}

}  // namespace platform
