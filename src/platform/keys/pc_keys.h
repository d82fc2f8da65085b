// The PC keyboard's key strings, written once: a key with a character gives that one
// byte; a key without one gives 0 followed by its scan code. The devices, the tapes, the
// key mapping and the bindings all name keys through these.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::pc {

// Keys whose one byte is a control code.
constexpr char backspace = 8;
constexpr char tab = 9;
constexpr char enter = 13;
constexpr char esc = 27;

// Scan codes of the keys without a character.
namespace scan {
constexpr std::uint8_t f1 = 59;  // F1 to F10: 59 to 68
constexpr std::uint8_t f10 = 68;
constexpr std::uint8_t home = 71;
constexpr std::uint8_t up = 72;
constexpr std::uint8_t page_up = 73;
constexpr std::uint8_t left = 75;
constexpr std::uint8_t right = 77;
constexpr std::uint8_t end = 79;
constexpr std::uint8_t down = 80;
constexpr std::uint8_t page_down = 81;
constexpr std::uint8_t insert = 82;
constexpr std::uint8_t delete_key = 83;
constexpr std::uint8_t shift_f1 = 84;  // Shift, Ctrl and Alt with F1 to F10: 84 to 113
constexpr std::uint8_t alt_f10 = 113;
constexpr std::uint8_t ctrl_left = 115;
constexpr std::uint8_t ctrl_right = 116;
constexpr std::uint8_t ctrl_end = 117;
constexpr std::uint8_t ctrl_page_down = 118;
constexpr std::uint8_t ctrl_home = 119;
constexpr std::uint8_t ctrl_page_up = 132;
}  // namespace scan

namespace pc_keys_detail {
// Every two-byte key string, so that each can be handed out as a constant view.
constexpr std::array<std::array<char, 2>, 256> extended_strings = [] {
  std::array<std::array<char, 2>, 256> strings{};
  for (std::size_t code = 0; code < strings.size(); ++code) {
    strings[code] = {'\0', static_cast<char>(code)};
  }
  return strings;
}();
constexpr std::array<char, 256> character_strings = [] {
  std::array<char, 256> strings{};
  for (std::size_t code = 0; code < strings.size(); ++code) strings[code] = static_cast<char>(code);
  return strings;
}();
}  // namespace pc_keys_detail

// The key string of a key without a character: 0, then the scan code.
constexpr std::string_view extended(std::uint8_t scan_code) {
  return {pc_keys_detail::extended_strings[scan_code].data(), 2};
}
// The key string of a key with a character: that one byte.
constexpr std::string_view character(char code) {
  return {&pc_keys_detail::character_strings[static_cast<std::uint8_t>(code)], 1};
}

}  // namespace platform::pc
