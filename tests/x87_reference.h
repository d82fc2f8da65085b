// The x87's own long double as the reference for ExtendedReal and SoftwareReal: the same
// bits both ways, and each operation done by both. Only where long double is the x87
// format.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/extended_real.h"
#include "devices/software_real.h"

namespace x87 {

inline constexpr bool available = LDBL_MANT_DIG == 64;

using devices::ExtendedReal;
using devices::SoftwareReal;

// The x87 keeps a value in ten bytes: the significand, then the sign and exponent.
inline ExtendedReal to_extended(long double value) {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, &value, sizeof significand);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&value) + 8, sizeof sign_exponent);
  return ExtendedReal::from_bits(significand, sign_exponent);
}

inline long double to_long_double(ExtendedReal value) {
  long double r = 0;
  const std::uint64_t significand = value.significand();
  const std::uint16_t sign_exponent = value.sign_exponent();
  std::memcpy(&r, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<char*>(&r) + 8, &sign_exponent, sizeof sign_exponent);
  return r;
}

// Bit for bit, except that any NaN matches any NaN (no rule of the game makes one).
inline bool same(ExtendedReal soft, long double hard) {
  const ExtendedReal h = to_extended(hard);
  if (soft.is_nan() || h.is_nan()) return soft.is_nan() && h.is_nan();
  return soft.significand() == h.significand() && soft.sign_exponent() == h.sign_exponent();
}

inline bool same(float soft, float hard) {
  if (soft != soft || hard != hard) return soft != soft && hard != hard;
  return std::memcmp(&soft, &hard, sizeof soft) == 0;
}

struct Operation {
  const char* name;
  ExtendedReal (*soft)(ExtendedReal, ExtendedReal);
  long double (*hard)(long double, long double);
};

inline constexpr Operation operations[] = {
    {"+", [](ExtendedReal a, ExtendedReal b) { return a + b; },
     [](long double a, long double b) { return a + b; }},
    {"-", [](ExtendedReal a, ExtendedReal b) { return a - b; },
     [](long double a, long double b) { return a - b; }},
    {"*", [](ExtendedReal a, ExtendedReal b) { return a * b; },
     [](long double a, long double b) { return a * b; }},
    {"/", [](ExtendedReal a, ExtendedReal b) { return a / b; },
     [](long double a, long double b) { return a / b; }},
};

// The comparisons of a and b, one bit each: <, <=, >, >=, ==, !=.
template <typename T>
unsigned comparisons(T a, T b) {
  return (a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 | (a == b) << 4 | (a != b) << 5;
}

inline std::string bits(long double value) {
  const ExtendedReal e = to_extended(value);
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx (%.21Lg)", e.sign_exponent(),
                static_cast<unsigned long long>(e.significand()), value);
  return text;
}

// A value as SoftwareReal holds it: as a double where one holds it exactly and
// `as_double`, else in the 80-bit form.
inline SoftwareReal software(long double value, bool as_double) {
  const auto near = static_cast<double>(value);
  if (as_double && static_cast<long double>(near) == value) return SoftwareReal(near);
  return SoftwareReal(to_extended(value));
}

inline std::string software_difference(long double a, long double b);
inline std::string sum_difference(long double a, long double b, long double c);

// Checks every operation and conversion of ExtendedReal on (a, b) against the x87's, and
// of SoftwareReal with the operands in each of its forms; returns a description of the
// first difference, or "" when all agree.
inline std::string difference(long double a, long double b) {
  const ExtendedReal sa = to_extended(a), sb = to_extended(b);
  for (const Operation& op : operations) {
    const long double hard = op.hard(a, b);
    const ExtendedReal soft = op.soft(sa, sb);
    if (!same(soft, hard)) {
      return bits(a) + " " + op.name + " " + bits(b) + ": x87 " + bits(hard) + ", soft " +
             bits(to_long_double(soft));
    }
  }
  if (comparisons(sa, sb) != comparisons(a, b))
    return "comparisons of " + bits(a) + " and " + bits(b);
  for (const long double v : {a, b}) {
    const ExtendedReal s = to_extended(v);
    if (!same(s.to_float(), static_cast<float>(v))) return "to float of " + bits(v);
    if (s.to_nearest_whole<long>() != std::lrint(v)) return "nearest whole of " + bits(v);
    if (!same(-s, -v)) return "negation of " + bits(v);
  }
  return software_difference(a, b);
}

inline std::string software_difference(long double a, long double b) {
  const auto where = [&](const char* what, bool a_double, bool b_double) {
    return std::string(what) + " of " + bits(a) + (a_double ? " (double)" : "") + " and " +
           bits(b) + (b_double ? " (double)" : "");
  };
  for (const bool a_double : {true, false}) {
    for (const bool b_double : {true, false}) {
      const SoftwareReal sa = software(a, a_double), sb = software(b, b_double);
      const SoftwareReal results[] = {sa + sb, sa - sb, sa * sb, sa / sb};
      const long double hard[] = {a + b, a - b, a * b, a / b};
      for (int i = 0; i < 4; ++i) {
        if (!same(results[i].extended(), hard[i])) {
          return where(operations[i].name, a_double, b_double) + ": x87 " + bits(hard[i]) +
                 ", soft " + bits(to_long_double(results[i].extended()));
        }
      }
      if (comparisons(sa, sb) != comparisons(a, b)) return where("comparisons", a_double, b_double);
    }
    const SoftwareReal s = software(a, a_double);
    if (!same(s.to_float(), static_cast<float>(a))) return where("to float", a_double, a_double);
    if (s.to_nearest_whole<long>() != std::lrint(a))
      return where("nearest long", a_double, a_double);
    // The x87 gives a 32-bit whole number the 64-bit one's value when in range, else
    // the smallest: WebAssembly's long.
    const long nearest = std::lrint(a);
    const std::int32_t nearest_int = nearest >= INT32_MIN && nearest <= INT32_MAX
                                         ? static_cast<std::int32_t>(nearest)
                                         : INT32_MIN;
    if (s.to_nearest_whole<std::int32_t>() != nearest_int)
      return where("nearest int", a_double, a_double);
    if (!same((-s).extended(), -a)) return where("negation", a_double, a_double);
    if (!same(abs(s).extended(), std::fabs(a))) return where("magnitude", a_double, a_double);
  }
  // Two doubles whose sum SoftwareReal keeps exactly: the sum and the difference, each
  // with both operands.
  if (static_cast<double>(a) == a && static_cast<double>(b) == b) {
    for (const long double c : {a, b}) {
      if (std::string d = sum_difference(a, b, c); !d.empty()) return d;
      if (std::string d = sum_difference(a, -b, c); !d.empty()) return d;
    }
  }
  return {};
}

// The sum of two doubles as SoftwareReal computes it, against the x87's sum: the value,
// its store, its whole numbers, its sign changes, and every operation and comparison
// with c in each of its forms, either way round.
inline std::string sum_difference(long double a, long double b, long double c) {
  const SoftwareReal sum = software(a, true) + software(b, true);
  const long double hard = a + b;
  const auto where = [&](const char* what) {
    return std::string(what) + " of the sum of " + bits(a) + " and " + bits(b) + " (x87 " +
           bits(hard) + ")";
  };
  if (!same(sum.extended(), hard)) return where("value");
  if (!same(sum.to_float(), static_cast<float>(hard))) return where("to float");
  if (sum.to_nearest_whole<long>() != std::lrint(hard)) return where("nearest long");
  if (!same((-sum).extended(), -hard)) return where("negation");
  if (!same(abs(sum).extended(), std::fabs(hard))) return where("magnitude");
  if (!same((-sum).to_float(), static_cast<float>(-hard))) return where("negation to float");
  for (const bool c_double : {true, false}) {
    const SoftwareReal other = software(c, c_double);
    const SoftwareReal results[] = {sum + other, sum - other, sum * other, sum / other,
                                    other + sum, other - sum, other * sum, other / sum};
    const long double expected[] = {hard + c, hard - c, hard * c, hard / c,
                                    c + hard, c - hard, c * hard, c / hard};
    for (int i = 0; i < 8; ++i) {
      if (!same(results[i].extended(), expected[i]))
        return where(operations[i % 4].name) + (i < 4 ? " with " : " after ") + bits(c);
    }
    if (comparisons(sum, other) != comparisons(hard, c) ||
        comparisons(other, sum) != comparisons(c, hard))
      return where("comparisons") + " with " + bits(c);
  }
  return {};
}

}  // namespace x87
