#include "platform/input/key_map.h"

#include <array>
#include <optional>

#include "platform/keys/pc_keys.h"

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
    {usage::home, pc::scan::home, pc::scan::ctrl_home},
    {usage::end, pc::scan::end, pc::scan::ctrl_end},
    {usage::page_up, pc::scan::page_up, pc::scan::ctrl_page_up},
    {usage::page_down, pc::scan::page_down, pc::scan::ctrl_page_down},
    {usage::insert, pc::scan::insert, 0},
    {usage::delete_key, pc::scan::delete_key, 0},
    {usage::f1 + 0, pc::scan::f1 + 0, 0},
    {usage::f1 + 1, pc::scan::f1 + 1, 0},
    {usage::f1 + 2, pc::scan::f1 + 2, 0},
    {usage::f1 + 3, pc::scan::f1 + 3, 0},
    {usage::f1 + 4, pc::scan::f1 + 4, 0},
    {usage::f1 + 5, pc::scan::f1 + 5, 0},
    {usage::f1 + 6, pc::scan::f1 + 6, 0},
    {usage::f1 + 7, pc::scan::f1 + 7, 0},
    {usage::f1 + 8, pc::scan::f1 + 8, 0},
    {usage::f1 + 9, pc::scan::f1 + 9, 0},
}};
// clang-format on

// The keypad without Num Lock: the same codes as the cursor block (with Num Lock its
// digits come as text).
// clang-format off
constexpr std::array<ExtendedKey, 6> keypad_keys = {{
    {usage::keypad_7, pc::scan::home, pc::scan::ctrl_home},
    {usage::keypad_1, pc::scan::end, pc::scan::ctrl_end},
    {usage::keypad_9, pc::scan::page_up, pc::scan::ctrl_page_up},
    {usage::keypad_3, pc::scan::page_down, pc::scan::ctrl_page_down},
    {usage::keypad_0, pc::scan::insert, 0},
    {usage::keypad_period, pc::scan::delete_key, 0},
}};
// clang-format on

struct ControlKey {
  int usage;
  char code;
};

// Keys beside Enter and Esc whose character is a control code, which text input never
// delivers.
constexpr std::array<ControlKey, 2> control_keys = {{
    {usage::backspace, pc::backspace},
    {usage::tab, pc::tab},
}};

KeyAction stroke(std::string bytes) { return {KeyAction::Kind::stroke, std::move(bytes)}; }

KeyAction extended(const ExtendedKey& key, bool ctrl) {
  const std::uint8_t code = ctrl && key.ctrl_scan_code != 0 ? key.ctrl_scan_code : key.scan_code;
  return stroke(std::string(pc::extended(code)));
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
    if (*game_key == GameKey::mute) {
      return {press.fresh ? KeyAction::Kind::mute : KeyAction::Kind::none, {}, true};
    }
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
