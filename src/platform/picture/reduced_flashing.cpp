#include "platform/picture/reduced_flashing.h"

#include <algorithm>

#include "platform/picture/pacing.h"

namespace platform {

namespace {

constexpr std::uint8_t background = 0;
constexpr std::uint8_t blue = 1;
constexpr std::uint8_t light_blue = 9;
constexpr int changes_per_s = 3;

// The one colour other than the background a picture uses: background when it uses
// none, -1 when it uses more than one.
int only_colour(std::span<const std::uint8_t> pixels) {
  int colour = background;
  for (const std::uint8_t pixel : pixels) {
    if (pixel == background || pixel == colour) continue;
    if (colour != background) return -1;
    colour = pixel;
  }
  return colour;
}

// Whether two one-colour pictures have the same shape (the same pixels lit).
bool same_shape(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](std::uint8_t x, std::uint8_t y) {
    return (x == background) == (y == background);
  });
}

}  // namespace

ReducedFlashing::ReducedFlashing(int frames_per_s) {
  const int rate = frames_per_s > 0 ? frames_per_s : default_frames_per_s;
  hold_frames_ = (rate + changes_per_s - 1) / changes_per_s;
}

std::span<const std::uint8_t> ReducedFlashing::shown(std::span<const std::uint8_t> pixels,
                                                     Show why) {
  // Only the frames flash: the title, the name prompt and messages are shown as they are.
  if (why != Show::frame) {
    holding_ = false;
    return pixels;
  }
  const int colour = only_colour(pixels);
  if (colour < 0) {
    holding_ = false;
    out_.assign(pixels.begin(), pixels.end());
    std::replace(out_.begin(), out_.end(), light_blue, blue);
    return out_;
  }
  // An empty picture takes any shape: the table that follows it waits its turn too.
  ++held_for_;
  const bool recoloured =
      holding_ && (colour == background || held_colour_ == background || same_shape(pixels, out_));
  if (recoloured && (held_for_ < hold_frames_ || colour == background)) return out_;
  out_.assign(pixels.begin(), pixels.end());
  holding_ = true;
  held_colour_ = colour;
  held_for_ = 0;
  return out_;
}

}  // namespace platform
