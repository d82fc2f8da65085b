#include "platform/sdl/key_map.h"

#include <array>

namespace platform::sdl {

namespace {

struct ExtendedKey {
  SDL_Scancode scancode;
  std::uint8_t scan_code;       // alone or with Shift
  std::uint8_t ctrl_scan_code;  // with Ctrl; 0: the same as alone
};

// Keys without a character: 0 followed by the PC scan code. One key a row.
// clang-format off
constexpr std::array<ExtendedKey, 20> extended_keys = {{
    {SDL_SCANCODE_UP, 72, 0},
    {SDL_SCANCODE_DOWN, 80, 0},
    {SDL_SCANCODE_LEFT, 75, 115},
    {SDL_SCANCODE_RIGHT, 77, 116},
    {SDL_SCANCODE_HOME, 71, 119},
    {SDL_SCANCODE_END, 79, 117},
    {SDL_SCANCODE_PAGEUP, 73, 132},
    {SDL_SCANCODE_PAGEDOWN, 81, 118},
    {SDL_SCANCODE_INSERT, 82, 0},
    {SDL_SCANCODE_DELETE, 83, 0},
    {SDL_SCANCODE_F1, 59, 0},
    {SDL_SCANCODE_F2, 60, 0},
    {SDL_SCANCODE_F3, 61, 0},
    {SDL_SCANCODE_F4, 62, 0},
    {SDL_SCANCODE_F5, 63, 0},
    {SDL_SCANCODE_F6, 64, 0},
    {SDL_SCANCODE_F7, 65, 0},
    {SDL_SCANCODE_F8, 66, 0},
    {SDL_SCANCODE_F9, 67, 0},
    {SDL_SCANCODE_F10, 68, 0},
}};
// clang-format on

// The keypad without Num Lock: the same codes as the cursor block (with Num Lock its
// digits come as text).
// clang-format off
constexpr std::array<ExtendedKey, 10> keypad_keys = {{
    {SDL_SCANCODE_KP_8, 72, 0},
    {SDL_SCANCODE_KP_2, 80, 0},
    {SDL_SCANCODE_KP_4, 75, 115},
    {SDL_SCANCODE_KP_6, 77, 116},
    {SDL_SCANCODE_KP_7, 71, 119},
    {SDL_SCANCODE_KP_1, 79, 117},
    {SDL_SCANCODE_KP_9, 73, 132},
    {SDL_SCANCODE_KP_3, 81, 118},
    {SDL_SCANCODE_KP_0, 82, 0},
    {SDL_SCANCODE_KP_PERIOD, 83, 0},
}};
// clang-format on

struct ControlKey {
  SDL_Scancode scancode;
  char code;
};

// Keys whose character is a control code, which text input never delivers.
constexpr std::array<ControlKey, 5> control_keys = {{
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
}};

KeyAction stroke(std::string bytes) { return {KeyAction::Kind::stroke, std::move(bytes)}; }

KeyAction extended(const ExtendedKey& key, bool ctrl) {
  const std::uint8_t code = ctrl && key.ctrl_scan_code != 0 ? key.ctrl_scan_code : key.scan_code;
  return stroke(std::string{'\0', static_cast<char>(code)});
}

// Ctrl+letter's control code 1 to 26; the letter as the layout names it where it is one.
int control_letter(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a + 1;
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    return key.scancode - SDL_SCANCODE_A + 1;
  }
  return 0;
}

}  // namespace

KeyAction key_action(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool fresh = event.repeat == 0;

  if (key.scancode == SDL_SCANCODE_F11 || (alt && key.scancode == SDL_SCANCODE_RETURN) ||
      (alt && key.scancode == SDL_SCANCODE_KP_ENTER)) {
    return {fresh ? KeyAction::Kind::full_screen : KeyAction::Kind::none, {}};
  }
  if (key.scancode == SDL_SCANCODE_F12) {
    return {fresh ? KeyAction::Kind::screenshot : KeyAction::Kind::none, {}};
  }
  if (ctrl && (key.scancode == SDL_SCANCODE_PAUSE || key.scancode == SDL_SCANCODE_SCROLLLOCK)) {
    return {KeyAction::Kind::break_key, {}};
  }
  for (const ExtendedKey& extended_key : extended_keys) {
    if (extended_key.scancode == key.scancode) return extended(extended_key, ctrl);
  }
  if ((key.mod & KMOD_NUM) == 0) {
    for (const ExtendedKey& keypad_key : keypad_keys) {
      if (keypad_key.scancode == key.scancode) return extended(keypad_key, ctrl);
    }
  }
  for (const ControlKey& control_key : control_keys) {
    if (control_key.scancode == key.scancode) return stroke(std::string(1, control_key.code));
  }
  if (ctrl && !alt) {
    if (const int code = control_letter(key); code != 0) {
      return stroke(std::string(1, static_cast<char>(code)));
    }
  }
  return {};
}

bool text_belongs_to_control_key(SDL_Keymod mod) {
  return (mod & KMOD_CTRL) != 0 && (mod & KMOD_ALT) == 0;
}

}  // namespace platform::sdl
