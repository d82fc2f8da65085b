// The number text: how the game writes a real on the screen and into files.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devices/text.h"

namespace devices {
namespace {

constexpr int significant_digits = 7;
constexpr std::int32_t seven_digit_limit = 10'000'000;  // 10^7
constexpr int widest_plain_exponent = 7;                // |e| <= 7 in the plain form

// Every float's decimal expansion is finite and has at most 112 significant digits
// (m * 5^149 with m < 2^24 for the smallest powers of two), so "%.111e" prints it
// exactly and no rounding can reach the eighth digit.
constexpr int exact_float_precision = 111;

// The magnitude rounded to seven significant digits by the eighth digit alone:
// `digits` (1 to 9,999,999, no trailing zeros) times 10^`exponent` (that of the last digit).
struct Rounded {
  std::int32_t digits;
  int exponent;
};

Rounded round_to_seven(float magnitude) {
  std::array<char, exact_float_precision + 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*e", exact_float_precision,
                static_cast<double>(magnitude));
  // buffer: d.ddddddd...e[+-]XX
  std::int32_t digits = buffer[0] - '0';
  for (int i = 2; i < 2 + significant_digits - 1; ++i) digits = digits * 10 + (buffer[i] - '0');
  const int eighth = buffer[2 + significant_digits - 1] - '0';
  const char* e = buffer.data() + 2 + exact_float_precision;  // at the 'e'
  int first_exponent = std::atoi(e + 1);                      // power of ten of the first digit
  if (eighth >= 5 && ++digits == seven_digit_limit) {
    digits = seven_digit_limit / 10;
    ++first_exponent;
  }
  int exponent = first_exponent - (significant_digits - 1);
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  return {digits, exponent};
}

void append_rounded(std::string& out, Rounded r) {
  const std::string digits = std::to_string(r.digits);
  const int n = static_cast<int>(digits.size());
  const int e = r.exponent;
  if (std::abs(e) <= widest_plain_exponent && n + e <= significant_digits) {
    if (e >= 0) {
      out += digits;
      out.append(static_cast<std::size_t>(e), '0');
    } else if (n + e > 0) {
      out.append(digits, 0, static_cast<std::size_t>(n + e));
      out += '.';
      out.append(digits, static_cast<std::size_t>(n + e));
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-(n + e)), '0');
      out += digits;
    }
    return;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits, 1);
  }
  const int power = n + e - 1;
  out += 'E';
  out += power < 0 ? '-' : '+';
  if (std::abs(power) < 10) out += '0';
  out += std::to_string(std::abs(power));
}

}  // namespace

std::size_t whole_number_text(float value, std::array<char, whole_number_text_capacity>& out) {
  const float magnitude = std::fabs(value);
  if (!(magnitude > 0 && magnitude < seven_digit_limit && magnitude == std::trunc(magnitude)))
    return 0;
  // Its digits from the last, then the sign column before them and a space after.
  std::array<char, 8> digits{};
  std::size_t n = 0;
  for (auto v = static_cast<std::int32_t>(magnitude); v > 0; v /= 10)
    digits[n++] = static_cast<char>('0' + v % 10);
  std::size_t length = 0;
  out[length++] = std::signbit(value) ? '-' : ' ';
  while (n > 0) out[length++] = digits[--n];
  out[length++] = ' ';
  return length;
}

std::string number_text(float value) {
  std::array<char, whole_number_text_capacity> whole;
  if (const std::size_t length = whole_number_text(value, whole)) return {whole.data(), length};
  std::string out;
  out += std::signbit(value) && value != 0 ? '-' : ' ';
  const float magnitude = std::fabs(value);
  if (magnitude == 0) {
    out += '0';
  } else if (!std::isfinite(magnitude)) {
    // No stored value of the game is infinite or NaN (overflow fails first); should one
    // appear it is named rather than taken for digits.
    out += std::isnan(magnitude) ? "nan" : "inf";
  } else {
    append_rounded(out, round_to_seven(magnitude));
  }
  out += ' ';
  return out;
}

}  // namespace devices
