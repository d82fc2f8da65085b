// The game's arithmetic: every expression is evaluated in extended precision
// and rounded to single precision once, when it is stored.
#pragma once

#include <cmath>

namespace devices {

using Real = long double;  // x87 extended: 64-bit significand

// The one rounding of a stored value: nearest, ties to even.
inline float store(Real value) { return static_cast<float>(value); }

// A real used as a whole number: nearest, ties to even (the default rounding mode).
inline long whole(Real value) { return std::lrint(value); }

// A real rounded down to a whole number (where a rule says floor). Built on the
// nearest rounding so that it needs no change of the x87 rounding mode, which costs
// more than the rest of a drawing step.
inline long floor_whole(Real value) {
  const long nearest = whole(value);
  return Real(nearest) > value ? nearest - 1 : nearest;
}

}  // namespace devices
