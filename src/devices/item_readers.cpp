#include "devices/item_readers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "devices/errors.h"

namespace devices {
namespace {

constexpr char space = ' ';
constexpr char comma = ',';
constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char quote = '"';

// A single holds 24 significant bits; the largest is just below 2^128.
constexpr int single_bits = 24;
constexpr long single_top_bit_limit = 128;
// Leading bits of a hex or octal number kept exactly; those beyond only tell whether
// anything non-zero follows, which is all that rounding to 24 bits needs.
constexpr std::uint64_t exact_head_limit = std::uint64_t{1} << 56;

bool at_end(const ItemStream& s) { return s.position >= s.bytes.size(); }
char peek(const ItemStream& s) { return s.bytes[s.position]; }

void skip_spaces(ItemStream& s) {
  while (!at_end(s) && peek(s) == space) ++s.position;
}

// A CR is consumed together with an LF directly after it.
void consume_line_end(ItemStream& s) {
  ++s.position;
  if (!at_end(s) && peek(s) == lf) ++s.position;
}

// After an item that ended at a space or a closing quote: spaces, then a comma or a
// CR (LF) is consumed; any other byte stays for the next item.
void consume_trailing_separator(ItemStream& s) {
  skip_spaces(s);
  if (at_end(s)) return;
  if (peek(s) == comma) {
    ++s.position;
  } else if (peek(s) == cr) {
    consume_line_end(s);
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
int hex_digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int bit_width(std::uint64_t value) {
  int width = 0;
  for (; value != 0; value >>= 1) ++width;
  return width;
}

// The digits after "&H", "&O" or "&" as a whole number, rounded to single once from its
// exact value (to nearest, ties to even); "Overflow" when that lies beyond the singles.
float whole_value(std::string_view digits, unsigned base) {
  const int bits_per_digit = base == 16 ? 4 : 3;
  std::uint64_t head = 0;  // the leading digits' bits
  long dropped = 0;        // bits after the head
  bool sticky = false;     // whether any dropped bit is 1
  for (char c : digits) {
    const int digit = hex_digit_value(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) break;
    if (head < exact_head_limit) {
      head = (head << bits_per_digit) | static_cast<unsigned>(digit);
    } else {
      dropped += bits_per_digit;
      sticky = sticky || digit != 0;
    }
  }
  if (head == 0) return 0;
  const int shift = std::max(bit_width(head) - single_bits, 0);
  std::uint64_t mantissa = head >> shift;
  if (shift > 0) {
    const std::uint64_t rest = head & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
  }
  // Rounding up may carry into a 25th bit; the value stays exact as a single.
  const long exponent = shift + dropped;
  if (bit_width(mantissa) - 1 + exponent >= single_top_bit_limit) {
    fail(Error::overflow, "read_number_item");
  }
  return std::ldexp(static_cast<float>(mantissa), static_cast<int>(exponent));
}

float ampersand_value(std::string_view text) {  // text starts after the "&"
  if (!text.empty() && upper(text[0]) == 'H') return whole_value(text.substr(1), 16);
  if (!text.empty() && upper(text[0]) == 'O') return whole_value(text.substr(1), 8);
  if (!text.empty() && is_octal_digit(text[0])) return whole_value(text, 8);
  return 0;
}

// The single nearest to a decimal number in the form from_chars reads; false when it
// lies beyond the singles' range (it would round to infinity, or to zero).
bool read_single(const std::string& text, float& value) {
#ifdef __cpp_lib_to_chars
  const char* end = text.data() + text.size();
  return std::from_chars(text.data(), end, value).ec != std::errc::result_out_of_range;
#else
  // Without from_chars for reals (the WebAssembly build's C++ library), the C library's
  // strtof, which rounds the exact value as well; the program never changes the locale.
  value = std::strtof(text.c_str(), nullptr);
  return value != 0 && !std::isinf(value);
#endif
}

// A decimal number at the start of text: sign, digits with an optional point, an
// optional exponent (E or D, sign, digits). Rounded to single once, from the exact value.
float decimal_value(std::string_view text) {
  std::string clean;  // the same number in the form from_chars reads
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean += '-';
    ++i;
  }
  // Where the first significant digit stands relative to the point, to tell an
  // overflow from an underflow when the value is out of range.
  long magnitude = 0;
  bool significant = false;
  std::size_t digits = 0;
  for (; i < text.size() && is_digit(text[i]); ++i, ++digits) {
    clean += text[i];
    if (significant) ++magnitude;
    if (!significant && text[i] != '0') significant = true;
  }
  if (i < text.size() && text[i] == '.') {
    clean += '.';
    for (++i; i < text.size() && is_digit(text[i]); ++i, ++digits) {
      clean += text[i];
      if (!significant) {
        --magnitude;
        if (text[i] != '0') significant = true;
      }
    }
  }
  if (digits == 0 || !significant) return 0;
  if (i + 1 < text.size() && (upper(text[i]) == 'E' || upper(text[i]) == 'D')) {
    std::size_t j = i + 1;
    const bool negative = text[j] == '-';
    if (text[j] == '+' || text[j] == '-') ++j;
    if (j < text.size() && is_digit(text[j])) {
      clean += negative ? "e-" : "e";
      long exponent = 0;
      constexpr long exponent_cap = 1'000'000;  // far beyond any single
      for (; j < text.size() && is_digit(text[j]); ++j) {
        clean += text[j];
        exponent = std::min(exponent * 10 + (text[j] - '0'), exponent_cap);
      }
      magnitude += negative ? -exponent : exponent;
    }
  }
  float value = 0;
  if (!read_single(clean, value)) {
    if (magnitude > 0) fail(Error::overflow, "read_number_item");
    return 0;  // below the smallest single
  }
  return value;
}

}  // namespace

std::string_view readable_part(std::string_view contents) {
  return contents.substr(0, contents.find(end_of_file_byte));
}

float number_value(std::string_view item) {
  std::string text;
  for (char c : item) {
    if (c != lf) text += c;
  }
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  const std::string_view number = std::string_view(text).substr(start);
  // A type character after the number, and whatever follows it, does not change the value.
  const float value = number[0] == '&' ? ampersand_value(number.substr(1)) : decimal_value(number);
  return value == 0 ? 0.0f : value;  // no negative zero
}

float read_number_item(ItemStream& s) {
  skip_spaces(s);
  if (at_end(s)) fail(Error::input_past_end_of_file, "read_number_item");
  const std::size_t start = s.position;
  while (!at_end(s) && peek(s) != space && peek(s) != comma && peek(s) != cr) ++s.position;
  const std::string_view item = s.bytes.substr(start, s.position - start);
  if (!at_end(s)) {
    if (peek(s) == space) {
      consume_trailing_separator(s);
    } else if (peek(s) == comma) {
      ++s.position;
    } else {
      consume_line_end(s);
    }
  }
  return number_value(item);
}

std::string read_text_item(ItemStream& s) {
  skip_spaces(s);
  if (at_end(s)) fail(Error::input_past_end_of_file, "read_text_item");
  std::string text;
  if (peek(s) == quote) {
    ++s.position;
    while (!at_end(s) && peek(s) != quote) text += s.bytes[s.position++];
    if (!at_end(s)) {
      ++s.position;  // the closing quote
      consume_trailing_separator(s);
    }
    return text;
  }
  while (!at_end(s) && peek(s) != comma && peek(s) != cr) {
    if (peek(s) != lf) text += peek(s);
    ++s.position;
  }
  if (!at_end(s)) {
    if (peek(s) == comma) {
      ++s.position;
    } else {
      consume_line_end(s);
    }
  }
  text.erase(text.find_last_not_of(space) + 1);
  return text;
}

}  // namespace devices
