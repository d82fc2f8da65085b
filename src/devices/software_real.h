// SoftwareReal: the game's extended-precision real on machines without the x87, as fast
// as the game's arithmetic allows and bit for bit the x87's.
//
// A value is held as a double whenever a finite double holds it exactly (every single,
// every whole number below 2^53, and most of what the game computes from them), and as
// an ExtendedReal otherwise. An operation on two doubles is done in double and kept only
// when the double result is the exact result of the operation; an exact result is the
// 80-bit result too, since a value that needs no rounding is not rounded. The reasons
// the double result is exact are written beside each operation. Anything else (an
// inexact result, an infinity, a NaN, an operand already in the 80-bit form) is done by
// ExtendedReal, which rounds as the x87 does.
//
// One inexact result is common enough to have a form of its own: the sum of two doubles
// that needs more than 53 bits (a projected coordinate plus the screen's centre), which
// the game then stores as a single. It is held as the exact sum, a double and the double
// remainder (two-sum), whose one rounding to 64 bits is the x87's value; the store then
// mostly needs no 80-bit arithmetic at all (see to_float), and anything else turns it
// into the 80-bit value first.
#pragma once

#include <bit>
#include <cfloat>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "devices/extended_real.h"

namespace devices {

class SoftwareReal {
 public:
  constexpr SoftwareReal() = default;  // +0
  // Whole numbers of up to 53 bits are doubles exactly; wider ones may not be.
  template <std::integral T>
  constexpr SoftwareReal(T value) {  // NOLINT: converts implicitly, as long double does
    if constexpr (std::numeric_limits<T>::digits <= 53) {
      *this = SoftwareReal(static_cast<double>(value), exact);
    } else {
      constexpr T limit = T{1} << 53;
      if (value <= limit && (!std::is_signed_v<T> || value >= -limit)) {
        *this = SoftwareReal(static_cast<double>(value), exact);
      } else {
        *this = SoftwareReal(ExtendedReal(value));
      }
    }
  }
  [[gnu::always_inline]] constexpr SoftwareReal(double value) {  // NOLINT
    if (is_finite(value)) [[likely]] {
      *this = SoftwareReal(value, exact);
    } else {
      std::uint32_t form;
      const std::uint64_t bits = non_finite(value, form);
      *this = SoftwareReal(bits, 0.0, form, parts);
    }
  }
  constexpr SoftwareReal(float value) : SoftwareReal(static_cast<double>(value)) {}  // NOLINT
  constexpr explicit SoftwareReal(ExtendedReal value)
      : bits_(value.significand()), form_(value.sign_exponent()) {}

  // The same value in the 80-bit format: from a double, exactly; from a sum, its exact
  // value rounded once, as the x87 rounds the sum.
  [[gnu::always_inline]] constexpr ExtendedReal extended() const {
    if (is_double()) return ExtendedReal(as_double());
    if (is_sum()) return ExtendedReal(as_double()) + ExtendedReal(rest_);
    return ExtendedReal::from_bits(bits_, static_cast<std::uint16_t>(form_));
  }
  constexpr bool is_double() const { return form_ == double_form; }
  constexpr bool is_sum() const { return form_ == sum_form; }

  // A double converts to a single with one rounding to nearest, ties to even, of the
  // same value: the x87's rounding of it.
  //
  // A sum s + r (s the rounded sum, |r| at most half a unit of s's last place) has as
  // its x87 value X the exact sum rounded to 64 bits, which lies between s's two
  // neighbouring doubles: the exact sum does, within half a unit either side of s (the
  // unit below s where s is a power of two), rounding to 64 bits keeps order, and those
  // halfway points are 64-bit values. Rounding to single keeps order too, so when both
  // neighbours round to the same single, X rounds to it as well. They differ only where
  // a single's rounding boundary lies within a unit of s, and then X itself is rounded.
  [[gnu::always_inline]] constexpr float to_float() const {
    if (is_double()) return static_cast<float>(as_double());
    if (is_sum()) {
      // s is finite and not zero: bits_ - 1 and bits_ + 1 are its neighbours (the next
      // one past the largest double is the infinity, which rounds as X would).
      const auto below = static_cast<float>(__builtin_bit_cast(double, bits_ - 1));
      const auto above = static_cast<float>(__builtin_bit_cast(double, bits_ + 1));
      if (__builtin_bit_cast(std::uint32_t, below) == __builtin_bit_cast(std::uint32_t, above))
        return below;
    }
    return extended_to_float(bits_, rest_, form_);
  }

  template <std::signed_integral T>
  [[gnu::always_inline]] T to_nearest_whole() const {
    if (!is_double()) return extended_to_whole<T>(bits_, rest_, form_);
    // nearbyint rounds to the nearest whole number, ties to even, exactly: the same
    // whole number as the x87's. Outside T's range (from -2^digits, whose bits are the
    // x87's answer for every value out of range) the x87 gives T's smallest value.
    constexpr double limit =
        static_cast<double>(std::uint64_t{1} << std::numeric_limits<T>::digits);
    const double nearest = __builtin_nearbyint(as_double());
    if (nearest >= -limit && nearest < limit) return static_cast<T>(nearest);
    return std::numeric_limits<T>::min();
  }

  // Negation and the magnitude change the sign bit alone, in the double and the 80-bit
  // forms. A sum changes the signs of both its parts: rounding to nearest is symmetric,
  // so the negated sum rounds to the negated value, and the sum has its double's sign.
  [[gnu::always_inline]] friend constexpr SoftwareReal operator-(SoftwareReal a) {
    if (a.is_double()) {
      a.bits_ ^= double_sign_bit;
    } else if (a.is_sum()) {
      a.bits_ ^= double_sign_bit;
      a.rest_ = -a.rest_;
    } else {
      a.form_ ^= 0x8000;
    }
    return a;
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal abs(SoftwareReal a) {
    if (a.is_double()) {
      a.bits_ &= ~double_sign_bit;
    } else if (a.is_sum()) {
      if ((a.bits_ & double_sign_bit) != 0) a = -a;
    } else {
      a.form_ &= 0x7FFF;
    }
    return a;
  }

  // Each operation: the exact double result where there is one, else ExtendedReal's,
  // out of line, so that the common case stays a few instructions where it is used.
  [[gnu::always_inline]] friend constexpr SoftwareReal operator+(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) {
      const double x = a.as_double(), y = b.as_double();
      const auto sum = exact_sum(x, y);
      if (sum) return SoftwareReal(*sum, exact);
      const double rest = two_sum_rest(x, y, *sum);
      if (is_finite(rest)) return SoftwareReal(*sum, rest);
    }
    return by_extended(Operation::add, a, b);
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal operator-(SoftwareReal a, SoftwareReal b) {
    return a + -b;
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal operator*(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) {
      if (const auto product = exact_product(a.as_double(), b.as_double()))
        return SoftwareReal(*product, exact);
    }
    return by_extended(Operation::multiply, a, b);
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal operator/(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) {
      if (const auto quotient = exact_quotient(a.as_double(), b.as_double()))
        return SoftwareReal(*quotient, exact);
    }
    return by_extended(Operation::divide, a, b);
  }

  // Two doubles compare as the values they hold.
  [[gnu::always_inline]] friend constexpr bool operator==(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) return a.as_double() == b.as_double();
    return extended_order(a.bits_, a.rest_, a.form_, b.bits_, b.rest_, b.form_) ==
           std::partial_ordering::equivalent;
  }
  [[gnu::always_inline]] friend constexpr std::partial_ordering operator<=>(SoftwareReal a,
                                                                            SoftwareReal b) {
    if (a.is_double() && b.is_double()) return a.as_double() <=> b.as_double();
    return extended_order(a.bits_, a.rest_, a.form_, b.bits_, b.rest_, b.form_);
  }

 private:
  static constexpr std::uint64_t double_sign_bit = std::uint64_t{1} << 63;

  struct Exact {};
  static constexpr Exact exact{};
  constexpr SoftwareReal(double value, Exact)
      : bits_(__builtin_bit_cast(std::uint64_t, value)), form_(double_form) {}
  constexpr double as_double() const { return __builtin_bit_cast(double, bits_); }

  // The exact sum s + rest of two doubles, s their rounded sum.
  constexpr SoftwareReal(double s, double rest)
      : bits_(__builtin_bit_cast(std::uint64_t, s)), rest_(rest), form_(sum_form) {}

  struct Parts {};
  static constexpr Parts parts{};
  constexpr SoftwareReal(std::uint64_t bits, double rest, std::uint32_t form, Parts)
      : bits_(bits), rest_(rest), form_(form) {}

  // What the double form cannot do is done out of line, on the values' parts: a value
  // passed or returned whole goes through memory where structures are passed by address
  // (WebAssembly), and would take every value of the common case there with it. Each
  // returns the result's first part and stores its form in `form` (the results are
  // 80-bit values, which have no remainder).
  [[gnu::noinline]] static constexpr std::uint64_t non_finite(double value, std::uint32_t& form) {
    const SoftwareReal r(ExtendedReal{value});
    form = r.form_;
    return r.bits_;
  }
  [[gnu::noinline]] static constexpr float extended_to_float(std::uint64_t bits, double rest,
                                                             std::uint32_t form) {
    return SoftwareReal(bits, rest, form, parts).extended().to_float();
  }
  template <std::signed_integral T>
  [[gnu::noinline]] static constexpr T extended_to_whole(std::uint64_t bits, double rest,
                                                         std::uint32_t form) {
    return SoftwareReal(bits, rest, form, parts).extended().template to_nearest_whole<T>();
  }
  [[gnu::noinline]] static constexpr std::partial_ordering extended_order(
      std::uint64_t a_bits, double a_rest, std::uint32_t a_form, std::uint64_t b_bits,
      double b_rest, std::uint32_t b_form) {
    return SoftwareReal(a_bits, a_rest, a_form, parts).extended() <=>
           SoftwareReal(b_bits, b_rest, b_form, parts).extended();
  }
  enum class Operation : std::uint8_t { add, multiply, divide };
  [[gnu::noinline]] static constexpr std::uint64_t extended_operation(
      Operation operation, std::uint64_t a_bits, double a_rest, std::uint32_t a_form,
      std::uint64_t b_bits, double b_rest, std::uint32_t b_form, std::uint32_t& form) {
    const ExtendedReal a = SoftwareReal(a_bits, a_rest, a_form, parts).extended();
    const ExtendedReal b = SoftwareReal(b_bits, b_rest, b_form, parts).extended();
    const SoftwareReal r(operation == Operation::add        ? a + b
                         : operation == Operation::multiply ? a * b
                                                            : a / b);
    form = r.form_;
    return r.bits_;
  }
  [[gnu::always_inline]] static constexpr SoftwareReal by_extended(Operation operation,
                                                                   SoftwareReal a, SoftwareReal b) {
    std::uint32_t form;
    const std::uint64_t bits =
        extended_operation(operation, a.bits_, a.rest_, a.form_, b.bits_, b.rest_, b.form_, form);
    return SoftwareReal(bits, 0.0, form, parts);
  }

  // An optional double without <optional>'s cost.
  struct MaybeDouble {
    double value;
    bool known;
    constexpr explicit operator bool() const { return known; }
    constexpr double operator*() const { return value; }
  };
  static constexpr MaybeDouble none{0, false};

  // The significant bits of a finite nonzero double: from its leading one to its last
  // one. For a denormal the count may come out larger than it is, never smaller.
  static constexpr int significant_bits(double value) {
    // The fraction's trailing zeros, counted up to the leading bit, which is set here.
    constexpr std::uint64_t implicit_bit = std::uint64_t{1} << 52;
    return 53 - std::countr_zero(__builtin_bit_cast(std::uint64_t, value) | implicit_bit);
  }
  static constexpr bool is_finite(double value) { return value - value == 0; }
  static constexpr double magnitude_of(double value) { return value < 0 ? -value : value; }

  // a + b, when the double sum is exact. With |a| >= |b| (and no overflow) the rounded
  // sum minus a is computed exactly (Dekker), so it gives b back exactly when the sum
  // was exact and differs from b when it was not; the same holds with the roles swapped.
  // Asking both covers either order: an exact sum passes both, an inexact one fails the
  // one whose subtraction is exact. An overflow gives an infinity, which fails both.
  // (Sums are never rounded below the normal range: an exact sum there is a double.)
  // Signed zeros come out as the x87's: both round to nearest under the same rules.
  static constexpr MaybeDouble exact_sum(double a, double b) {
    const double sum = a + b;
    return {sum, sum - a == b && sum - b == a};
  }

  // What the rounded sum s of a and b left out: a + b = s + rest exactly (Knuth's
  // two-sum, in either order of the operands), unless an operation overflowed, which
  // leaves an infinity or a NaN in the remainder: each later step keeps one.
  static constexpr double two_sum_rest(double a, double b, double s) {
    const double b_part = s - a;
    return (a - (s - b_part)) + (b - b_part);
  }

  // a * b, when the double product is exact. Two significands of m and n significant
  // bits multiply to at most m + n bits, so with m + n <= 53 the product is a double,
  // unless it lies outside the normal range: a product rounded to above the smallest
  // normal double was at least that before rounding (rounding keeps order), and a
  // finite result did not overflow. A zero factor gives a zero of the x87's sign.
  static constexpr MaybeDouble exact_product(double a, double b) {
    const double product = a * b;
    const double size = magnitude_of(product);
    if (significant_bits(a) + significant_bits(b) <= 53 && size > DBL_MIN && size <= DBL_MAX)
      return {product, true};
    return {product, a == 0 || b == 0};
  }

  // a / b, when the double quotient is exact: it is when the quotient times b is
  // exactly a, which exact_product settles.
  static constexpr MaybeDouble exact_quotient(double a, double b) {
    if (b == 0) return none;
    const double quotient = a / b;
    if (a == 0) return {quotient, true};  // a zero of the sign both give
    if (!is_finite(quotient) || quotient == 0) return none;
    const auto back = exact_product(quotient, b);
    return {quotient, back && *back == a};
  }

  // A double's bits (a sum's rounded double), or the 80-bit form's significand; a sum's
  // remainder; the 80-bit form's sign and exponent, or double_form or sum_form, values
  // they never take.
  static constexpr std::uint32_t double_form = 0x1'0000;
  static constexpr std::uint32_t sum_form = 0x2'0000;
  std::uint64_t bits_ = 0;
  double rest_ = 0;
  std::uint32_t form_ = double_form;
};

}  // namespace devices
