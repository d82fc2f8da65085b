#include "runner/single_text.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace runner {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int digits = 9;  // significant digits of %.9g
constexpr std::uint64_t lowest_nine_digits = 100'000'000;
constexpr std::uint64_t past_nine_digits = 1'000'000'000;
// M * 10^k must fit in 128 bits for the 24-bit significand M: k up to 31.
constexpr int largest_scale = 31;

constexpr std::array<Wide, 39> powers_of_ten = [] {
  std::array<Wide, 39> powers{};
  Wide power = 1;
  for (Wide& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// n / 10^k rounded to nearest, ties to even.
Wide divide_rounded(Wide n, int k) {
  const Wide divisor = powers_of_ten[k];
  Wide quotient = n / divisor;
  const Wide twice_rest = (n - quotient * divisor) * 2;
  if (twice_rest > divisor || (twice_rest == divisor && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

// m * 10^k / 2^shift, truncated, and whether rounding it to nearest (ties to even) adds one.
template <typename Int>
Int scale(std::uint32_t m, Int power, int shift, bool& round_up) {
  const Int n = Int{m} * power;
  const Int quotient = n >> shift;
  if (shift == 0) {
    round_up = false;
    return quotient;
  }
  const Int rest = n - (quotient << shift), half = Int{1} << (shift - 1);
  round_up = rest > half || (rest == half && (quotient & 1) != 0);
  return quotient;
}

int decimal_digits(Wide n) {
  int count = 1;
  while (count < 39 && n >= powers_of_ten[count]) ++count;
  return count;
}

// The nine digits d (10^8 <= d < 10^9) and the exponent x of the first, for a positive
// m * 2^e (m below 2^24); false where the arithmetic does not reach.
bool nine_digits(std::uint32_t m, int e, std::uint64_t& d, int& x) {
  if (e >= 0) {
    const Wide n = Wide{m} << e;  // whole; below 2^128 as e <= 104
    const int count = decimal_digits(n);
    x = count - 1;
    const Wide rounded =
        count <= digits ? n * powers_of_ten[digits - count] : divide_rounded(n, count - digits);
    d = static_cast<std::uint64_t>(rounded);
  } else {
    // x from the binary exponent, corrected once the digits show it.
    const int binary = e + (31 - std::countl_zero(m));  // floor(log2 of the value)
    x = binary >= 0 ? binary * 78'913 >> 18 : -((-binary * 78'913 + (1 << 18) - 1) >> 18);
    for (int tries = 0; tries < 3; ++tries) {
      const int k = digits - 1 - x;
      if (k < 0 || k > largest_scale || -e >= 128) return false;
      // 64 bits reach m * 10^12, which covers every value from 0.0001 on.
      bool round_up;
      const std::uint64_t truncated =
          k <= 12 && -e < 64
              ? scale<std::uint64_t>(m, static_cast<std::uint64_t>(powers_of_ten[k]), -e, round_up)
              : static_cast<std::uint64_t>(scale<Wide>(m, powers_of_ten[k], -e, round_up));
      if (truncated >= past_nine_digits) {
        ++x;
      } else if (truncated < lowest_nine_digits) {
        --x;
      } else {
        d = truncated + (round_up ? 1 : 0);
        break;
      }
    }
    if (d == 0) return false;
  }
  if (d == past_nine_digits) {
    d = lowest_nine_digits;
    ++x;
  }
  return true;
}

// "00" to "99", two digits at a time.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void write_four_digits(std::uint32_t n, char* out) {
  std::memcpy(out, &digit_pairs[2 * (n / 100)], 2);
  std::memcpy(out + 2, &digit_pairs[2 * (n % 100)], 2);
}

// d has nine digits; in short independent steps rather than one long chain of divisions.
void write_nine_digits(std::uint32_t d, std::array<char, 2 * digits>& text) {
  const std::uint32_t low_eight = d % 100'000'000;
  text[0] = static_cast<char>('0' + d / 100'000'000);
  write_four_digits(low_eight / 10'000, &text[1]);
  write_four_digits(low_eight % 10'000, &text[5]);
}

// The general formatting; the WebAssembly build's C++ library has no to_chars for reals,
// and uses printf's.
std::size_t general_text(float value, std::array<char, single_text_capacity>& out) {
#ifdef __cpp_lib_to_chars
  const auto result =
      std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::general, digits);
  return static_cast<std::size_t>(result.ptr - out.data());
#else
  const int length = std::snprintf(out.data(), out.size(), "%.9g", static_cast<double>(value));
  return static_cast<std::size_t>(length);
#endif
}

}  // namespace

std::size_t single_text(float value, std::array<char, single_text_capacity>& out) {
  const auto bits = __builtin_bit_cast(std::uint32_t, value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  std::uint32_t m = bits & 0x7F'FFFF;
  if (biased == 0xFF) return general_text(value, out);  // infinity, NaN
  if (biased == 0 && m == 0) {
    std::memcpy(out.data(), "-0", 2);
    if (negative) return 2;
    out[0] = '0';
    return 1;
  }
  if (biased != 0) m |= 0x80'0000;
  const int e = (biased == 0 ? 1 : biased) - 150;
  std::uint64_t d = 0;
  int x;
  if (!nine_digits(m, e, d, x)) return general_text(value, out);

  // The digits and the text are copied in fixed-size pieces (quicker than copies of
  // varying length), so both have room beyond what they hold.
  std::array<char, 2 * digits> text;
  write_nine_digits(static_cast<std::uint32_t>(d), text);
  int last = digits - 1;  // trailing zeros are not written
  while (last > 0 && text[last] == '0') --last;

  std::array<char, 2 * single_text_capacity> line;
  char* p = line.data();
  if (negative) *p++ = '-';
  if (x < -4 || x >= digits) {
    *p++ = text[0];
    if (last > 0) {
      *p = '.';
      std::memcpy(p + 1, &text[1], digits - 1);
      p += 1 + last;
    }
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    const int magnitude = x < 0 ? -x : x;  // two digits at most
    std::memcpy(p, &digit_pairs[2 * magnitude], 2);
    p += 2;
  } else if (x >= 0) {
    std::memcpy(p, text.data(), digits);
    p += x + 1;
    if (last > x) {
      *p = '.';
      std::memcpy(p + 1, &text[x + 1], digits - 1);
      p += 1 + last - x;
    }
  } else {
    // "0." and the zeros after the point, -x - 1 of them; the text has no terminator.
    std::memcpy(p, "0.000", 5);  // NOLINT(bugprone-not-null-terminated-result)
    p += 1 - x;
    std::memcpy(p, text.data(), digits);
    p += last + 1;
  }
  std::memcpy(out.data(), line.data(), single_text_capacity);
  return static_cast<std::size_t>(p - line.data());
}

}  // namespace runner
