// The 8 x 8 character set, all 256 codes of code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace devices {

// One glyph: eight rows, top first; bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

const Glyph& glyph(unsigned char code);

}  // namespace devices
