// The binding table: which keys and controller inputs give the game's keys, by default
// and as the settings file rebinds them, and what a key press gives with the bindings,
// in the flight and while a line is being entered.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/input/binding_table.h"
#include "platform/sdl/key_map.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace platform::sdl {
namespace {

// Goes through the setting's own text form, so the cases can compare readable input lists in the
// order the settings print them. The lookup is dereferenced unchecked: the name must be that of a
// real setting.
std::string bound_text(const settings::Settings& settings, std::string_view name) {
  return settings::value_text(*settings::setting_named(name), settings);
}

// Feeds settings text to the parser and compares both the bindings that result and the exact
// complaints. A line that is refused leaves the setting as it was before that line.
TEST(Bindings, SettingsLinesAddReplaceOrAreReportedOnceAndIgnored) {
  struct Case {
    const char* name;
    std::string file;
    // A case lists just the settings it is about; a change to one that is not listed goes
    // unnoticed here.
    std::map<std::string, std::string> bound;  // settings and their inputs afterwards
    std::vector<std::string> problems;
  };
  // The prefix repeats the label handed to apply_settings_file below, so the two must change
  // together.
  const std::string line1 = "trench.conf line 1: ";
  // Keyboard and controller inputs are replaced as separate groups. "steer-left = Left, A" drops
  // Keypad 4 but keeps Pad Left and Stick Left, while "Up, Pad A" names both groups and so
  // replaces all four defaults. An input serves one of these keys at a time: that same line takes
  // Up from steer-up and Pad A from key-enter.
  const Case cases[] = {
      {"defaults",
       "",
       {{"steer-up", "Up, Keypad 8, Pad Up, Stick Up"},
        {"steer-down", "Down, Keypad 2, Pad Down, Stick Down"},
        {"steer-left", "Left, Keypad 4, Pad Left, Stick Left"},
        {"steer-right", "Right, Keypad 6, Pad Right, Stick Right"},
        {"key-enter", "Enter, Keypad Enter, Pad A, Pad Start"},
        {"key-esc", "Esc, Pad B, Pad Back"},
        {"key-break", "Pause, Scroll Lock"}},
       {}},
      {"a key added beside the arrow",
       "steer_left = x\nsteer-left = Left, A\n",
       {{"steer-left", "Left, A, Pad Left, Stick Left"}},
       {line1 + "no setting is called \"steer_left\""}},
      {"keys replace the keys and keep the controller",
       "steer-up = W\nsteer-down=s\n",
       {{"steer-up", "W, Pad Up, Stick Up"}, {"steer-down", "S, Pad Down, Stick Down"}},
       {}},
      {"controller inputs replace the controller's and keep the keys",
       "key-enter = Pad X, Pad RT",
       {{"key-enter", "Enter, Keypad Enter, Pad X, Pad RT"}},
       {}},
      {"an input moves from the key that had it",
       "steer-left = Up, Pad A\n",
       {{"steer-left", "Up, Pad A"},
        {"steer-up", "Keypad 8, Pad Up, Stick Up"},
        {"key-enter", "Enter, Keypad Enter, Pad Start"}},
       {}},
      {"names in any case, spaces around them, an input named twice",
       "key-esc =  q ,KEYPAD minus, Q\n",
       {{"key-esc", "Q, Keypad Minus, Pad B, Pad Back"}},
       {}},
      {"an unknown input leaves the line out",
       "steer-right = D, Shift\n",
       {{"steer-right", "Right, Keypad 6, Pad Right, Stick Right"}},
       {line1 + "steer-right must be keys and controller inputs by name, such as Up, W, Space, "
                "Keypad 8, Pad A, Stick Up, not \"D, Shift\"; using Right, Keypad 6, Pad Right, "
                "Stick Right"}},
      {"an empty list or an empty name",
       "steer-up =\nsteer-up = W,,S\n",
       {{"steer-up", "Up, Keypad 8, Pad Up, Stick Up"}},
       {line1 + "steer-up must be keys and controller inputs by name, such as Up, W, Space, "
                "Keypad 8, Pad A, Stick Up, not \"\"; using Up, Keypad 8, Pad Up, Stick Up",
        "trench.conf line 2: steer-up must be keys and controller inputs by name, such as Up, W, "
        "Space, Keypad 8, Pad A, Stick Up, not \"W,,S\"; using Up, Keypad 8, Pad Up, Stick Up"}},
      {"Ctrl+Break stays on the keyboard",
       "key-break = F10\nkey-break = Pad Guide\n",
       {{"key-break", "F10"}},
       {"trench.conf line 2: key-break must be keys by name, such as Pause, Scroll Lock, not "
        "\"Pad Guide\"; using F10"}},
  };
  for (const Case& c : cases) {
    // Fresh defaults for each case keep one case's rebinding out of the next. Within a case the
    // lines build on each other: after "key-break = F10" the refused "Pad Guide" reports that F10
    // stays in use.
    settings::Settings chosen = settings::defaults();
    std::vector<std::string> problems;
    // The first argument is the text of the settings, not a path; "trench.conf" is the name the
    // complaints give it.
    settings::apply_settings_file(c.file, "trench.conf", chosen, problems);
    for (const auto& [name, inputs] : c.bound)
      EXPECT_EQ(bound_text(chosen, name), inputs) << c.name;
    // Comparing the whole list also catches a complaint that is extra, repeated or out of order.
    EXPECT_EQ(problems, c.problems) << c.name;
  }
}

TEST(Bindings, EveryNameReadsBackAsItsInputAndEveryDefaultIsAName) {
  // The row is taken by reference because its address in the table is compared below; a copy would
  // not match.
  for (const InputName& row : input_names) {
    const auto inputs = parse_inputs(row.name);
    // Ends the test at a name that cannot be parsed, since the next line dereferences the result.
    ASSERT_TRUE(inputs) << row.name;
    EXPECT_EQ(inputs_text(*inputs), row.name);
    // Two rows with the same input would fail here: the lookup gives one row for an input, so the
    // other row's address differs.
    EXPECT_EQ(name_of(row.input), &row) << row.name << " is not the only name of its input";
  }
  // The defaults text must be spelled and ordered just as inputs_text prints it. The key's enum
  // value is its index in the bindings.
  for (const GameKeyRow& row : game_keys) {
    EXPECT_EQ(inputs_text(default_bindings()[static_cast<std::size_t>(row.key)]), row.defaults);
  }
}

// Fills in the physical key and the modifiers and leaves the rest zero, the layout's key code
// (keysym.sym) included, so the expected results have to come from the scancode. The modifiers are
// an int so that KMOD flags can be combined.
SDL_KeyboardEvent press(SDL_Scancode scancode, int mod = KMOD_NONE) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  event.keysym.scancode = scancode;
  event.keysym.mod = static_cast<Uint16>(mod);
  return event;
}

TEST(Bindings, AKeyGivesItsBindingAndTypesItsCharacterWhileALineIsEntered) {
  using Kind = KeyAction::Kind;
  Bindings wasd = default_bindings();
  // Up is not named again, so the arrow loses its binding ("Up replaced" expects nothing); the
  // next line names Left beside A to keep it.
  rebind(wasd, GameKey::up, {key_input(SDL_SCANCODE_W)});
  rebind(wasd, GameKey::left, {key_input(SDL_SCANCODE_A), key_input(SDL_SCANCODE_LEFT)});
  rebind(wasd, GameKey::enter, {key_input(SDL_SCANCODE_SPACE)});
  const Bindings defaults = default_bindings();
  struct Case {
    const char* name;
    // A reference, so the tables made above must outlive the cases.
    const Bindings& bindings;
    SDL_KeyboardEvent event;
    // Decides between steering and typing for a key that has a character: W bound to up gives the
    // up stroke when false, and no stroke when true.
    bool typing_line;
    Kind kind;
    std::string bytes;
  };
  // Built from character lists because these strokes start with a zero byte, at which a plain C
  // string would end. The second byte tells the key: 72 for up, 75 for left, and 115 for left with
  // Ctrl.
  const std::string up{'\0', 72}, left{'\0', 75};
  // Modifiers change the outcome by context. Num Lock turns keypad 8 into a typed digit in a line
  // but not in the flight. Ctrl+A bound to left gives Ctrl+Left in the flight, while Ctrl+W in a
  // line gives its control character, 0x17, as W is the 23rd letter.
  const Case cases[] = {
      {"Up", defaults, press(SDL_SCANCODE_UP), false, Kind::stroke, up},
      {"Up in a line", defaults, press(SDL_SCANCODE_UP), true, Kind::stroke, up},
      {"keypad 8", defaults, press(SDL_SCANCODE_KP_8), false, Kind::stroke, up},
      {"keypad 8 with Num Lock", defaults, press(SDL_SCANCODE_KP_8, KMOD_NUM), false, Kind::stroke,
       up},
      {"keypad 8 with Num Lock types 8 in a line", defaults, press(SDL_SCANCODE_KP_8, KMOD_NUM),
       true, Kind::none, ""},
      {"keypad 7 is Home", defaults, press(SDL_SCANCODE_KP_7), false, Kind::stroke, {'\0', 71}},
      {"Ctrl+Left",
       defaults,
       press(SDL_SCANCODE_LEFT, KMOD_LCTRL),
       true,
       Kind::stroke,
       {'\0', 115}},
      {"Enter", defaults, press(SDL_SCANCODE_RETURN), true, Kind::stroke, "\r"},
      {"Alt+Enter is the window's", defaults, press(SDL_SCANCODE_RETURN, KMOD_LALT), false,
       Kind::full_screen, ""},
      {"Esc", defaults, press(SDL_SCANCODE_ESCAPE), false, Kind::stroke, "\x1b"},
      {"Ctrl+Pause", defaults, press(SDL_SCANCODE_PAUSE, KMOD_RCTRL), false, Kind::break_key, ""},
      {"Ctrl+Scroll Lock", defaults, press(SDL_SCANCODE_SCROLLLOCK, KMOD_LCTRL), true,
       Kind::break_key, ""},
      {"Pause alone", defaults, press(SDL_SCANCODE_PAUSE), false, Kind::none, ""},
      {"W types", defaults, press(SDL_SCANCODE_W), false, Kind::none, ""},
      {"Ctrl+W", defaults, press(SDL_SCANCODE_W, KMOD_LCTRL), false, Kind::stroke, "\x17"},
      {"W bound", wasd, press(SDL_SCANCODE_W), false, Kind::stroke, up},
      {"Shift+W bound", wasd, press(SDL_SCANCODE_W, KMOD_LSHIFT), false, Kind::stroke, up},
      {"W bound types in a line", wasd, press(SDL_SCANCODE_W), true, Kind::none, ""},
      {"Ctrl+W bound, in a line", wasd, press(SDL_SCANCODE_W, KMOD_LCTRL), true, Kind::stroke,
       "\x17"},
      {"Ctrl+A bound is Ctrl+Left",
       wasd,
       press(SDL_SCANCODE_A, KMOD_LCTRL),
       false,
       Kind::stroke,
       {'\0', 115}},
      {"Up replaced", wasd, press(SDL_SCANCODE_UP), false, Kind::none, ""},
      {"Left kept", wasd, press(SDL_SCANCODE_LEFT), false, Kind::stroke, left},
      {"Space bound is Enter", wasd, press(SDL_SCANCODE_SPACE), false, Kind::stroke, "\r"},
      {"Space bound types in a line", wasd, press(SDL_SCANCODE_SPACE), true, Kind::none, ""},
      {"Enter replaced", wasd, press(SDL_SCANCODE_RETURN), false, Kind::none, ""},
      {"F9 mutes, and gives the game nothing", defaults, press(SDL_SCANCODE_F9), false, Kind::mute,
       ""},
      {"F9 mutes in a line too: it types nothing", defaults, press(SDL_SCANCODE_F9), true,
       Kind::mute, ""},
      {"F8 is still the game's", defaults, press(SDL_SCANCODE_F8), true, Kind::stroke, {'\0', 66}},
  };
  for (const Case& c : cases) {
    const KeyAction action = key_action(c.event, c.bindings, c.typing_line);
    EXPECT_EQ(action.kind, c.kind) << c.name;
    // Checked for the kinds without a stroke too: mute, full screen and break must come with no
    // bytes for the game.
    EXPECT_EQ(action.bytes, c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace platform::sdl
