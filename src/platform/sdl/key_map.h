// SDL's key events as key presses of the shared key mapping: SDL's scancodes are the
// keyboard's usages, its modifiers Ctrl, Alt and Num Lock.
#pragma once

#include <SDL.h>

#include "platform/input/binding_table.h"
#include "platform/input/key_map.h"

namespace platform::sdl {

KeyAction key_action(const SDL_KeyboardEvent& event, const Bindings& bindings, bool typing_line);

// Text typed while Ctrl (without Alt) is held belongs to a control key already
// delivered by key_action, so it is not typed a second time.
bool text_belongs_to_control_key(SDL_Keymod mod);

}  // namespace platform::sdl
