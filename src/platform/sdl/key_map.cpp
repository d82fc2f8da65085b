/*
 * Turns an SDL key event into a plain key press and leaves the choice of action to the shared
 * mapping.
 */
#include "platform/sdl/key_map.h"

namespace platform::sdl {

// The keyboard's usages are SDL's scancodes.
static_assert(SDL_SCANCODE_A == usage::a && SDL_SCANCODE_F12 == usage::f12 &&
              SDL_SCANCODE_KP_PERIOD == usage::keypad_period);

KeyAction key_action(const SDL_KeyboardEvent& event, const Bindings& bindings, bool typing_line) {
  const SDL_Keysym& key = event.keysym;
  // The scancode tells the key's place, the sym what the layout puts there: on a French keyboard
  // the key at usage::q gives 'a'. SDL's letter syms are ASCII, so the cast below yields the
  // letter.
  const bool layout_letter = key.sym >= SDLK_a && key.sym <= SDLK_z;
  const KeyPress press{.usage = key.scancode,
                       .ctrl = (key.mod & KMOD_CTRL) != 0,
                       .alt = (key.mod & KMOD_ALT) != 0,
                       .num_lock = (key.mod & KMOD_NUM) != 0,
                       .fresh = event.repeat == 0,
                       .layout_letter = layout_letter ? static_cast<char>(key.sym) : '\0'};
  return platform::key_action(press, bindings, typing_line);
}

bool text_belongs_to_control_key(SDL_Keymod mod) {
  return (mod & KMOD_CTRL) != 0 && (mod & KMOD_ALT) == 0;
}

}  // namespace platform::sdl
