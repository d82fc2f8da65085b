#include "platform/sdl/pause_note.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform::sdl {

namespace {

constexpr int glyph_w = 5;
constexpr int glyph_h = 7;
constexpr int glyph_gap = 1;    // dots between letters
constexpr int box_margin = 2;   // dots around the word
constexpr int page_rows = 200;  // a dot is a page row tall, as the game's own letters are

// The word's letters, a row of five dots to a number, the leftmost dot the highest bit.
// clang-format off
constexpr std::array<std::array<std::uint8_t, glyph_h>, 6> paused = {{
    {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000},  // P
    {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001},  // A
    {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110},  // U
    {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110},  // S
    {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111},  // E
    {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110},  // D
}};
// clang-format on

}  // namespace

void draw_pause_note(SDL_Renderer* renderer, const SDL_Rect& picture) {
  const int dot = std::max(1, picture.h / page_rows);
  const int word_w = static_cast<int>(paused.size()) * (glyph_w + glyph_gap) - glyph_gap;
  const int box_w = (word_w + 2 * box_margin) * dot;
  const int box_h = (glyph_h + 2 * box_margin) * dot;
  const SDL_Rect box{picture.x + (picture.w - box_w) / 2, picture.y + (picture.h - box_h) / 2,
                     box_w, box_h};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer, &box);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (std::size_t letter = 0; letter < paused.size(); ++letter) {
    const int left = box.x + (box_margin + static_cast<int>(letter) * (glyph_w + glyph_gap)) * dot;
    for (int row = 0; row < glyph_h; ++row) {
      for (int column = 0; column < glyph_w; ++column) {
        if ((paused[letter][row] >> (glyph_w - 1 - column) & 1) == 0) continue;
        const SDL_Rect cell{left + column * dot, box.y + (box_margin + row) * dot, dot, dot};
        SDL_RenderFillRect(renderer, &cell);
      }
    }
  }
}

}  // namespace platform::sdl
