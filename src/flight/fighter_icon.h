// The game's icon: the fighter seen from behind, as the flight shows it (each pixel 1.2
// times as tall as wide), centred on black in a square of colour numbers.
#pragma once

#include <cstdint>
#include <vector>

namespace flight {

constexpr int window_icon_side = 64;

// side x side colour numbers, row by row from the top.
std::vector<std::uint8_t> fighter_icon(int side);
// The same through the default palette, as opaque 0xAARRGGBB.
std::vector<std::uint32_t> fighter_icon_argb(int side);

}  // namespace flight
