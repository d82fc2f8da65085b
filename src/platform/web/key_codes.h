// What a browser key press means. Keys are taken by position: KeyboardEvent.code names
// the key's place, which the table below turns into the keyboard's usage, and from there
// the shared key mapping and the bindings give the key stroke, as on the desktop. The
// characters the mapping leaves to text come from the key's text (KeyboardEvent.key).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/binding_table.h"
#include "platform/input/key_map.h"

namespace platform::web {

struct KeyPress {
  std::string_view code;  // KeyboardEvent.code: "ArrowUp", "KeyA", "Numpad8", ...
  std::string_view key;   // KeyboardEvent.key: "ArrowUp", "a", "8", "Dead", ...
  bool ctrl = false;
  bool alt = false;
};

struct KeyAction : platform::KeyAction {
  bool browser_keeps = false;  // the browser's own use of the key stays (Ctrl+R, ...)
};

struct BrowserCode {
  std::string_view code;  // KeyboardEvent.code
  int usage;              // the keyboard's usage of that place
};

// Every place the game knows, by its KeyboardEvent.code.
// clang-format off
inline constexpr std::array browser_codes = {
    BrowserCode{"KeyA", 4}, BrowserCode{"KeyB", 5}, BrowserCode{"KeyC", 6}, BrowserCode{"KeyD", 7},
    BrowserCode{"KeyE", 8}, BrowserCode{"KeyF", 9}, BrowserCode{"KeyG", 10}, BrowserCode{"KeyH", 11},
    BrowserCode{"KeyI", 12}, BrowserCode{"KeyJ", 13}, BrowserCode{"KeyK", 14}, BrowserCode{"KeyL", 15},
    BrowserCode{"KeyM", 16}, BrowserCode{"KeyN", 17}, BrowserCode{"KeyO", 18}, BrowserCode{"KeyP", 19},
    BrowserCode{"KeyQ", 20}, BrowserCode{"KeyR", 21}, BrowserCode{"KeyS", 22}, BrowserCode{"KeyT", 23},
    BrowserCode{"KeyU", 24}, BrowserCode{"KeyV", 25}, BrowserCode{"KeyW", 26}, BrowserCode{"KeyX", 27},
    BrowserCode{"KeyY", 28}, BrowserCode{"KeyZ", 29},
    BrowserCode{"Digit1", 30}, BrowserCode{"Digit2", 31}, BrowserCode{"Digit3", 32},
    BrowserCode{"Digit4", 33}, BrowserCode{"Digit5", 34}, BrowserCode{"Digit6", 35},
    BrowserCode{"Digit7", 36}, BrowserCode{"Digit8", 37}, BrowserCode{"Digit9", 38},
    BrowserCode{"Digit0", 39},
    BrowserCode{"Enter", 40}, BrowserCode{"Escape", 41}, BrowserCode{"Backspace", 42},
    BrowserCode{"Tab", 43}, BrowserCode{"Space", 44}, BrowserCode{"Minus", 45},
    BrowserCode{"Equal", 46}, BrowserCode{"BracketLeft", 47}, BrowserCode{"BracketRight", 48},
    BrowserCode{"Backslash", 49}, BrowserCode{"Semicolon", 51}, BrowserCode{"Quote", 52},
    BrowserCode{"Backquote", 53}, BrowserCode{"Comma", 54}, BrowserCode{"Period", 55},
    BrowserCode{"Slash", 56},
    BrowserCode{"F1", 58}, BrowserCode{"F2", 59}, BrowserCode{"F3", 60}, BrowserCode{"F4", 61},
    BrowserCode{"F5", 62}, BrowserCode{"F6", 63}, BrowserCode{"F7", 64}, BrowserCode{"F8", 65},
    BrowserCode{"F9", 66}, BrowserCode{"F10", 67}, BrowserCode{"F11", 68}, BrowserCode{"F12", 69},
    BrowserCode{"ScrollLock", 71}, BrowserCode{"Pause", 72}, BrowserCode{"Insert", 73},
    BrowserCode{"Home", 74}, BrowserCode{"PageUp", 75}, BrowserCode{"Delete", 76},
    BrowserCode{"End", 77}, BrowserCode{"PageDown", 78},
    BrowserCode{"ArrowRight", 79}, BrowserCode{"ArrowLeft", 80}, BrowserCode{"ArrowDown", 81},
    BrowserCode{"ArrowUp", 82},
    BrowserCode{"NumpadDivide", 84}, BrowserCode{"NumpadMultiply", 85},
    BrowserCode{"NumpadSubtract", 86}, BrowserCode{"NumpadAdd", 87}, BrowserCode{"NumpadEnter", 88},
    BrowserCode{"Numpad1", 89}, BrowserCode{"Numpad2", 90}, BrowserCode{"Numpad3", 91},
    BrowserCode{"Numpad4", 92}, BrowserCode{"Numpad5", 93}, BrowserCode{"Numpad6", 94},
    BrowserCode{"Numpad7", 95}, BrowserCode{"Numpad8", 96}, BrowserCode{"Numpad9", 97},
    BrowserCode{"Numpad0", 98}, BrowserCode{"NumpadDecimal", 99},
};
// clang-format on

// The usage of a KeyboardEvent.code; 0 for a place the game does not know.
int usage_of(std::string_view code);

// `typing_line`: a line is being entered, where bound keys type their characters.
KeyAction key_action(const KeyPress& press, const Bindings& bindings, bool typing_line);

// A number for the key's place (KeyboardEvent.code), as the keyboard's repeat names keys.
int key_number(std::string_view code);

}  // namespace platform::web
