#include "flight/fighter.h"

#include "flight/fighter_picture.h"

namespace flight {

using devices::Real;

float fighter_anchor_y(float r) {
  return devices::round_to_single(r * fighter_shake_rows + fighter_anchor_top);
}

void draw_fighter(Game& game) {
  game.check_break();
  const float anchor_y = fighter_anchor_y(game.devices.random.random_unit());
  game.frame.anchor_y = anchor_y;
  plot_fighter(game, anchor_y);
}

void plot_fighter(Game& game, float anchor_y) {
  // Every cell of a row has the same real y = anchor_y + dy (an exact sum, so dy's two
  // whole parts may be added first), so its rounding to the pixel, ties to even, is done
  // once per row; x = anchor_x + dx is whole.
  // Rows go down in dy order, so where two rows round onto one screen row (anchor_y
  // halfway between two whole numbers), the lower row's cells win, as they do plotted
  // column by column from the top.
  static_assert(fighter_anchor_x == static_cast<long>(fighter_anchor_x));
  constexpr long left_px = static_cast<long>(fighter_anchor_x) + fighter_first_dx;
  devices::Keyboard& keyboard = game.devices.keyboard;
  devices::GraphicsScreen::PixelPlotter plotter = game.devices.screen.pixel_plotter();
  for (int row = 0; row < fighter_rows; ++row) {
    // The break flag is only ever raised while the platform delivers input, never while
    // the game draws, so a check before each row stops where one before each cell would.
    keyboard.check_break();
    const FighterRow& cells = fighter_rows_of_cells[row];
    plotter.plot_row(left_px, devices::pixel_coordinate(Real(anchor_y) + (fighter_first_dy + row)),
                     cells.colours, cells.mask);
  }
}

}  // namespace flight
