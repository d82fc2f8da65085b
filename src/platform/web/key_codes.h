// What a browser key press means: a key stroke for the game (a character code, or 0 and
// the PC scan code), Ctrl+Break, or one of the page's own keys. Keys are taken by
// position (KeyboardEvent.code), so every keyboard layout steers the same way; the
// characters come from the key's text (KeyboardEvent.key).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::web {

struct KeyPress {
  std::string_view code;  // KeyboardEvent.code: "ArrowUp", "KeyA", "Numpad8", ...
  std::string_view key;   // KeyboardEvent.key: "ArrowUp", "a", "8", "Dead", ...
  bool ctrl = false;
  bool alt = false;
};

struct KeyAction {
  enum class Kind : std::uint8_t {
    none,         // nothing for the game: left to the browser
    stroke,       // `bytes` is the key string
    break_key,    // Ctrl+Break
    full_screen,  // Alt+Enter, F11
  };
  Kind kind = Kind::none;
  std::string bytes;
  bool browser_keeps = false;  // the browser's own use of the key stays (Ctrl+R, ...)
};

KeyAction key_action(const KeyPress& press);

// A number for the key's place (KeyboardEvent.code), as the keyboard's repeat names keys.
int key_number(std::string_view code);

}  // namespace platform::web
