// Where the picture goes in the window or canvas: a 4:3 rectangle, centred, with black bars
// beside or above it; and the whole multiple of the page that sharp scaling copies.
#pragma once

#include <algorithm>

namespace platform {

constexpr int aspect_width = 4;  // the picture's shape on the monitor
constexpr int aspect_height = 3;

// The smallest window the game opens or remembers: the page once, at 4:3.
constexpr int min_window_width = 320;
constexpr int min_window_height = 240;

struct Rect {
  int x, y, w, h;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle inside an output of out_w x out_h pixels, centred.
constexpr Rect letterbox(int out_w, int out_h) {
  const int h = std::max(1, std::min(out_h, out_w * aspect_height / aspect_width));
  const int w = std::max(1, std::min(out_w, h * aspect_width / aspect_height));
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// The largest whole number of copies of a page's side that fits the final side (at least 1).
constexpr int whole_multiple(int final_side, int page_side) {
  return std::max(1, final_side / page_side);
}

}  // namespace platform
