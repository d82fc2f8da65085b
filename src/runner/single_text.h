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

// Writes the text to `out` and returns its length. All single_text_capacity bytes of
// `out` may be written, beyond the text too: the text is stored in one piece.
std::size_t single_text(float value, char* out);
inline std::size_t single_text(float value, std::array<char, single_text_capacity>& out) {
  return single_text(value, out.data());
}

}  // namespace runner
