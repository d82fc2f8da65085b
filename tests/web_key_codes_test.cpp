// The browser's key presses, by KeyboardEvent.code and .key, as the game's key strokes.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/key_codes.h"

namespace platform::web {
namespace {

using Kind = KeyAction::Kind;

std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

TEST(BrowserKeys, GiveTheGamesStrokes) {
  struct Case {
    const char* name;
    KeyPress press;
    Kind kind;
    std::string bytes;
  };
  const Case cases[] = {
      {"arrow", {"ArrowLeft", "ArrowLeft"}, Kind::stroke, ext(75)},
      {"ctrl arrow", {"ArrowRight", "ArrowRight", true}, Kind::stroke, ext(116)},
      {"ctrl up has no code of its own", {"ArrowUp", "ArrowUp", true}, Kind::stroke, ext(72)},
      {"function key", {"F10", "F10"}, Kind::stroke, ext(68)},
      {"keypad without num lock", {"Numpad8", "ArrowUp"}, Kind::stroke, ext(72)},
      {"keypad with num lock types", {"Numpad8", "8"}, Kind::stroke, "8"},
      {"keypad period is del", {"NumpadDecimal", "Delete"}, Kind::stroke, ext(83)},
      {"escape", {"Escape", "Escape"}, Kind::stroke, "\x1b"},
      {"keypad enter", {"NumpadEnter", "Enter"}, Kind::stroke, "\r"},
      {"backspace", {"Backspace", "Backspace"}, Kind::stroke, "\b"},
      {"letter", {"KeyA", "A"}, Kind::stroke, "A"},
      {"ctrl letter", {"KeyC", "c", true}, Kind::stroke, "\x03"},
      {"ctrl letter of the layout", {"KeyQ", "a", true}, Kind::stroke, "\x01"},
      {"ctrl letter of its place", {"KeyZ", "\xD1\x8F", true}, Kind::stroke, "\x1a"},
      {"ctrl digit", {"Digit1", "1", true}, Kind::none, ""},
      {"altgr types", {"Digit2", "@", true, true}, Kind::stroke, "@"},
      {"accented", {"Quote", "\xC3\xA9"}, Kind::stroke, "\x82"},
      {"no code page 437 form", {"KeyE", "\xE2\x82\xAC"}, Kind::none, ""},
      {"dead key", {"BracketLeft", "Dead"}, Kind::none, ""},
      {"shift", {"ShiftLeft", "Shift"}, Kind::none, ""},
      {"ctrl pause", {"Pause", "Pause", true}, Kind::break_key, ""},
      {"ctrl scroll lock", {"ScrollLock", "ScrollLock", true}, Kind::break_key, ""},
      {"pause alone", {"Pause", "Pause"}, Kind::none, ""},
      {"f11", {"F11", "F11"}, Kind::full_screen, ""},
      {"alt enter", {"Enter", "Enter", false, true}, Kind::full_screen, ""},
      {"f12 is the browser's", {"F12", "F12"}, Kind::none, ""},
  };
  for (const Case& c : cases) {
    const KeyAction action = key_action(c.press);
    EXPECT_EQ(action.kind, c.kind) << c.name;
    EXPECT_EQ(action.bytes, c.bytes) << c.name;
  }
}

TEST(BrowserKeys, TheBrowserKeepsItsCtrlLetterShortcuts) {
  EXPECT_TRUE(key_action({"KeyR", "r", true}).browser_keeps);
  EXPECT_FALSE(key_action({"KeyR", "r"}).browser_keeps);
  EXPECT_FALSE(key_action({"ArrowLeft", "ArrowLeft", true}).browser_keeps);
}

}  // namespace
}  // namespace platform::web
