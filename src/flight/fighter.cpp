#include "flight/fighter.h"

#include <array>

#include "flight/fighter_picture.h"

namespace flight {

using devices::Real;

float fighter_anchor_y(float r) {
  return devices::store(r * fighter_shake_rows + fighter_anchor_top);
}

void draw_fighter(Game& game) {
  game.check_break();
  const float anchor_y = fighter_anchor_y(game.d.random.random_unit());
  game.frame.anchor_y = anchor_y;
  plot_fighter(game, anchor_y);
}

void plot_fighter(Game& game, float anchor_y) {
  // Every cell of a row has the same real y = anchor_y + dy (an exact sum), so its
  // rounding to the pixel, ties to even, is done once per row; x = anchor_x + dx is whole.
  static_assert(fighter_anchor_x == static_cast<long>(fighter_anchor_x));
  std::array<long, fighter_first_dy + fighter_rows> row_px{};
  for (int dy = fighter_first_dy; dy < fighter_first_dy + fighter_rows; ++dy)
    row_px[dy] = devices::pixel_coordinate(Real(anchor_y) + dy);
  devices::Keyboard& keyboard = game.d.keyboard;
  devices::GraphicsScreen::PixelPlotter plotter = game.d.screen.pixel_plotter();
  for (const FighterCell& cell : fighter_pixels) {
    keyboard.check_break();
    plotter.plot(static_cast<long>(fighter_anchor_x) + cell.dx, row_px[cell.dy], cell.colour);
  }
}

}  // namespace flight
