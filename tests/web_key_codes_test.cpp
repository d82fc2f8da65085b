// The browser's key presses, by KeyboardEvent.code and .key, as the game's key strokes:
// the same as the desktop's for every key, with the same bindings.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/key_map.h"
#include "platform/web/key_codes.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace platform::web {
namespace {

using Kind = KeyAction::Kind;

// A stroke of two bytes, zero and then the scan code, so ext(75) is {0, 75}. The braces matter: in
// parentheses the same arguments would mean zero copies of the second character, an empty string.
std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// Runs single key presses through key_action with the default bindings and checks both the kind of
// action and its exact bytes.
TEST(BrowserKeys, GiveTheGamesStrokes) {
  struct Case {
    const char* name;
    // Filled in the order code, key, ctrl, alt; modifiers left out are false. The code names the
    // key's place on the keyboard, the key is what the layout makes of it.
    KeyPress press;
    Kind kind;
    std::string bytes;
  };
  // Ctrl with a letter gives its position in the alphabet, so "c" is 3. The layout's letter comes
  // first: the KeyQ place typing "a" gives 1. If the layout gives no Latin letter, the place
  // decides, so KeyZ gives 26. Ctrl and Alt together count as AltGr and type the character. Other
  // text is turned into code page 437, and a character with no form there gives no stroke.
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
    // The last argument says that a line is being typed, so letters come through as text.
    const KeyAction action = key_action(c.press, default_bindings(), true);
    EXPECT_EQ(action.kind, c.kind) << c.name;
    EXPECT_EQ(action.bytes, c.bytes) << c.name;
  }
}

TEST(BrowserKeys, TheBrowserKeepsItsCtrlLetterShortcuts) {
  const Bindings bindings = default_bindings();
  // Ctrl with a letter is left to the browser during the flight. The next two checks show that
  // neither the letter alone nor Ctrl with an arrow is.
  EXPECT_TRUE(key_action({"KeyR", "r", true}, bindings, false).browser_keeps);
  EXPECT_FALSE(key_action({"KeyR", "r"}, bindings, false).browser_keeps);
  EXPECT_FALSE(key_action({"ArrowLeft", "ArrowLeft", true}, bindings, false).browser_keeps);
}

// Builds the SDL event for a key held with the given modifiers. SDL scancodes use the USB usage
// numbers, so the usage converts by a cast. The key symbol stays zero, leaving the place and the
// modifiers to identify the key.
SDL_KeyboardEvent sdl_press(int usage, int mod) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  event.keysym.scancode = static_cast<SDL_Scancode>(usage);
  event.keysym.mod = static_cast<Uint16>(mod);
  return event;
}

// Starts from the defaults and lays the given lines over them, so settings not named keep their
// default keys.
Bindings bindings_from(std::string_view settings_file) {
  settings::Settings chosen = settings::defaults();
  std::vector<std::string> problems;
  settings::apply_settings_file(settings_file, "trench.conf", chosen, problems);
  // A misspelt line would otherwise leave the defaults in place and the caller would be testing
  // the wrong bindings.
  EXPECT_TRUE(problems.empty());
  return chosen.bindings;
}

// Every place the page knows gives what the desktop's key of that place gives, with the
// default bindings and with keys rebound in the settings, in the flight and in a line.
// Only F12 differs: the desktop's screenshot, the browser's own key.
TEST(BrowserKeys, EveryCodeGivesTheDesktopsStrokeForItsKey) {
  // The second set gives one action two keys and moves others onto Space and F10, which have a
  // meaning of their own by default.
  const Bindings bindings[] = {default_bindings(),
                               bindings_from("steer-up = W\nsteer-left = A, Left\n"
                                             "key-enter = Space\nkey-break = F10\n")};
  // One modifier state in both forms: two flags for the browser's press and SDL's mask for the
  // desktop's.
  struct Modifiers {
    bool ctrl, alt;
    int sdl;
  };
  const Modifiers modifiers[] = {
      {false, false, KMOD_NONE}, {true, false, KMOD_LCTRL}, {false, true, KMOD_LALT}};
  for (const Bindings& bound : bindings) {
    for (const bool typing_line : {false, true}) {
      for (const Modifiers& mod : modifiers) {
        // Each row pairs a browser code with its USB usage, so both sides are asked about the same
        // physical key.
        for (const BrowserCode& row : browser_codes) {
          if (row.code == "F12") continue;
          // A name for the key's text: the characters the desktop types come as text.
          const KeyAction web =
              key_action({row.code, "Unidentified", mod.ctrl, mod.alt}, bound, typing_line);
          const platform::KeyAction sdl =
              sdl::key_action(sdl_press(row.usage, mod.sdl), bound, typing_line);
          // The checks sit four loops deep, so the message has to carry the code, modifiers and
          // mode to identify a failure.
          const std::string name = std::string(row.code) + " ctrl " + std::to_string(mod.ctrl) +
                                   " alt " + std::to_string(mod.alt) + " line " +
                                   std::to_string(typing_line);
          EXPECT_EQ(web.kind, sdl.kind) << name;
          EXPECT_EQ(web.bytes, sdl.bytes) << name;
          // Compared as well because two presses can agree in kind and bytes and still differ
          // here.
          EXPECT_EQ(web.bound, sdl.bound) << name;
        }
      }
    }
  }
  // Fixed numbers check the lookup by name, which the loops above bypass by reading the rows
  // directly. A code that is not in the table gives 0.
  EXPECT_EQ(usage_of("KeyA"), 4);
  EXPECT_EQ(usage_of("ArrowLeft"), 80);
  EXPECT_EQ(usage_of("Numpad4"), 92);
  EXPECT_EQ(usage_of("IntlRo"), 0);
}

TEST(BrowserKeys, ARebindingInTheSettingsAppliesToTheBrowserAsToTheDesktop) {
  // Naming a setting replaces its default keys instead of adding to them, so the Up arrow loses
  // its action.
  const Bindings wasd = bindings_from("steer-up = W\n");
  const std::string up{'\0', 72};
  // The press carries the text "w", yet in the flight the binding wins and gives the Up arrow's
  // stroke.
  EXPECT_EQ(key_action({"KeyW", "w"}, wasd, false).bytes, up);
  // 26 is the USB usage of W, and 82 below is that of the Up arrow.
  EXPECT_EQ(sdl::key_action(sdl_press(26, KMOD_NONE), wasd, false).bytes, up);
  // Up is replaced on both; W still types in a line.
  EXPECT_EQ(key_action({"ArrowUp", "ArrowUp"}, wasd, false).kind, KeyAction::Kind::none);
  EXPECT_EQ(sdl::key_action(sdl_press(82, KMOD_NONE), wasd, false).kind, KeyAction::Kind::none);
  // The same press and bindings as above; only the typing flag differs, and it turns the key back
  // into its letter.
  EXPECT_EQ(key_action({"KeyW", "w"}, wasd, true).bytes, "w");
}

}  // namespace
}  // namespace platform::web
