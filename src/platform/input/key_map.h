// What a key press means: a key stroke for the game (a character code, or 0 and the PC
// scan code), Ctrl+Break, or one of the window's own keys. Keys are taken by position
// (the USB keyboard usage of their place), so every keyboard layout steers the same way
// and every platform maps its keys the same way once it names them by usage. The game's
// keys (arrows, Enter, Esc, Ctrl+Break) come from the keys bound to them; a bound key
// that types a character types it instead while a line is being entered.
#pragma once

#include <cstdint>
#include <string>

#include "platform/input/binding_table.h"

namespace platform {

// The keyboard usages the mapping names beside the bound keys.
namespace usage {
constexpr int a = 4;
constexpr int z = 29;
constexpr int enter = 40;
constexpr int backspace = 42;
constexpr int tab = 43;
constexpr int f1 = 58;
constexpr int f11 = 68;
constexpr int f12 = 69;
constexpr int insert = 73;
constexpr int home = 74;
constexpr int page_up = 75;
constexpr int delete_key = 76;
constexpr int end = 77;
constexpr int page_down = 78;
constexpr int keypad_enter = 88;
constexpr int keypad_1 = 89;
constexpr int keypad_3 = 91;
constexpr int keypad_7 = 95;
constexpr int keypad_9 = 97;
constexpr int keypad_0 = 98;
constexpr int keypad_period = 99;
}  // namespace usage

struct KeyPress {
  int usage = 0;  // the key's place; 0: a key without one
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;   // the keypad types digits
  bool fresh = true;       // pressed now, not repeated by the keyboard
  char layout_letter = 0;  // the letter 'a' to 'z' the layout gives the key; 0: none
};

struct KeyAction {
  enum class Kind : std::uint8_t {
    none,         // not a key of its own: its character comes as text, or it means nothing
    stroke,       // `bytes` is the key string
    break_key,    // Ctrl+Break
    full_screen,  // Alt+Enter, F11
    screenshot,   // F12
    mute,         // the mute key's binding: the sound off or on again
  };
  Kind kind = Kind::none;
  std::string bytes;
  bool bound = false;  // a game key's binding: the text the key types is not wanted
};

KeyAction key_action(const KeyPress& press, const Bindings& bindings, bool typing_line);

}  // namespace platform
