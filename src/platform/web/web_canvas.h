// The page's picture: the visible page through the palette into the canvas, at 4:3 and
// letterboxed, scaled sharply (nearest neighbour to the largest whole multiple, then
// linear to the final size), on the canvas's own device pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform::web {

class WebCanvas {
 public:
  // Keeps a copy of the page and draws it.
  void draw(const std::uint8_t* pixels, int width, int height, const Palette& palette);
  // The mark of the insertion point over the page from now on (mode none: no mark).
  void set_mark(const TypingCursor& mark);
  void redraw();  // the last page again, laid out for the canvas's size now
  void toggle_full_screen();

 private:
  std::vector<std::uint8_t> pixels_;  // the last page
  std::vector<std::uint8_t> marked_;  // the same with the mark over it
  std::vector<std::uint8_t> rgba_;    // what is drawn, 4 bytes a pixel
  int width_ = 0;
  int height_ = 0;
  Palette palette_{};
  TypingCursor mark_;
};

}  // namespace platform::web
