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
  constexpr SoftwareReal(double value) {  // NOLINT
    if (is_finite(value)) {
      *this = SoftwareReal(value, exact);
    } else {
      *this = SoftwareReal(ExtendedReal(value));
    }
  }
  constexpr SoftwareReal(float value) : SoftwareReal(static_cast<double>(value)) {}  // NOLINT
  constexpr explicit SoftwareReal(ExtendedReal value)
      : bits_(value.significand()), form_(value.sign_exponent()) {}

  // The same value in the 80-bit format (from a double, exactly).
  [[gnu::always_inline]] constexpr ExtendedReal extended() const {
    return is_double() ? ExtendedReal(as_double())
                       : ExtendedReal::from_bits(bits_, static_cast<std::uint16_t>(form_));
  }
  constexpr bool is_double() const { return form_ == double_form; }

  // A double converts to a single with one rounding to nearest, ties to even, of the
  // same value: the x87's rounding of it.
  [[gnu::always_inline]] constexpr float to_float() const {
    return is_double() ? static_cast<float>(as_double()) : extended().to_float();
  }

  template <std::signed_integral T>
  [[gnu::always_inline]] T to_nearest_whole() const {
    if (!is_double()) return extended().template to_nearest_whole<T>();
    // nearbyint rounds to the nearest whole number, ties to even, exactly: the same
    // whole number as the x87's. Outside T's range (from -2^digits, whose bits are the
    // x87's answer for every value out of range) the x87 gives T's smallest value.
    constexpr double limit =
        static_cast<double>(std::uint64_t{1} << std::numeric_limits<T>::digits);
    const double nearest = __builtin_nearbyint(as_double());
    if (nearest >= -limit && nearest < limit) return static_cast<T>(nearest);
    return std::numeric_limits<T>::min();
  }

  // Negation and the magnitude change the sign bit alone, in either form.
  [[gnu::always_inline]] friend constexpr SoftwareReal operator-(SoftwareReal a) {
    if (a.is_double()) {
      a.bits_ ^= double_sign_bit;
    } else {
      a.form_ ^= 0x8000;
    }
    return a;
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal abs(SoftwareReal a) {
    if (a.is_double()) {
      a.bits_ &= ~double_sign_bit;
    } else {
      a.form_ &= 0x7FFF;
    }
    return a;
  }

  // Each operation: the exact double result where there is one, else ExtendedReal's,
  // out of line, so that the common case stays a few instructions where it is used.
  [[gnu::always_inline]] friend constexpr SoftwareReal operator+(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) {
      if (const auto sum = exact_sum(a.as_double(), b.as_double()))
        return SoftwareReal(*sum, exact);
    }
    return add_extended(a, b);
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal operator-(SoftwareReal a, SoftwareReal b) {
    return a + -b;
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal operator*(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) {
      if (const auto product = exact_product(a.as_double(), b.as_double()))
        return SoftwareReal(*product, exact);
    }
    return multiply_extended(a, b);
  }
  [[gnu::always_inline]] friend constexpr SoftwareReal operator/(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) {
      if (const auto quotient = exact_quotient(a.as_double(), b.as_double()))
        return SoftwareReal(*quotient, exact);
    }
    return divide_extended(a, b);
  }

  // Two doubles compare as the values they hold.
  [[gnu::always_inline]] friend constexpr bool operator==(SoftwareReal a, SoftwareReal b) {
    if (a.is_double() && b.is_double()) return a.as_double() == b.as_double();
    return a.extended() == b.extended();
  }
  [[gnu::always_inline]] friend constexpr std::partial_ordering operator<=>(SoftwareReal a,
                                                                            SoftwareReal b) {
    if (a.is_double() && b.is_double()) return a.as_double() <=> b.as_double();
    return a.extended() <=> b.extended();
  }

 private:
  static constexpr std::uint64_t double_sign_bit = std::uint64_t{1} << 63;

  struct Exact {};
  static constexpr Exact exact{};
  constexpr SoftwareReal(double value, Exact)
      : bits_(__builtin_bit_cast(std::uint64_t, value)), form_(double_form) {}
  constexpr double as_double() const { return __builtin_bit_cast(double, bits_); }

  [[gnu::noinline]] static constexpr SoftwareReal add_extended(SoftwareReal a, SoftwareReal b) {
    return SoftwareReal(a.extended() + b.extended());
  }
  [[gnu::noinline]] static constexpr SoftwareReal multiply_extended(SoftwareReal a,
                                                                    SoftwareReal b) {
    return SoftwareReal(a.extended() * b.extended());
  }
  [[gnu::noinline]] static constexpr SoftwareReal divide_extended(SoftwareReal a, SoftwareReal b) {
    return SoftwareReal(a.extended() / b.extended());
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

  // A double's bits, or the 80-bit form's significand; that form's sign and exponent,
  // or double_form, a value they never take.
  static constexpr std::uint32_t double_form = 0x1'0000;
  std::uint64_t bits_ = 0;
  std::uint32_t form_ = double_form;
};

}  // namespace devices
