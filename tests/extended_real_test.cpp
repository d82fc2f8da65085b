// ExtendedReal and SoftwareReal against the x87: named hard cases, then a seeded sweep
// over the game's ranges, the whole exponent range, constructed near-ties and the edges
// of SoftwareReal's double arithmetic, bit for bit.
#include "devices/extended_real.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "x87_reference.h"

namespace {

using devices::ExtendedReal;

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr int bias = 16'383;

long double from_parts(bool negative, int exponent, std::uint64_t significand) {
  const auto biased = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + bias));
  return x87::to_long_double(ExtendedReal::from_bits(significand, biased));
}

// --- The named cases ---

struct Case {
  const char* name;
  long double a;
  long double b;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr long double ulp_of_one = 0x1p-63L;
constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double smallest_normal = std::numeric_limits<long double>::min();
constexpr long double smallest_denormal = std::numeric_limits<long double>::denorm_min();
constexpr long double largest = std::numeric_limits<long double>::max();

const Case cases[] = {
    {"sum_halfway_rounds_down_to_even", 1, ulp_of_one / 2},
    {"sum_halfway_rounds_up_to_even", 1 + ulp_of_one, ulp_of_one / 2},
    {"sum_just_above_halfway", 1, ulp_of_one / 2 + ulp_of_one* ulp_of_one},
    {"sum_just_below_halfway", 1, ulp_of_one / 2 - ulp_of_one* ulp_of_one / 4},
    {"sum_carries_out_of_the_significand", 2 - ulp_of_one, ulp_of_one},
    {"difference_borrows_across_the_round_bit", 1, -ulp_of_one / 4},
    {"difference_cancels_to_plus_zero", 0.75L, -0.75L},
    {"difference_of_neighbours_is_exact", 1 + ulp_of_one, -1},
    {"difference_just_below_a_power_of_two", 1, -(0x1p-65L + 0x1p-128L)},
    {"far_apart_operands", 1, 0x1p-200L},
    {"signed_zeros", -0.0L, -0.0L},
    {"zero_and_minus_zero", 0.0L, -0.0L},
    {"product_exactly_halfway", 1 + ulp_of_one, 0.5L + 0x1p-64L},
    {"product_of_game_values", 0.3f, 9},
    {"quotient_of_depths", 29, 100},
    {"quotient_of_thirds", 1, 3},
    {"quotient_rounding_up_to_two", 2 - ulp_of_one, 1 + ulp_of_one},
    {"store_halfway_between_singles", 1 + 0x1p-24L, 3},
    {"store_just_above_halfway", 1 + 0x1p-24L + ulp_of_one, 1 + 0x1p-23L + 0x1p-24L},
    {"store_overflows_to_infinity", 0x1.ffffffp127L, 0x1p128L},
    {"store_into_single_denormals", 0x1.8p-149L, 0x1p-150L},
    // A double halfway between two singles plus one too small for a double sum: the
    // x87's sum leaves the tie when the small one reaches its 64 bits, else stays on it.
    {"stored_sum_leaves_a_tie", 1 + 0x1p-24L, 0x1p-60L},
    {"stored_sum_stays_on_a_tie", 1 + 0x1p-24L, 0x1p-70L},
    {"stored_sum_of_projected_values", -0x1.164cff1cc1d88p-2L, 160},
    {"whole_halves_go_to_even", 0.5L, 2.5L},
    {"whole_negative_halves", -0.5L, -3.5L},
    {"whole_just_above_a_half", 0.5L + 0x1p-64L, -(1.5L - 0x1p-63L)},
    {"whole_out_of_range", 0x1p63L, -0x1p63L},
    {"whole_largest_in_range", 0x1p63L - 1, -(0x1p62L + 0.5L)},
    {"denormal_results", smallest_normal, smallest_normal / 2},
    {"underflow_to_the_smallest_denormal", smallest_denormal, 0.5L + ulp_of_one},
    {"underflow_halfway_to_zero", smallest_denormal, 0.5L},
    {"overflow_to_infinity", largest, largest},
    {"infinities", infinity, -infinity},
    {"infinity_and_zero", infinity, 0},
    {"nan_is_unordered", nan, 1},
    {"division_by_zero", 1, -0.0L},
};

class ExtendedRealCase : public testing::TestWithParam<Case> {};

TEST_P(ExtendedRealCase, MatchesTheX87) {
  if (!x87::available) GTEST_SKIP() << "long double is not the x87 format here";
  const Case& c = GetParam();
  EXPECT_EQ(x87::difference(c.a, c.b), "");
  EXPECT_EQ(x87::difference(c.b, c.a), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ExtendedRealCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& row) { return row.param.name; });

// The game converts whole numbers, singles and doubles; each conversion is exact.
TEST(ExtendedReal, ConversionsAreExact) {
  if (!x87::available) GTEST_SKIP() << "long double is not the x87 format here";
  std::mt19937_64 random(14);
  for (int i = 0; i < 100'000; ++i) {
    const std::uint64_t word = random();
    const auto whole = static_cast<std::int64_t>(word >> (word % 64));
    ASSERT_TRUE(x87::same(ExtendedReal(whole), static_cast<long double>(whole))) << whole;
    ASSERT_TRUE(x87::same(ExtendedReal(-whole), static_cast<long double>(-whole))) << -whole;
    const auto single = __builtin_bit_cast(float, static_cast<std::uint32_t>(word));
    ASSERT_TRUE(x87::same(ExtendedReal(single), static_cast<long double>(single))) << single;
    const auto real = __builtin_bit_cast(double, word);
    ASSERT_TRUE(x87::same(ExtendedReal(real), static_cast<long double>(real))) << real;
  }
  const std::int64_t extremes[] = {0, 1, -1, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t whole : extremes)
    EXPECT_TRUE(x87::same(ExtendedReal(whole), static_cast<long double>(whole))) << whole;
  EXPECT_TRUE(x87::same(ExtendedReal(std::numeric_limits<std::uint64_t>::max()),
                        static_cast<long double>(std::numeric_limits<std::uint64_t>::max())));
}

// A 32-bit long (WebAssembly's) has its own range; the x87 gives its smallest value
// for anything outside it.
TEST(ExtendedReal, NearestWholeOfThirtyTwoBits) {
  const struct {
    double value;
    std::int32_t whole;
  } rows[] = {{2147483647.0, 2147483647},
              {2147483646.5, 2147483646},
              {2147483647.5, INT32_MIN},
              {-2147483648.0, INT32_MIN},
              {-2147483648.5, INT32_MIN},
              {-2147483647.5, -2147483647 - 1},
              {1e10, INT32_MIN},
              {-0.5, 0},
              {1.5, 2}};
  for (const auto& row : rows)
    EXPECT_EQ(ExtendedReal(row.value).to_nearest_whole<std::int32_t>(), row.whole) << row.value;
}

// --- The sweep ---

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t word() { return random_(); }
  int between(int low, int high) { return low + static_cast<int>(word() % (high - low + 1)); }
  bool coin() { return (word() & 1) != 0; }

  // A full significand with a random sign and an exponent in [low, high].
  long double normal(int low, int high) {
    return from_parts(coin(), between(low, high), word() | top_bit);
  }

  // What the game's expressions meet: singles (coordinates, offsets, random units,
  // scores), small whole numbers, and the result of one operation on such values.
  long double game_value() {
    switch (word() % 5) {
      case 0:
        return static_cast<float>(static_cast<long double>(word() % 2'000'001) / 1000 - 1000);
      case 1:
        return static_cast<float>(word() & 0xFF'FFFF) * 0x1p-24f;
      case 2:
        return static_cast<long double>(between(-400, 400));
      case 3:
        return static_cast<float>(word() % 10'000'000);
      default:
        return normal(-30, 30);
    }
  }

  // Anything the x87 makes: the whole exponent range, denormals, zeros, infinities, NaNs.
  long double any() {
    const std::uint64_t w = word();
    switch (w % 16) {
      case 0:
        return from_parts(coin(), -bias, word() >> between(1, 63));  // denormal or zero
      case 1:
        return coin() ? std::numeric_limits<long double>::infinity()
                      : std::numeric_limits<long double>::quiet_NaN();
      case 2:
        return normal(-bias + 1, -bias + 80);  // near the denormals
      case 3:
        return normal(bias - 80, bias);  // near overflow
      default:
        return normal(-bias + 1, bias);
    }
  }

  // Two addends whose exact sum lies halfway between two neighbours, or one unit of
  // the smaller operand either side: the bits shifted out are 100...0, 011...1 or
  // 100...01. One case in four makes them nearly cancel; one in eight subtracts from a
  // power of two, where the result gains a bit below the larger operand's last one.
  std::pair<long double, long double> sum_near_tie() {
    const int exponent = between(-40, 40);
    if (word() % 8 == 0) {
      const int shift = between(62, 67);
      return {from_parts(coin(), exponent, top_bit),
              from_parts(coin(), exponent - shift, word() | top_bit)};
    }
    const std::uint64_t a = word() | top_bit;
    if (word() % 4 == 0) {
      const std::uint64_t b = a + (word() >> between(1, 63)) - (word() >> between(1, 63));
      return {from_parts(coin(), exponent, a),
              from_parts(coin(), exponent - between(0, 1), b | top_bit)};
    }
    const int shift = between(1, 64);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t low_mask = (half << 1) - 1;  // wraps to all ones at 64
    const std::uint64_t low = (half + static_cast<std::uint64_t>(between(-1, 1))) & low_mask;
    const std::uint64_t b = ((word() | top_bit) & ~low_mask) | low | (shift == 64 ? top_bit : 0);
    return {from_parts(coin(), exponent, a), from_parts(coin(), exponent - shift, b)};
  }

  // Two factors whose 128-bit product has 10...0 (give or take one) below its top 64
  // bits, made by choosing the low bits of the product and solving for one factor.
  std::pair<long double, long double> product_near_tie() {
    const std::uint64_t a = word() | top_bit | 1;
    std::uint64_t inverse = a;  // of a modulo 2^64, by Newton's iteration
    for (int i = 0; i < 6; ++i) inverse *= 2 - a * inverse;
    const std::uint64_t low =
        (coin() ? top_bit : top_bit >> 1) + static_cast<std::uint64_t>(between(-1, 1));
    const std::uint64_t b = (low * inverse) | top_bit;
    return {from_parts(coin(), between(-40, 40), a), from_parts(coin(), between(-40, 40), b)};
  }

  // A dividend and divisor whose quotient lies within about 2^-63 of a round bit of
  // halfway: x = (y * M - c) / 2^k for an odd M of 65 bits and a small odd c, k = 64
  // (quotients from 1 to 2) or 65 (from 1/2 to 1).
  std::pair<long double, long double> quotient_near_tie() {
    for (;;) {
      const std::uint64_t y = word() | top_bit | 1;
      const Wide c = static_cast<Wide>(2 * between(0, 2) + 1);
      const bool above_one = coin();
      const int k = above_one ? 64 : 65;
      const Wide modulus_mask = (Wide{1} << k) - 1;
      Wide inverse = y;  // of y modulo 2^k
      for (int i = 0; i < 7; ++i) inverse = (inverse * (2 - y * inverse)) & modulus_mask;
      const Wide m = (c * inverse) & modulus_mask;      // y * m = c modulo 2^k
      if (!above_one && m < (Wide{1} << 64)) continue;  // M needs 65 bits
      // M = m (k = 65) or 2^64 + m (k = 64); x = (y * M - c) / 2^k.
      const Wide low_part = static_cast<Wide>(y) * static_cast<std::uint64_t>(m) - c;
      Wide x;
      if (above_one) {
        x = static_cast<Wide>(y) + (low_part >> 64);
      } else {
        x = ((low_part >> 1) + (static_cast<Wide>(y) << 63)) >> 64;
      }
      if (x >> 64 != 0) continue;
      const int exponent = between(-40, 40);
      const auto significand = static_cast<std::uint64_t>(x);
      const int shift = std::countl_zero(significand);
      return {from_parts(coin(), exponent - shift, significand << shift),
              from_parts(coin(), between(-40, 40), y)};
    }
  }

  // A value whose significand is halfway (or one unit off) at the single's rounding
  // point: in the normal range, near the single's overflow, or among single denormals,
  // where the rounding point moves up.
  long double store_near_tie() {
    const int exponent = word() % 4 == 0   ? between(-152, -124)
                         : word() % 3 == 0 ? between(126, 128)
                                           : between(-20, 30);
    const int drop = std::min(63, 40 + std::max(0, -126 - exponent));
    const std::uint64_t dropped = (std::uint64_t{1} << drop) - 1;
    const std::uint64_t low =
        (std::uint64_t{1} << (drop - 1)) + static_cast<std::uint64_t>(between(-1, 1));
    return from_parts(coin(), exponent, ((word() | top_bit) & ~dropped) | (low & dropped));
  }

  // A double of `bits` significant bits (the first and last set) in [2^exponent,
  // 2^(exponent + 1)), of either sign.
  long double double_of(int bits, int exponent) {
    const std::uint64_t significand = (word() >> (64 - bits)) | std::uint64_t{1} << (bits - 1) | 1;
    const long double value =
        std::ldexp(static_cast<long double>(significand), exponent - bits + 1);
    return coin() ? -value : value;
  }

  // Two doubles at the edges of SoftwareReal's double arithmetic: sums and products
  // that need about 53 significant bits, products near both ends of the double range
  // (where they leave it, or become denormal), quotients that are exact, or the
  // dividend's last bit off, and sums beyond a double of a single's halfway point and a
  // small double, in the normal range, among single denormals and near the single's
  // overflow.
  std::pair<long double, long double> doubles_near_exact() {
    switch (word() % 5) {
      case 4: {
        const int exponent = word() % 4 == 0   ? between(-150, -126)
                             : word() % 3 == 0 ? 127
                                               : between(-20, 30);
        const int bits = std::clamp(25 - std::max(0, -126 - exponent), 1, 25);
        return {double_of(bits, exponent), double_of(between(1, 53), exponent - between(50, 75))};
      }
      case 0: {
        const int exponent = between(-60, 60);
        return {double_of(between(1, 53), exponent),
                double_of(between(1, 53), exponent - between(-2, 60))};
      }
      case 1: {
        const int m = between(1, 53), n = std::clamp(between(51, 55) - m, 1, 53);
        int a_exponent = between(-60, 60), b_exponent = between(-60, 60);
        if (coin()) {
          const int total = coin() ? between(-1080, -1016) : between(1016, 1026);
          a_exponent = std::clamp(between(-1022, 1023), total - 1023, total + 1022);
          b_exponent = total - a_exponent;
        }
        return {double_of(m, a_exponent), double_of(n, b_exponent)};
      }
      case 2: {
        const int m = between(1, 40), n = between(1, 53 - m);
        const long double divisor = double_of(n, between(-60, 60));
        long double dividend = double_of(m, between(-60, 60)) * divisor;  // exact
        if (coin()) {
          const auto near = static_cast<double>(dividend);
          dividend = std::nextafter(near, coin() ? 0.0 : 2 * near);
        }
        return {dividend, divisor};
      }
      default: {
        // Halves near whole numbers up to 2^53, and the 32-bit and 64-bit limits.
        const int exponent = between(-1, 52);
        const long double half = double_of(std::min(53, exponent + 2), exponent);
        const long double limit = coin() ? 0x1p31L : 0x1p63L;
        return {half, (coin() ? -limit : limit) + between(-2, 2) / 2.0L};
      }
    }
  }

  // A whole number and a half (or one unit off), up to 2^62.
  long double whole_near_tie() {
    const int exponent = between(-1, 62);
    const std::uint64_t half = std::uint64_t{1} << (62 - exponent);
    const std::uint64_t below = half - 1;
    const std::uint64_t significand = ((word() | top_bit) & ~(below | half)) | half;
    const std::uint64_t nudged = significand + static_cast<std::uint64_t>(between(-1, 1));
    return from_parts(coin(), exponent, (nudged & top_bit) != 0 ? nudged : significand);
  }

 private:
  std::mt19937_64 random_;
};

TEST(ExtendedReal, SweepMatchesTheX87) {
  if (!x87::available) GTEST_SKIP() << "long double is not the x87 format here";
  Operands operands(0x5eed'0014);
  constexpr int rounds = 100'000;  // each checks 4 operations and 2 sets of conversions
  const auto check = [](long double a, long double b) {
    const std::string d = x87::difference(a, b);
    if (d.empty()) return true;
    ADD_FAILURE() << d;
    return false;
  };
  int failures = 0;
  for (int i = 0; i < rounds && failures < 5; ++i) {
    failures += !check(operands.game_value(), operands.game_value());
    failures += !check(operands.any(), operands.any());
    const auto [sa, sb] = operands.sum_near_tie();
    failures += !check(sa, sb);
    const auto [pa, pb] = operands.product_near_tie();
    failures += !check(pa, pb);
    const auto [qa, qb] = operands.quotient_near_tie();
    failures += !check(qa, qb);
    failures += !check(operands.store_near_tie(), operands.whole_near_tie());
    const auto [da, db] = operands.doubles_near_exact();
    failures += !check(da, db);
  }
}

}  // namespace
