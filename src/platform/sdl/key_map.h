// What a key press means: a key stroke for the game (a character code, or 0 and
// the PC scan code), Ctrl+Break, or one of the window's own keys. Keys are taken by
// position (scancode), so every keyboard layout steers the same way. The game's keys
// (arrows, Enter, Esc, Ctrl+Break) come from the keys bound to them; a bound key that
// types a character types it instead while a line is being entered.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/binding_table.h"

namespace platform::sdl {

struct KeyAction {
  enum class Kind : std::uint8_t {
    none,         // not a key of its own: its character comes as text, or it means nothing
    stroke,       // `bytes` is the key string
    break_key,    // Ctrl+Break
    full_screen,  // Alt+Enter, F11
    screenshot,   // F12
  };
  Kind kind = Kind::none;
  std::string bytes;
  bool bound = false;  // a game key's binding: the text the key types is not wanted
};

KeyAction key_action(const SDL_KeyboardEvent& event, const Bindings& bindings, bool typing_line);

// Text typed while Ctrl (without Alt) is held belongs to a control key already
// delivered by key_action, so it is not typed a second time.
bool text_belongs_to_control_key(SDL_Keymod mod);

}  // namespace platform::sdl
