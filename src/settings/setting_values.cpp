/*
 * Turns the text of one setting into a value and back by visiting the kind held in its row, whose
 * member pointer says which field of Settings to read or write. A Settings starts out from
 * defaults, and set_from_text then changes one value at a time; value_text and values_allowed
 * supply the words for messages and for the settings file. A new kind needs a branch of its own in
 * set_from_text, value_text and values_allowed, or the code does not compile.
 */
#include "settings/setting_values.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace settings {

namespace {

// Joins several lambdas into one object that has all their call operators, so that std::visit
// picks the branch by the type the variant holds.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Spelt out for the WebAssembly build's compiler, which does not deduce it for aggregates.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Words are compared exactly, so "Yes" and "1" are refused.
constexpr std::array<std::string_view, 3> yes_words = {"yes", "true", "on"};
constexpr std::array<std::string_view, 3> no_words = {"no", "false", "off"};

bool one_of(std::string_view text, std::span<const std::string_view> words) {
  for (const std::string_view word : words) {
    if (word == text) return true;
  }
  return false;
}

bool parse_whole_number(std::string_view text, int min, int max, int& value) {
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars stops at the first character that does not fit a number, so the end of the text
  // must have been reached: "60fps" parses as 60 and is refused. A number too large for int comes
  // back as an error. The caller's value is written only after these checks, so a failure leaves
  // it as it was.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed < min ||
      parsed > max) {
    return false;
  }
  value = parsed;
  return true;
}

bool parse_size(std::string_view text, const Size& kind, WindowSize& size) {
  if (text == "auto") {
    size = {};
    return true;
  }
  // The split is at the first x, so "640x480x2" leaves "480x2" as the height, which is refused.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  // A side below the least is raised to it: the window is never smaller, and a size
  // that an earlier run kept (or the player typed) opens as near to it as it can.
  WindowSize parsed;
  if (!parse_whole_number(text.substr(0, x), 1, kind.max_side, parsed.width) ||
      !parse_whole_number(text.substr(x + 1), 1, kind.max_side, parsed.height)) {
    return false;
  }
  // With a least size of 320x240, "100x600" becomes 320x600. A side of 0 or above max_side has
  // already been refused, not adjusted.
  size = {std::max(parsed.width, kind.min_width), std::max(parsed.height, kind.min_height)};
  return true;
}

std::string joined(std::span<const std::string_view> names) {
  std::string text;
  for (const std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

}  // namespace

Settings defaults() {
  Settings settings;
  for (const Setting& row : setting_list) {
    // A binding row has no field or fallback, so its own branch does nothing here and the bindings
    // are set together after the loop.
    std::visit(
        Overloaded{[&](const Binding&) {}, [&](const auto& k) { settings.*k.field = k.fallback; }},
        row.kind);
  }
  settings.bindings = platform::default_bindings();
  return settings;
}

bool set_from_text(const Setting& row, std::string_view text, Settings& settings) {
  return std::visit(Overloaded{
                        [&](const Flag& k) {
                          if (!one_of(text, yes_words) && !one_of(text, no_words)) return false;
                          settings.*k.field = one_of(text, yes_words);
                          return true;
                        },
                        [&](const WholeNumber& k) {
                          return parse_whole_number(text, k.min, k.max, settings.*k.field);
                        },
                        [&](const Size& k) { return parse_size(text, k, settings.*k.field); },
                        [&](const Text& k) {
                          settings.*k.field = text;
                          return true;
                        },
                        [&](const Choice& k) {
                          if (!one_of(text, k.names)) return false;
                          settings.*k.field = text;
                          return true;
                        },
                        [&](const Binding& k) {
                          // The inputs must parse and also pass binds for this key before rebind
                          // touches the bindings, so a refused text changes nothing.
                          const auto inputs = platform::parse_inputs(text);
                          if (!inputs || !platform::binds(k.key, *inputs)) return false;
                          platform::rebind(settings.bindings, k.key, *inputs);
                          return true;
                        },
                    },
                    row.kind);
}

std::string value_text(const Setting& row, const Settings& settings) {
  return std::visit(
      Overloaded{
          [&](const Flag& k) { return std::string(settings.*k.field ? "yes" : "no"); },
          [&](const WholeNumber& k) { return std::to_string(settings.*k.field); },
          [&](const Size& k) {
            const WindowSize& size = settings.*k.field;
            // The size 0 x 0 is written as "auto", because parse_size refuses "0x0" and the text
            // has to read back.
            if (size == WindowSize{}) return std::string("auto");
            return std::to_string(size.width) + "x" + std::to_string(size.height);
          },
          [&](const Text& k) { return settings.*k.field; },
          [&](const Choice& k) { return settings.*k.field; },
          [&](const Binding& k) {
            return platform::inputs_text(settings.bindings[static_cast<std::size_t>(k.key)]);
          },
      },
      row.kind);
}

std::string values_allowed(const Setting& row) {
  return std::visit(Overloaded{
                        [](const Flag&) { return std::string("yes or no"); },
                        [](const WholeNumber& k) {
                          return "a whole number from " + std::to_string(k.min) + " to " +
                                 std::to_string(k.max);
                        },
                        [](const Size& k) {
                          return "a size WxH from " + std::to_string(k.min_width) + "x" +
                                 std::to_string(k.min_height) + " to " +
                                 std::to_string(k.max_side) + "x" + std::to_string(k.max_side);
                        },
                        [](const Text&) { return std::string("any text"); },
                        [](const Choice& k) { return "one of " + joined(k.names); },
                        [](const Binding& k) {
                          return std::string(k.key == platform::GameKey::break_key
                                                 ? "keys by name, such as Pause, Scroll Lock"
                                                 : "keys and controller inputs by name, such as "
                                                   "Up, W, Space, Keypad 8, Pad A, Stick Up");
                        },
                    },
                    row.kind);
}

const Setting* setting_named(std::string_view name, Program program) {
  for (const Setting& row : setting_list) {
    // A name alone does not settle the row: data-dir stands in the list once for the game and once
    // for the board, and belongs_to picks between them. The pointer returned is into setting_list
    // itself.
    if (row.name == name && belongs_to(row, program)) return &row;
  }
  return nullptr;
}

// The row must be an element of setting_list, such as setting_named returns; the address of a copy
// gives no valid index.
std::size_t row_index(const Setting& row) {
  return static_cast<std::size_t>(&row - setting_list.data());
}

}  // namespace settings
