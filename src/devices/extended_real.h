// ExtendedReal: the 80-bit extended format (a 64-bit significand with an explicit
// leading bit, a 15-bit exponent biased by 16,383) in portable integer arithmetic, for
// machines whose long double is another format. Every operation rounds its exact result
// once, to nearest with ties to even, as the x87 does with its precision control set to
// extended; results below the normal range are denormalised and rounded (gradual
// underflow), results beyond it become infinities. The value is stored as the x87 stores
// it, so a test can compare the bits with the hardware's.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace devices {

class ExtendedReal {
 public:
  constexpr ExtendedReal() = default;  // +0
  // Conversions from the game's whole numbers and singles (and doubles) are exact.
  template <std::integral T>
  constexpr ExtendedReal(T value) {  // NOLINT: converts implicitly, as long double does
    bool negative = false;
    if constexpr (std::is_signed_v<T>) negative = value < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (negative) magnitude = 0 - magnitude;
    *this = from_whole(negative, magnitude);
  }
  constexpr ExtendedReal(double value) { *this = from_double(value); }               // NOLINT
  constexpr ExtendedReal(float value) : ExtendedReal(static_cast<double>(value)) {}  // NOLINT

  // The bits as the x87 keeps them: the significand, and the sign above the exponent.
  static constexpr ExtendedReal from_bits(std::uint64_t significand, std::uint16_t sign_exponent) {
    ExtendedReal r;
    r.significand_ = significand;
    r.sign_exponent_ = sign_exponent;
    return r;
  }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }

  constexpr bool is_nan() const { return biased() == max_biased && significand_ != leading_bit; }

  // One rounding to single precision, nearest with ties to even.
  constexpr float to_float() const;
  // The nearest whole number, ties to even, as a conversion to a W-bit integer does on
  // the x87: NaN, infinity and values out of range give the smallest value of the type.
  template <std::signed_integral T>
  constexpr T to_nearest_whole() const;

  friend constexpr ExtendedReal operator-(ExtendedReal a) {
    a.sign_exponent_ ^= sign_bit;
    return a;
  }
  friend constexpr ExtendedReal abs(ExtendedReal a) {
    a.sign_exponent_ &= static_cast<std::uint16_t>(~sign_bit);
    return a;
  }
  friend constexpr ExtendedReal operator+(ExtendedReal a, ExtendedReal b) {
    return add(a, b, false);
  }
  friend constexpr ExtendedReal operator-(ExtendedReal a, ExtendedReal b) {
    return add(a, b, true);
  }
  friend constexpr ExtendedReal operator*(ExtendedReal a, ExtendedReal b) { return multiply(a, b); }
  friend constexpr ExtendedReal operator/(ExtendedReal a, ExtendedReal b) { return divide(a, b); }

  friend constexpr bool operator==(ExtendedReal a, ExtendedReal b) {
    return compare(a, b) == std::partial_ordering::equivalent;
  }
  friend constexpr std::partial_ordering operator<=>(ExtendedReal a, ExtendedReal b) {
    return compare(a, b);
  }

 private:
  static constexpr std::uint16_t sign_bit = 0x8000;
  static constexpr int bias = 16'383;
  static constexpr int max_biased = 0x7FFF;      // infinities and NaNs
  static constexpr int min_exponent = 1 - bias;  // of the normal range
  static constexpr int max_exponent = max_biased - 1 - bias;
  static constexpr std::uint64_t leading_bit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

  // A 128-bit unsigned number, high word first.
  struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
  };

  // A finite nonzero value as sign, exponent and a significand whose bit 63 is set:
  // value = significand * 2^(exponent - 63), the exponent possibly below the normal range.
  struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
  };

  constexpr int biased() const { return sign_exponent_ & 0x7FFF; }
  constexpr bool negative() const { return (sign_exponent_ & sign_bit) != 0; }
  constexpr bool is_infinite() const {
    return biased() == max_biased && significand_ == leading_bit;
  }
  constexpr bool is_zero() const { return biased() == 0 && significand_ == 0; }

  static constexpr std::uint16_t sign_of(bool negative) { return negative ? sign_bit : 0; }
  static constexpr ExtendedReal zero(bool negative) { return from_bits(0, sign_of(negative)); }
  static constexpr ExtendedReal infinity(bool negative) {
    return from_bits(leading_bit, static_cast<std::uint16_t>(sign_of(negative) | max_biased));
  }
  // The x87's default NaN, the result of an invalid operation.
  static constexpr ExtendedReal indefinite() {
    return from_bits(leading_bit | quiet_bit, sign_bit | max_biased);
  }
  // The NaN an operation with a NaN operand gives: that operand, quiet; of two, the one
  // with the larger significand.
  static constexpr ExtendedReal propagate_nan(ExtendedReal a, ExtendedReal b) {
    ExtendedReal r = !a.is_nan() ? b : !b.is_nan() ? a : a.significand_ >= b.significand_ ? a : b;
    r.significand_ |= quiet_bit;
    return r;
  }

  constexpr Unpacked unpack() const {  // finite nonzero values only
    if (biased() != 0) return {negative(), biased() - bias, significand_};
    const int shift = std::countl_zero(significand_);  // a denormal
    return {negative(), min_exponent - shift, significand_ << shift};
  }

  static constexpr ExtendedReal from_whole(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return zero(false);
    const int shift = std::countl_zero(magnitude);
    return from_bits(magnitude << shift,
                     static_cast<std::uint16_t>(sign_of(negative) | (63 - shift + bias)));
  }

  static constexpr ExtendedReal from_double(double value) {
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const bool negative = (bits >> 63) != 0;
    const int biased_exponent = static_cast<int>(bits >> 52) & 0x7FF;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased_exponent == 0x7FF) {  // an infinity, or a NaN (made quiet, as loading does)
      return from_bits(leading_bit | fraction << 11 | (fraction != 0 ? quiet_bit : 0),
                       static_cast<std::uint16_t>(sign_of(negative) | max_biased));
    }
    if (biased_exponent == 0) {  // zero or a denormal: fraction * 2^-1074
      if (fraction == 0) return zero(negative);
      const int shift = std::countl_zero(fraction);
      return from_bits(fraction << shift,
                       static_cast<std::uint16_t>(sign_of(negative) | (-1074 + 63 - shift + bias)));
    }
    return from_bits(
        leading_bit | fraction << 11,
        static_cast<std::uint16_t>(sign_of(negative) | (biased_exponent - 1023 + bias)));
  }

  // `value` shifted right by `shift` bits, with every bit shifted out folded into bit 0.
  static constexpr Wide shift_right_jamming(Wide value, int shift) {
    if (shift == 0) return value;
    if (shift >= 128) return {0, (value.high | value.low) != 0 ? 1u : 0u};
    Wide r;
    std::uint64_t lost;
    if (shift >= 64) {
      r.low = shift == 64 ? value.high : value.high >> (shift - 64);
      lost = value.low | (shift == 64 ? 0 : value.high << (128 - shift));
    } else {
      r.high = value.high >> shift;
      r.low = value.low >> shift | value.high << (64 - shift);
      lost = value.low << (64 - shift);
    }
    r.low |= lost != 0 ? 1 : 0;
    return r;
  }

  // The number (m * 2^(exponent - 127), bit 127 of m set) rounded to the format.
  static constexpr ExtendedReal round_pack(bool negative, int exponent, Wide m) {
    if (exponent < min_exponent) {
      m = shift_right_jamming(m, min_exponent - exponent);
      exponent = min_exponent;
    }
    std::uint64_t significand = m.high;
    const bool half = (m.low & leading_bit) != 0;
    const bool beyond_half = (m.low & ~leading_bit) != 0;
    if (half && (beyond_half || (significand & 1) != 0)) {
      if (++significand == 0) {
        significand = leading_bit;
        ++exponent;
      }
    }
    if ((significand & leading_bit) == 0) return from_bits(significand, sign_of(negative));
    if (exponent > max_exponent) return infinity(negative);
    return from_bits(significand,
                     static_cast<std::uint16_t>(sign_of(negative) | (exponent + bias)));
  }

  // The number (m * 2^(exponent - 127), m nonzero) normalised, then rounded.
  static constexpr ExtendedReal normalise_round_pack(bool negative, int exponent, Wide m) {
    const int shift = m.high != 0 ? std::countl_zero(m.high) : 64 + std::countl_zero(m.low);
    if (shift >= 64) {
      m = {m.low << (shift - 64), 0};
    } else if (shift > 0) {
      m = {m.high << shift | m.low >> (64 - shift), m.low << shift};
    }
    return round_pack(negative, exponent - shift, m);
  }

  static constexpr ExtendedReal add(ExtendedReal a, ExtendedReal b, bool subtract) {
    if (subtract) b = -b;
    if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
    if (a.is_infinite() || b.is_infinite()) {
      if (a.is_infinite() && b.is_infinite() && a.negative() != b.negative()) return indefinite();
      return a.is_infinite() ? a : b;
    }
    if (a.is_zero() || b.is_zero()) {
      if (!b.is_zero()) return b;
      if (!a.is_zero()) return a;
      return zero(a.negative() && b.negative());
    }
    Unpacked x = a.unpack(), y = b.unpack();
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
      const Unpacked t = x;
      x = y;
      y = t;
    }
    const Wide big{x.significand, 0};
    const Wide small = shift_right_jamming({y.significand, 0}, x.exponent - y.exponent);
    if (x.negative == y.negative) {
      Wide sum{big.high + small.high, big.low + small.low};
      if (sum.low < big.low) ++sum.high;
      if (sum.high < big.high) {  // carried out of bit 127
        sum = shift_right_jamming(sum, 1);
        sum.high |= leading_bit;
        return round_pack(x.negative, x.exponent + 1, sum);
      }
      return round_pack(x.negative, x.exponent, sum);
    }
    Wide difference{big.high - small.high, big.low - small.low};
    if (big.low < small.low) --difference.high;
    if (difference.high == 0 && difference.low == 0) return zero(false);
    return normalise_round_pack(x.negative, x.exponent, difference);
  }

  static constexpr Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_low = a & 0xFFFF'FFFF, a_high = a >> 32;
    const std::uint64_t b_low = b & 0xFFFF'FFFF, b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low, low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low, high_high = a_high * b_high;
    const std::uint64_t middle =
        (low_low >> 32) + (low_high & 0xFFFF'FFFF) + (high_low & 0xFFFF'FFFF);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
            (middle << 32) | (low_low & 0xFFFF'FFFF)};
  }

  static constexpr ExtendedReal multiply(ExtendedReal a, ExtendedReal b) {
    if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
    const bool negative = a.negative() != b.negative();
    if (a.is_infinite() || b.is_infinite()) {
      if (a.is_zero() || b.is_zero()) return indefinite();
      return infinity(negative);
    }
    if (a.is_zero() || b.is_zero()) return zero(negative);
    const Unpacked x = a.unpack(), y = b.unpack();
    // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
    return normalise_round_pack(negative, x.exponent + y.exponent + 1,
                                multiply_wide(x.significand, y.significand));
  }

  static constexpr ExtendedReal divide(ExtendedReal a, ExtendedReal b) {
    if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
    const bool negative = a.negative() != b.negative();
    if (a.is_infinite()) return b.is_infinite() ? indefinite() : infinity(negative);
    if (b.is_infinite()) return zero(negative);
    if (b.is_zero()) return a.is_zero() ? indefinite() : infinity(negative);
    if (a.is_zero()) return zero(negative);
    const Unpacked x = a.unpack(), y = b.unpack();
    // Long division, one quotient bit a step: 67 bits of x / y (in (1/2, 2)), bit 66
    // weighing 2^0, and the remainder folded into the last bit.
    std::uint64_t remainder = x.significand;
    bool carry = false;  // bit 64 of the remainder
    Wide quotient;
    for (int step = 0; step < 67; ++step) {
      const bool bit = carry || remainder >= y.significand;
      if (bit) remainder -= y.significand;
      quotient = {quotient.high << 1 | quotient.low >> 63, quotient.low << 1 | (bit ? 1 : 0)};
      carry = (remainder & leading_bit) != 0;
      remainder <<= 1;
    }
    quotient.low |= (remainder != 0 || carry) ? 1 : 0;
    // quotient * 2^-66 * 2^(x - y) = quotient * 2^((x - y + 61) - 127)
    return normalise_round_pack(negative, x.exponent - y.exponent + 61, quotient);
  }

  static constexpr std::partial_ordering compare(ExtendedReal a, ExtendedReal b) {
    if (a.is_nan() || b.is_nan()) return std::partial_ordering::unordered;
    if (a.is_zero() && b.is_zero()) return std::partial_ordering::equivalent;
    if (a.negative() != b.negative())
      return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Of one sign, the magnitudes order as (biased exponent, significand) do.
    if (a.sign_exponent_ == b.sign_exponent_ && a.significand_ == b.significand_)
      return std::partial_ordering::equivalent;
    const bool smaller_magnitude =
        a.biased() != b.biased() ? a.biased() < b.biased() : a.significand_ < b.significand_;
    return smaller_magnitude != a.negative() ? std::partial_ordering::less
                                             : std::partial_ordering::greater;
  }

  // The significand shifted right by `drop` bits (0 to 64 or more) and rounded to
  // nearest, ties to even: the result may reach 2^(64 - drop).
  static constexpr std::uint64_t round_right(std::uint64_t significand, int drop) {
    if (drop == 0) return significand;
    if (drop > 64) return 0;
    const std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
    const std::uint64_t rest = drop == 64 ? significand : significand << (64 - drop);
    const bool round_up = rest > leading_bit || (rest == leading_bit && (kept & 1) != 0);
    return kept + (round_up ? 1 : 0);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

constexpr float ExtendedReal::to_float() const {
  const std::uint32_t sign = negative() ? 0x8000'0000u : 0;
  if (biased() == max_biased) {
    // Infinity, or a NaN keeping its top fraction bits, made quiet.
    const auto fraction = static_cast<std::uint32_t>(significand_ >> 40) & 0x7F'FFFF;
    const std::uint32_t nan_bits = is_nan() ? fraction | 0x40'0000u : 0;
    return __builtin_bit_cast(float, sign | 0x7F80'0000u | nan_bits);
  }
  if (is_zero()) return __builtin_bit_cast(float, sign);
  const Unpacked u = unpack();
  constexpr int float_min_exponent = -126, float_max_exponent = 127;
  // 24 significant bits in the normal range, fewer below it.
  const int drop = 40 + (u.exponent < float_min_exponent ? float_min_exponent - u.exponent : 0);
  std::uint64_t kept = round_right(u.significand, drop < 66 ? drop : 66);
  if (u.exponent < float_min_exponent) {
    // A denormal (or, rounded up to 2^23, the smallest normal single): its bits are kept.
    return __builtin_bit_cast(float, sign | static_cast<std::uint32_t>(kept));
  }
  int exponent = u.exponent;
  if (kept == (std::uint64_t{1} << 24)) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent > float_max_exponent) return __builtin_bit_cast(float, sign | 0x7F80'0000u);
  return __builtin_bit_cast(float, sign | static_cast<std::uint32_t>(exponent + 127) << 23 |
                                       (static_cast<std::uint32_t>(kept) & 0x7F'FFFF));
}

template <std::signed_integral T>
constexpr T ExtendedReal::to_nearest_whole() const {
  constexpr T indefinite_whole = std::numeric_limits<T>::min();
  if (biased() == max_biased) return indefinite_whole;
  if (is_zero()) return 0;
  const Unpacked u = unpack();
  constexpr int digits = std::numeric_limits<T>::digits;  // 63 for a 64-bit type
  if (u.exponent >= digits) {
    // Only -2^digits itself is in range.
    return indefinite_whole;
  }
  const int drop = 63 - u.exponent;
  const std::uint64_t magnitude = u.exponent < -1 ? 0 : round_right(u.significand, drop);
  constexpr std::uint64_t limit = std::uint64_t{1} << digits;
  if (magnitude >= limit) return indefinite_whole;  // also -2^digits, the same bits
  const T whole = static_cast<T>(magnitude);
  return u.negative ? static_cast<T>(-whole) : whole;
}

}  // namespace devices
