#include "platform/sdl/key_map.h"

#include <array>
#include <optional>

namespace platform::sdl {

namespace {

struct ExtendedKey {
  SDL_Scancode scancode;
  std::uint8_t scan_code;       // alone or with Shift
  std::uint8_t ctrl_scan_code;  // with Ctrl; 0: the same as alone
};

// The keyboard's usages are SDL's scancodes.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_PERIOD == 99);

// Keys without a character, beside the arrows: 0 followed by the PC scan code. One key a row.
// clang-format off
constexpr std::array<ExtendedKey, 16> extended_keys = {{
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
constexpr std::array<ExtendedKey, 6> keypad_keys = {{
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

// Keys beside Enter and Esc whose character is a control code, which text input never
// delivers.
constexpr std::array<ControlKey, 2> control_keys = {{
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

bool types_character(const InputName& key, SDL_Keymod mod) {
  return key.typing == Typing::always ||
         (key.typing == Typing::with_num_lock && (mod & KMOD_NUM) != 0);
}

// The game key a key gives by its binding; none when it is bound to none, or while a
// line is being entered when it types a character.
std::optional<GameKey> bound_game_key(const SDL_Keysym& key, const Bindings& bindings,
                                      bool typing_line) {
  const Input input = key_input(key.scancode);
  const std::optional<GameKey> game_key = bound_key(bindings, input);
  if (!game_key || !typing_line) return game_key;
  const InputName* name = name_of(input);
  const bool types = name != nullptr && types_character(*name, static_cast<SDL_Keymod>(key.mod));
  return types ? std::nullopt : game_key;
}

}  // namespace

KeyAction key_action(const SDL_KeyboardEvent& event, const Bindings& bindings, bool typing_line) {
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
  if (const std::optional<GameKey> game_key = bound_game_key(key, bindings, typing_line)) {
    if (*game_key != GameKey::break_key) {
      return {KeyAction::Kind::stroke, game_key_stroke(*game_key, ctrl), true};
    }
    // Ctrl+Break's keys count with Ctrl; alone they are any other key.
    if (ctrl) return {KeyAction::Kind::break_key, {}, true};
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
