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

// Normal singles from 2^-13 (above 0.0001) up to 2^23, the most common by far, take a
// quicker way: with x the exponent of the first digit (at least -4) and k = 8 - x (at
// most 12), m * 10^k stays below 2^64 and is divided by 2^-e (-e from 1 to 36) with a
// shift. x is found without trying: each binade's smallest value has a known x, and
// the significands from a threshold on have the next one.
constexpr int first_quick_binade = 114;  // biased exponents of 2^-13 ...
constexpr int past_quick_binade = 150;   // ... and 2^23

struct Binade {
  std::array<std::uint64_t, 2> scales;  // 10^(8 - x) for x and for x + 1
  std::uint32_t next_power;             // the smallest significand whose value reaches 10^(x + 1)
  int x;                                // of the binade's smallest value
};

// Whether m * 2^-shift reaches 10^y.
constexpr bool reaches(std::uint32_t m, int shift, int y) {
  return y >= 0 ? Wide{m} >= powers_of_ten[y] << shift
                : Wide{m} * powers_of_ten[-y] >= Wide{1} << shift;
}

constexpr std::array<Binade, past_quick_binade - first_quick_binade> binades = [] {
  std::array<Binade, past_quick_binade - first_quick_binade> table{};
  for (int b = first_quick_binade; b < past_quick_binade; ++b) {
    const int shift = 150 - b;
    Binade& binade = table[static_cast<std::size_t>(b - first_quick_binade)];
    binade.x = -5;
    while (reaches(0x80'0000, shift, binade.x + 1)) ++binade.x;
    // The least m with m * 2^-shift >= 10^y: 10^y * 2^shift, or 2^shift / 10^-y rounded up.
    const int y = binade.x + 1;
    const Wide least = y >= 0 ? powers_of_ten[y] << shift
                              : ((Wide{1} << shift) + powers_of_ten[-y] - 1) / powers_of_ten[-y];
    binade.next_power = static_cast<std::uint32_t>(least < 0x100'0000 ? least : 0x100'0000);
    binade.scales = {static_cast<std::uint64_t>(powers_of_ten[8 - binade.x]),
                     static_cast<std::uint64_t>(powers_of_ten[7 - binade.x])};
  }
  return table;
}();

// nine_digits for a biased exponent from first_quick_binade to below past_quick_binade.
void quick_nine_digits(std::uint32_t m, int biased, std::uint64_t& d, int& x) {
  const Binade& binade = binades[static_cast<std::size_t>(biased - first_quick_binade)];
  // Chosen without a branch: neighbouring values often lie on either side. Both
  // products are made at once, and the one that is wanted taken.
  const bool higher = m >= binade.next_power;
  x = binade.x + (higher ? 1 : 0);
  const int shift = 150 - biased;
  const std::uint64_t lower_n = std::uint64_t{m} * binade.scales[0];
  const std::uint64_t higher_n = std::uint64_t{m} * binade.scales[1];
  const std::uint64_t n = higher ? higher_n : lower_n;
  // Rounded to nearest, ties to even: adding half, less one unless the quotient is odd,
  // carries into the quotient when the rest passes half, or is half and the quotient odd.
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  d = (n + half - 1 + (n >> shift & 1)) >> shift;
  if (d == past_nine_digits) [[unlikely]] {
    d = lowest_nine_digits;
    ++x;
  }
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

// "0000" to "9999", the first digit in the lowest byte: a text's digits four at a time.
constexpr std::array<std::uint32_t, 10'000> four_digits = [] {
  std::array<std::uint32_t, 10'000> texts{};
  for (std::uint32_t i = 0; i < 10'000; ++i) {
    texts[i] = ('0' + i / 1000) | ('0' + i / 100 % 10) << 8 | ('0' + i / 10 % 10) << 16 |
               ('0' + i % 10) << 24;
  }
  return texts;
}();

constexpr std::uint64_t ascii_zeros = 0x3030'3030'3030'3030;

// The lowest `bytes` bytes set (bytes below 16).
constexpr Wide low_bytes(int bytes) { return (Wide{1} << (8 * bytes)) - 1; }

// How the nine digits, their first in the lowest byte, become a text without an
// exponent, for one x from -4 to 8 and one sign: the text is
//   fill | ((digits & keep) | (digits & move) << 8) << shift,
// the point put after the first x + 1 digits when x >= 0, and the sign and "0.000..."
// before them (shift) when x < 0. Looked up by x, which is known long before the
// digits are, so the digits meet only masks on their way out.
struct Layout {
  Wide keep, move, fill;
  int shift;
  int beyond;    // the text goes past the point when `last` is beyond this
  int fraction;  // its length then is last + fraction ...
  int whole;     // ... and otherwise whole
};
constexpr int fewest_fixed_x = -4;

constexpr std::array<Layout, 2 * (digits - fewest_fixed_x)> layouts = [] {
  std::array<Layout, 2 * (digits - fewest_fixed_x)> table{};
  for (int x = fewest_fixed_x; x < digits; ++x) {
    for (int sign = 0; sign < 2; ++sign) {
      Layout& layout = table[static_cast<std::size_t>(2 * (x - fewest_fixed_x) + sign)];
      const Wide minus = sign != 0 ? Wide{'-'} : 0;
      if (x >= 0) {
        const int whole = x + 1;
        layout.keep = low_bytes(whole);
        layout.move = low_bytes(digits) & ~low_bytes(whole);
        layout.fill = (Wide{'.'} << (8 * whole + 8 * sign)) | minus;
        layout.shift = 8 * sign;
        layout.beyond = x;
        layout.fraction = 2 + sign;
        layout.whole = whole + sign;
      } else {
        const int lead = 1 - x;  // "0." and -x - 1 zeros
        layout.keep = low_bytes(digits);
        layout.move = 0;
        layout.fill = (Wide{0x30'3030'2E30} & low_bytes(lead)) << (8 * sign) | minus;
        layout.shift = 8 * (lead + sign);
        layout.beyond = -1;
        layout.fraction = lead + 1 + sign;
        layout.whole = 0;
      }
    }
  }
  return table;
}();

// The 16 bytes of `line`, its first character in the lowest byte, stored in one piece:
// the caller copies the text on in such pieces, and a piece read whole from one store
// comes at once where one from smaller stores waits.
void store_line(Wide line, char* out) {
  typedef std::uint64_t Halves __attribute__((vector_size(16)));
  const Halves halves = {static_cast<std::uint64_t>(line), static_cast<std::uint64_t>(line >> 64)};
  std::memcpy(out, &halves, single_text_capacity);
}

// `line` moved up by `bits`, below 64.
Wide shifted_up(Wide line, int bits) {
  const auto low = static_cast<std::uint64_t>(line), high = static_cast<std::uint64_t>(line >> 64);
  return Wide{high << bits | low >> 1 >> (63 - bits)} << 64 | Wide{low << bits};
}

// The text of nine digits d (10^8 <= d < 10^9) whose first has the exponent x.
[[gnu::always_inline]] inline std::size_t digits_text(std::uint32_t d, int x, bool negative,
                                                      char* out) {
  // The first digit and the two groups of four after it, all from d at once.
  const std::uint32_t first = d / 100'000'000, above_four = d / 10'000;
  const std::uint64_t rest_text = four_digits[above_four - first * 10'000] |
                                  std::uint64_t{four_digits[d - above_four * 10'000]} << 32;
  const std::uint64_t rest = rest_text ^ ascii_zeros;  // the digits as values 0 to 9
  // Trailing zeros are not written: `last` is the place of the last digit that is not
  // zero, 0 (the first) to 8. The digits' bytes have their top four bits clear, so with
  // the digits moved up four bits and bit 3 set, the highest bit set shows that place.
  const int last = (67 - __builtin_clzll(rest << 4 | 8)) / 8;
  const Wide text = ('0' + first) | Wide{rest_text} << 8;
  if (x >= fewest_fixed_x && x < digits) [[likely]] {
    const Layout& layout =
        layouts[static_cast<std::size_t>(2 * (x - fewest_fixed_x) + (negative ? 1 : 0))];
    store_line(
        layout.fill | shifted_up((text & layout.keep) | (text & layout.move) << 8, layout.shift),
        out);
    // The length without a branch: whether the text goes past the point varies.
    const int past = 0 - (last > layout.beyond ? 1 : 0);
    return static_cast<std::size_t>(((last + layout.fraction) & past) | (layout.whole & ~past));
  }
  // -D[.DDDDDDDD]e±XX; the exponent has two digits at most.
  const int magnitude = x < 0 ? -x : x;
  const std::uint32_t exponent = 'e' | (x < 0 ? '-' : '+') << 8 |
                                 static_cast<std::uint32_t>(digit_pairs[2 * magnitude]) << 16 |
                                 static_cast<std::uint32_t>(digit_pairs[2 * magnitude + 1]) << 24;
  const int body = last > 0 ? 2 + last : 1;
  Wide line = ((('0' + first) | Wide{'.'} << 8 | Wide{rest_text} << 16) & low_bytes(body)) |
              Wide{exponent} << (8 * body);
  int length = body + 4;
  if (negative) {
    line = line << 8 | '-';
    ++length;
  }
  store_line(line, out);
  return static_cast<std::size_t>(length);
}

// The general formatting; the WebAssembly build's C++ library has no to_chars for reals,
// and uses printf's.
std::size_t general_text(float value, char* out) {
#ifdef __cpp_lib_to_chars
  const auto result =
      std::to_chars(out, out + single_text_capacity, value, std::chars_format::general, digits);
  return static_cast<std::size_t>(result.ptr - out);
#else
  const int length = std::snprintf(out, single_text_capacity, "%.9g", static_cast<double>(value));
  return static_cast<std::size_t>(length);
#endif
}

// Every single outside the quick way's reach.
[[gnu::noinline]] std::size_t other_text(float value, char* out) {
  const auto bits = __builtin_bit_cast(std::uint32_t, value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  std::uint32_t m = bits & 0x7F'FFFF;
  if (biased == 0xFF) return general_text(value, out);  // infinity, NaN
  if (biased == 0 && m == 0) {
    if (!negative) {
      out[0] = '0';
      return 1;
    }
    out[0] = '-';
    out[1] = '0';
    return 2;
  }
  if (biased != 0) m |= 0x80'0000;
  const int e = (biased == 0 ? 1 : biased) - 150;
  std::uint64_t d = 0;
  int x;
  if (!nine_digits(m, e, d, x)) return general_text(value, out);
  return digits_text(static_cast<std::uint32_t>(d), x, negative, out);
}

}  // namespace

std::size_t single_text(float value, char* out) {
  const auto bits = __builtin_bit_cast(std::uint32_t, value);
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  if (biased < first_quick_binade || biased >= past_quick_binade) [[unlikely]]
    return other_text(value, out);
  std::uint64_t d;
  int x;
  quick_nine_digits((bits & 0x7F'FFFF) | 0x80'0000, biased, d, x);
  return digits_text(static_cast<std::uint32_t>(d), x, (bits >> 31) != 0, out);
}

}  // namespace runner
