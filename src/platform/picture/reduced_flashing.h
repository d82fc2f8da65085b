// Reduced flashing: a step between the game's pictures and the player's eyes that keeps
// what is shown from changing its brightness more than three times a second. It sees
// only the pictures the game has already made, so the game's state, its reads, its tape
// and its table are the same with it or without it.
//
// Two things flash in this game. The flight outlines each trench section in blue or
// light blue afresh every frame: shown with reduced flashing, light blue is drawn blue in
// every flight frame, one steady colour (blue on black is too dark a step to count as a
// flash when a line moves). The high-score screen repaints its one-colour table in a new
// colour thirty times a second: shown with reduced flashing, each repaint that only
// changes that colour is held back until the shown one has stood a third of a second,
// and a repaint in the background colour (nothing to see) never replaces it: the table
// changes its colour at most every third of a second.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/platform.h"

namespace platform {

class ReducedFlashing {
 public:
  // Pictures come at frames_per_s (0: unpaced, taken as the default rate).
  explicit ReducedFlashing(int frames_per_s);

  // The picture to show in place of `pixels` (width * height colour numbers) shown for
  // `why`; valid until the next call.
  std::span<const std::uint8_t> shown(std::span<const std::uint8_t> pixels, Show why);

  // Repaints held before a new colour may show: a third of a second of frames.
  int hold_frames() const { return hold_frames_; }

 private:
  int hold_frames_;
  std::vector<std::uint8_t> out_;  // the last picture shown
  bool holding_ = false;           // out_ is a one-colour repaint
  int held_colour_ = 0;            // its colour (0: an empty picture)
  int held_for_ = 0;               // frames it has stood
};

// A platform that shows every picture of the game through ReducedFlashing.
class ReducedFlashingPlatform final : public ForwardingPlatform {
 public:
  ReducedFlashingPlatform(Platform& inner, int frames_per_s)
      : ForwardingPlatform(inner), steady_(frames_per_s) {}

  void show(const std::uint8_t* pixels, int width, int height, const Palette& palette,
            Show why) override {
    const std::span<const std::uint8_t> steady = steady_.shown(
        {pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height)}, why);
    ForwardingPlatform::show(steady.data(), width, height, palette, why);
  }

 private:
  ReducedFlashing steady_;
};

}  // namespace platform
