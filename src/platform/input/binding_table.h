// Which physical inputs give the game's keys: one row per game key (the four arrows,
// Enter, Esc, Ctrl+Break) with the keys and controller inputs bound to it. Plain data
// and pure rules, no SDL: keys are named by their position on the keyboard (the USB
// keyboard usage, which is also SDL's scancode), controller inputs by their place in
// the usual controller layout. The settings name each input by the names below.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/pc_keys.h"

namespace platform {

// The game's keys, and mute: the one key of the player's own that the bindings name too
// (it turns the sound off and on, and never reaches the game).
enum class GameKey : std::uint8_t { up, down, left, right, enter, esc, break_key, mute };
constexpr std::size_t game_key_count = 8;

enum class Device : std::uint8_t { key, pad_button, pad_axis };

// A controller's buttons, in the order of the usual layout.
enum class PadButton : std::uint8_t {
  a,
  b,
  x,
  y,
  back,
  guide,
  start,
  left_stick,
  right_stick,
  left_shoulder,
  right_shoulder,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
};
// A controller's axes; each gives two inputs, one for either way (a trigger only its positive one).
enum class PadAxis : std::uint8_t { left_x, left_y, right_x, right_y, left_trigger, right_trigger };

struct Input {
  Device device = Device::key;
  int code =
      0;  // key: keyboard usage; button: PadButton; axis: PadAxis * 2, + 1 for its positive way

  // A number of its own for every input (keys below 1000), as the key repeat names keys.
  constexpr int id() const { return static_cast<int>(device) * 1000 + code; }
  friend constexpr bool operator==(Input, Input) = default;
};

constexpr Input key_input(int usage) { return {Device::key, usage}; }
constexpr Input button_input(PadButton button) {
  return {Device::pad_button, static_cast<int>(button)};
}
constexpr Input axis_input(PadAxis axis, bool positive) {
  return {Device::pad_axis, static_cast<int>(axis) * 2 + (positive ? 1 : 0)};
}

// Whether a key types a character (and so types it while a line is being entered).
enum class Typing : std::uint8_t { never, always, with_num_lock };

struct InputName {
  std::string_view name;  // as the settings spell it (matched without regard to case)
  Input input;
  Typing typing = Typing::never;
};

// Every input a binding can name. The window's own keys (F11, F12) and the modifiers
// are not among them.
// clang-format off
inline constexpr std::array input_names = {
    InputName{"A", key_input(4), Typing::always}, InputName{"B", key_input(5), Typing::always},
    InputName{"C", key_input(6), Typing::always}, InputName{"D", key_input(7), Typing::always},
    InputName{"E", key_input(8), Typing::always}, InputName{"F", key_input(9), Typing::always},
    InputName{"G", key_input(10), Typing::always}, InputName{"H", key_input(11), Typing::always},
    InputName{"I", key_input(12), Typing::always}, InputName{"J", key_input(13), Typing::always},
    InputName{"K", key_input(14), Typing::always}, InputName{"L", key_input(15), Typing::always},
    InputName{"M", key_input(16), Typing::always}, InputName{"N", key_input(17), Typing::always},
    InputName{"O", key_input(18), Typing::always}, InputName{"P", key_input(19), Typing::always},
    InputName{"Q", key_input(20), Typing::always}, InputName{"R", key_input(21), Typing::always},
    InputName{"S", key_input(22), Typing::always}, InputName{"T", key_input(23), Typing::always},
    InputName{"U", key_input(24), Typing::always}, InputName{"V", key_input(25), Typing::always},
    InputName{"W", key_input(26), Typing::always}, InputName{"X", key_input(27), Typing::always},
    InputName{"Y", key_input(28), Typing::always}, InputName{"Z", key_input(29), Typing::always},
    InputName{"1", key_input(30), Typing::always}, InputName{"2", key_input(31), Typing::always},
    InputName{"3", key_input(32), Typing::always}, InputName{"4", key_input(33), Typing::always},
    InputName{"5", key_input(34), Typing::always}, InputName{"6", key_input(35), Typing::always},
    InputName{"7", key_input(36), Typing::always}, InputName{"8", key_input(37), Typing::always},
    InputName{"9", key_input(38), Typing::always}, InputName{"0", key_input(39), Typing::always},
    InputName{"Enter", key_input(40)},
    InputName{"Esc", key_input(41)},
    InputName{"Backspace", key_input(42)},
    InputName{"Tab", key_input(43)},
    InputName{"Space", key_input(44), Typing::always},
    InputName{"Minus", key_input(45), Typing::always},
    InputName{"Equals", key_input(46), Typing::always},
    InputName{"Left Bracket", key_input(47), Typing::always},
    InputName{"Right Bracket", key_input(48), Typing::always},
    InputName{"Backslash", key_input(49), Typing::always},
    InputName{"Semicolon", key_input(51), Typing::always},
    InputName{"Apostrophe", key_input(52), Typing::always},
    InputName{"Grave", key_input(53), Typing::always},
    InputName{"Comma", key_input(54), Typing::always},
    InputName{"Period", key_input(55), Typing::always},
    InputName{"Slash", key_input(56), Typing::always},
    InputName{"F1", key_input(58)}, InputName{"F2", key_input(59)}, InputName{"F3", key_input(60)},
    InputName{"F4", key_input(61)}, InputName{"F5", key_input(62)}, InputName{"F6", key_input(63)},
    InputName{"F7", key_input(64)}, InputName{"F8", key_input(65)}, InputName{"F9", key_input(66)},
    InputName{"F10", key_input(67)},
    InputName{"Scroll Lock", key_input(71)},
    InputName{"Pause", key_input(72)},
    InputName{"Insert", key_input(73)},
    InputName{"Home", key_input(74)},
    InputName{"Page Up", key_input(75)},
    InputName{"Delete", key_input(76)},
    InputName{"End", key_input(77)},
    InputName{"Page Down", key_input(78)},
    InputName{"Right", key_input(79)},
    InputName{"Left", key_input(80)},
    InputName{"Down", key_input(81)},
    InputName{"Up", key_input(82)},
    InputName{"Keypad Divide", key_input(84), Typing::always},
    InputName{"Keypad Multiply", key_input(85), Typing::always},
    InputName{"Keypad Minus", key_input(86), Typing::always},
    InputName{"Keypad Plus", key_input(87), Typing::always},
    InputName{"Keypad Enter", key_input(88)},
    InputName{"Keypad 1", key_input(89), Typing::with_num_lock},
    InputName{"Keypad 2", key_input(90), Typing::with_num_lock},
    InputName{"Keypad 3", key_input(91), Typing::with_num_lock},
    InputName{"Keypad 4", key_input(92), Typing::with_num_lock},
    InputName{"Keypad 5", key_input(93), Typing::with_num_lock},
    InputName{"Keypad 6", key_input(94), Typing::with_num_lock},
    InputName{"Keypad 7", key_input(95), Typing::with_num_lock},
    InputName{"Keypad 8", key_input(96), Typing::with_num_lock},
    InputName{"Keypad 9", key_input(97), Typing::with_num_lock},
    InputName{"Keypad 0", key_input(98), Typing::with_num_lock},
    InputName{"Keypad Period", key_input(99), Typing::with_num_lock},
    InputName{"Pad A", button_input(PadButton::a)},
    InputName{"Pad B", button_input(PadButton::b)},
    InputName{"Pad X", button_input(PadButton::x)},
    InputName{"Pad Y", button_input(PadButton::y)},
    InputName{"Pad Back", button_input(PadButton::back)},
    InputName{"Pad Guide", button_input(PadButton::guide)},
    InputName{"Pad Start", button_input(PadButton::start)},
    InputName{"Pad Left Stick", button_input(PadButton::left_stick)},
    InputName{"Pad Right Stick", button_input(PadButton::right_stick)},
    InputName{"Pad LB", button_input(PadButton::left_shoulder)},
    InputName{"Pad RB", button_input(PadButton::right_shoulder)},
    InputName{"Pad Up", button_input(PadButton::dpad_up)},
    InputName{"Pad Down", button_input(PadButton::dpad_down)},
    InputName{"Pad Left", button_input(PadButton::dpad_left)},
    InputName{"Pad Right", button_input(PadButton::dpad_right)},
    InputName{"Stick Left", axis_input(PadAxis::left_x, false)},
    InputName{"Stick Right", axis_input(PadAxis::left_x, true)},
    InputName{"Stick Up", axis_input(PadAxis::left_y, false)},
    InputName{"Stick Down", axis_input(PadAxis::left_y, true)},
    InputName{"Right Stick Left", axis_input(PadAxis::right_x, false)},
    InputName{"Right Stick Right", axis_input(PadAxis::right_x, true)},
    InputName{"Right Stick Up", axis_input(PadAxis::right_y, false)},
    InputName{"Right Stick Down", axis_input(PadAxis::right_y, true)},
    InputName{"Pad LT", axis_input(PadAxis::left_trigger, true)},
    InputName{"Pad RT", axis_input(PadAxis::right_trigger, true)},
};
// clang-format on

// A game key: its setting, the key string it gives (0 and a scan code, or a character)
// and the inputs that give it unless the settings say otherwise. Ctrl+Break gives no
// stroke: its keys count while Ctrl is held, and it stays on the keyboard.
struct GameKeyRow {
  GameKey key;
  std::string_view setting;
  char character;               // 0: an extended key
  std::uint8_t scan_code;       // of an extended key
  std::uint8_t ctrl_scan_code;  // with Ctrl; 0: the same as alone
  std::string_view defaults;
};

// clang-format off
inline constexpr std::array<GameKeyRow, game_key_count> game_keys = {{
    {GameKey::up, "steer-up", 0, pc::scan::up, 0, "Up, Keypad 8, Pad Up, Stick Up"},
    {GameKey::down, "steer-down", 0, pc::scan::down, 0, "Down, Keypad 2, Pad Down, Stick Down"},
    {GameKey::left, "steer-left", 0, pc::scan::left, pc::scan::ctrl_left, "Left, Keypad 4, Pad Left, Stick Left"},
    {GameKey::right, "steer-right", 0, pc::scan::right, pc::scan::ctrl_right, "Right, Keypad 6, Pad Right, Stick Right"},
    {GameKey::enter, "key-enter", pc::enter, 0, 0, "Enter, Keypad Enter, Pad A, Pad Start"},
    {GameKey::esc, "key-esc", pc::esc, 0, 0, "Esc, Pad B, Pad Back"},
    {GameKey::break_key, "key-break", 0, 0, 0, "Pause, Scroll Lock"},
    {GameKey::mute, "key-mute", 0, 0, 0, "F9, Pad Y"},
}};
// clang-format on

constexpr const GameKeyRow& game_key_row(GameKey key) {
  return game_keys[static_cast<std::size_t>(key)];
}

// The key string a game key gives; empty for Ctrl+Break and mute.
inline std::string game_key_stroke(GameKey key, bool ctrl) {
  const GameKeyRow& row = game_key_row(key);
  if (row.character != 0) return std::string(pc::character(row.character));
  if (row.scan_code == 0) return {};
  const std::uint8_t code = ctrl && row.ctrl_scan_code != 0 ? row.ctrl_scan_code : row.scan_code;
  return std::string(pc::extended(code));
}

// The inputs bound to each game key, in the order of game_keys.
using Bindings = std::array<std::vector<Input>, game_key_count>;

namespace binding_detail {

inline std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

inline bool same_name(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace binding_detail

inline const InputName* input_named(std::string_view name) {
  for (const InputName& row : input_names) {
    if (binding_detail::same_name(row.name, name)) return &row;
  }
  return nullptr;
}

inline const InputName* name_of(Input input) {
  for (const InputName& row : input_names) {
    if (row.input == input) return &row;
  }
  return nullptr;
}

// "Left, A, Pad Left" as inputs, each once; none when a name is unknown or there is none.
inline std::optional<std::vector<Input>> parse_inputs(std::string_view text) {
  std::vector<Input> inputs;
  while (true) {
    const std::size_t comma = text.find(',');
    const InputName* row = input_named(binding_detail::trimmed(text.substr(0, comma)));
    if (row == nullptr) return std::nullopt;
    if (std::find(inputs.begin(), inputs.end(), row->input) == inputs.end())
      inputs.push_back(row->input);
    if (comma == std::string_view::npos) return inputs;
    text.remove_prefix(comma + 1);
  }
}

inline std::string inputs_text(const std::vector<Input>& inputs) {
  std::string text;
  for (const Input input : inputs) {
    if (!text.empty()) text += ", ";
    if (const InputName* row = name_of(input)) text += row->name;
  }
  return text;
}

// Whether a game key can take these inputs: Ctrl+Break takes keys only.
inline bool binds(GameKey key, const std::vector<Input>& inputs) {
  return key != GameKey::break_key || std::all_of(inputs.begin(), inputs.end(), [](Input in) {
           return in.device == Device::key;
         });
}

// A setting's inputs replace the game key's inputs of the same kind (keys replace its
// keys, controller inputs its controller inputs, so rebinding the keyboard keeps the
// controller), and leave whatever other game key had them: an input gives one key.
inline void rebind(Bindings& bindings, GameKey key, const std::vector<Input>& inputs) {
  const auto on_keyboard = [](Input in) { return in.device == Device::key; };
  const auto of_kind = [&](const std::vector<Input>& from, bool keyboard) {
    std::vector<Input> kept;
    std::copy_if(from.begin(), from.end(), std::back_inserter(kept),
                 [&](Input in) { return on_keyboard(in) == keyboard; });
    return kept;
  };
  const std::vector<Input>& old = bindings[static_cast<std::size_t>(key)];
  std::vector<Input> keys = of_kind(inputs, true);
  std::vector<Input> pads = of_kind(inputs, false);
  if (keys.empty()) keys = of_kind(old, true);
  if (pads.empty()) pads = of_kind(old, false);
  for (std::vector<Input>& other : bindings) {
    std::erase_if(other, [&](Input in) {
      return std::find(inputs.begin(), inputs.end(), in) != inputs.end();
    });
  }
  keys.insert(keys.end(), pads.begin(), pads.end());
  bindings[static_cast<std::size_t>(key)] = std::move(keys);
}

inline Bindings default_bindings() {
  Bindings bindings;
  for (const GameKeyRow& row : game_keys) {
    bindings[static_cast<std::size_t>(row.key)] =
        parse_inputs(row.defaults).value_or(std::vector<Input>{});
  }
  return bindings;
}

// The game key an input gives, if any.
inline std::optional<GameKey> bound_key(const Bindings& bindings, Input input) {
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (std::find(bindings[i].begin(), bindings[i].end(), input) != bindings[i].end()) {
      return static_cast<GameKey>(i);
    }
  }
  return std::nullopt;
}

}  // namespace platform
