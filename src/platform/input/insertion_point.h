// The insertion point of a line being typed, as the PC's console showed it: an
// underline in the cursor's cell while typing overwrites, the whole cell while it
// inserts, blinking. It is drawn over a copy of the page on its way to the window, so
// the page itself (and every screenshot of it) never holds it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace platform {

// Lit for sixteen 60 Hz frames, dark for sixteen, like the PC's text cursor.
constexpr std::int64_t blink_half_period_ns = ns_per_s * 16 / 60;
constexpr int underline_share = 4;           // the underline is the bottom quarter of the cell
constexpr std::uint8_t mark_colours = 0x0F;  // the colours under the mark are inverted

class InsertionPoint {
 public:
  // The cursor from now on. A move or a change of mode shows it lit at once, so the
  // point never hides just when the player looks for it after a key.
  void set(const TypingCursor& cursor, std::int64_t now_ns) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    since_ns_ = now_ns;
  }

  // The mark to draw at now_ns: the cursor while lit, mode none while dark or when no
  // line is being typed.
  TypingCursor mark(std::int64_t now_ns) const {
    const bool lit = (now_ns - since_ns_) / blink_half_period_ns % 2 == 0;
    return lit ? cursor_ : TypingCursor{};
  }

  // How long from now_ns until the mark next changes by itself (blinking); a long
  // time when no line is being typed.
  std::int64_t until_change_ns(std::int64_t now_ns) const {
    if (cursor_.mode == TypingMode::none) return ns_per_s;
    return blink_half_period_ns - (now_ns - since_ns_) % blink_half_period_ns;
  }

 private:
  TypingCursor cursor_;
  std::int64_t since_ns_ = 0;
};

// Draws the mark over a picture of width x height colour numbers; the parts of it
// outside the picture are left out.
inline void draw_mark(const TypingCursor& mark, std::span<std::uint8_t> picture, int width,
                      int height) {
  if (mark.mode == TypingMode::none) return;
  const int rows =
      mark.mode == TypingMode::insert ? mark.height : std::max(1, mark.height / underline_share);
  const int top = std::max(0, mark.y + mark.height - rows);
  const int bottom = std::min(height, mark.y + mark.height);
  const int left = std::max(0, mark.x);
  const int right = std::min(width, mark.x + mark.width);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
              static_cast<std::size_t>(x)] ^= mark_colours;
    }
  }
}

}  // namespace platform
