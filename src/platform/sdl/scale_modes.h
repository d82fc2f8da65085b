// The ways of scaling the page to the window, one row each: where the picture goes in
// the window (layout) and how its pixels are made from the page's (taps). A new mode is
// one row here and the functions it names.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/sdl/page_scaler.h"

namespace platform::sdl {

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
    ScaleMode{"smooth", letterbox_layout, smooth_taps, "the page filtered to the window's size"},
};

// The modes' names, in the table's order.
constexpr auto scale_mode_names = [] {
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

}  // namespace platform::sdl
