// A single as printf's "%.9g" writes it (nine significant digits, which read back as
// the same single), made with exact integer arithmetic: several times quicker than the
// general formatting, which it falls back on for what lies outside that arithmetic's
// reach (zero is written here; infinities, NaN and magnitudes below 1e-23 are not).
#pragma once

#include <array>
#include <cstddef>

namespace runner {

// Long enough for every text: "-1.23456789e-45".
constexpr std::size_t single_text_capacity = 16;

// Writes the text to `out` and returns its length.
std::size_t single_text(float value, std::array<char, single_text_capacity>& out);

}  // namespace runner
