/*
 * Scales the fighter's character picture down or up to a square icon by taking the nearest cell at
 * or before each pixel, with no blending. The colour-number version does the scaling, and the ARGB
 * version only looks its numbers up in the default palette.
 */
#include "flight/fighter_icon.h"

#include <algorithm>

#include "devices/screen.h"
#include "flight/fighter_picture.h"

namespace flight {

std::vector<std::uint8_t> fighter_icon(int side) {
  // The picture is 61 columns by 38 rows of pixels 5 wide and 6 tall; with a margin of
  // 1/16 of the side each way it fills the square's width.
  constexpr int pixel_w = 5;
  constexpr int pixel_h = 6;
  // For side 64 the margin is 4, so the picture is 56 wide and 56 * 38 * 6 / (61 * 5) = 41 high,
  // starting at left 4, top 11.
  const int inner = side - 2 * std::max(1, side / 16);
  const int picture_w = inner;
  const int picture_h = inner * fighter_rows * pixel_h / (fighter_columns * pixel_w);
  const int left = (side - picture_w) / 2;
  const int top = (side - picture_h) / 2;
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(side) * side, 0);
  for (int y = 0; y < picture_h; ++y) {
    const std::string_view row =
        fighter_picture[static_cast<std::size_t>(y * fighter_rows / picture_h)];
    for (int x = 0; x < picture_w; ++x) {
      const char symbol = row[static_cast<std::size_t>(x * fighter_columns / picture_w)];
      // Skipped cells keep the 0 the icon was filled with.
      if (symbol == fighter_empty) continue;
      icon[static_cast<std::size_t>((top + y) * side + left + x)] = detail::fighter_colour(symbol);
    }
  }
  return icon;
}

std::vector<std::uint32_t> fighter_icon_argb(int side) {
  std::vector<std::uint32_t> argb;
  for (const std::uint8_t number : fighter_icon(side)) {
    const platform::Rgb& c = devices::default_palette[number];
    argb.push_back(0xFF00'0000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
  }
  return argb;
}

}  // namespace flight
