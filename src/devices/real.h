// The game's arithmetic: every expression is evaluated in extended precision
// and rounded to single precision once, when it is stored.
#pragma once

#include <cfloat>
#include <cmath>

// Where long double is not the x87 extended format (WebAssembly's is 128 bits wide), the
// same format is computed in software, so that every build rounds alike. Defining
// TRENCH_SOFTWARE_REAL selects the software type on the desktop too, to compare the two.
#if LDBL_MANT_DIG != 64 || defined(TRENCH_SOFTWARE_REAL)
#include "devices/software_real.h"
#define TRENCH_REAL_IS_SOFTWARE 1
#endif

namespace devices {

#ifndef TRENCH_REAL_IS_SOFTWARE

using Real = long double;  // x87 extended: 64-bit significand

// The one rounding of a stored value: nearest, ties to even.
inline float round_to_single(Real value) { return static_cast<float>(value); }

// A real used as a whole number: nearest, ties to even (the default rounding mode).
inline long whole(Real value) { return std::lrint(value); }

inline Real magnitude(Real value) { return std::fabs(value); }

#else

using Real = SoftwareReal;

// Inlined wherever they are used, so that a value held as a double stays in a register.
[[gnu::always_inline]] inline float round_to_single(Real value) { return value.to_float(); }
[[gnu::always_inline]] inline long whole(Real value) { return value.to_nearest_whole<long>(); }
[[gnu::always_inline]] inline Real magnitude(Real value) { return abs(value); }

#endif

}  // namespace devices
