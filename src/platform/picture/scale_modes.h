// The ways of scaling the page to the window, one row each: where the picture goes in
// the window (layout) and how its pixels are made from the page's (taps). A new mode is
// one row here and the functions it names.
#pragma once

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <vector>

#include "platform/picture/letterbox.h"
#include "platform/picture/page_scaler.h"

namespace platform {

// The rectangle of an output of out_w x out_h pixels that shows a page of page_w x page_h.
using LayoutFunction = Rect (*)(int out_w, int out_h, int page_w, int page_h);

struct ScaleMode {
  std::string_view name;  // as the settings spell it
  LayoutFunction layout;
  TapsFunction taps;
  std::string_view help;
};

// The 4:3 picture as large as the window allows, centred, whatever the page.
constexpr Rect letterbox_layout(int out_w, int out_h, int, int) { return letterbox(out_w, out_h); }

// Whole copies of every page pixel and nothing blended, centred: each pixel a block of
// a x b window pixels in the shape that makes the picture 4:3 (5 x 6 for 320 x 200), as
// large as fits; where not even one such block fits, square blocks, as large as fit.
constexpr Rect pixel_layout(int out_w, int out_h, int page_w, int page_h) {
  if (page_w <= 0 || page_h <= 0) return letterbox(out_w, out_h);  // nothing shown yet
  const int common = std::gcd(aspect_width * page_h, aspect_height * page_w);
  const int shape_w = aspect_width * page_h / common;
  const int shape_h = aspect_height * page_w / common;
  const int shaped = std::min(out_w / (page_w * shape_w), out_h / (page_h * shape_h));
  const int square = std::max(1, std::min(out_w / page_w, out_h / page_h));
  const int across = shaped > 0 ? shaped * shape_w : square;
  const int down = shaped > 0 ? shaped * shape_h : square;
  const int w = page_w * across;
  const int h = page_h * down;
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// Nearest neighbour to the largest whole multiple, then linear to the final size.
inline std::vector<Tap> sharp_taps(int page_side, int final_side) {
  return linear_taps(page_side, final_side, whole_multiple(final_side, page_side));
}

// Linear from the page straight to the final size.
inline std::vector<Tap> smooth_taps(int page_side, int final_side) {
  return linear_taps(page_side, final_side, 1);
}

// The first row is the default.
constexpr std::array scale_modes = {
    ScaleMode{"sharp", letterbox_layout, sharp_taps,
              "crisp pixels, every row equally tall (whole copies, then filtered)"},
    // Its final sizes are whole multiples, where sharp taps copy whole pixels.
    ScaleMode{"pixel", pixel_layout, sharp_taps,
              "whole copies of every pixel only, 4:3 where the window is large enough"},
    ScaleMode{"smooth", letterbox_layout, smooth_taps, "the page filtered to the window's size"},
};

// The modes' names, in the table's order. Inline, so that the settings list (itself
// inline) can refer to it: a file-local array there fails to link in a sanitizer build.
inline constexpr auto scale_mode_names = [] {
  std::array<std::string_view, scale_modes.size()> names{};
  for (std::size_t i = 0; i < scale_modes.size(); ++i) names[i] = scale_modes[i].name;
  return names;
}();

// The mode of that name; the default for any other.
constexpr const ScaleMode& scale_mode_named(std::string_view name) {
  for (const ScaleMode& mode : scale_modes) {
    if (mode.name == name) return mode;
  }
  return scale_modes.front();
}

}  // namespace platform
