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
  // Every cell of a row has the same real y = anchor_y + dy, so its rounding to the
  // pixel, ties to even, is done once per row; x = anchor_x + dx is whole.
  // Rows go down in dy order, so where two rows round onto one screen row (anchor_y
  // halfway between two whole numbers), the lower row's cells win, as they do plotted
  // column by column from the top.
  static_assert(fighter_anchor_x == static_cast<long>(fighter_anchor_x));
  constexpr long left_px = static_cast<long>(fighter_anchor_x) + fighter_first_dx;
  // Where a row's y is not whole it is an exact sum (anchor_y has a fraction only below
  // 2^23) and dy is whole, so from row to row its nearest whole number goes up by one,
  // unless anchor_y lies halfway between two whole numbers: then every row's y is a tie
  // and rounds to the even one of the two whole numbers around it. The first two rows,
  // rounded as reals, tell which (one apart, or the same or two apart at ties); rows of
  // a clamped y lie off the screen either way.
  const long first_py = devices::pixel_coordinate(Real(anchor_y) + fighter_first_dy);
  const long second_py = devices::pixel_coordinate(Real(anchor_y) + (fighter_first_dy + 1));
  const bool ties = second_py != first_py + 1;
  const long below_first = second_py == first_py ? first_py - 1 : first_py;  // at ties
  devices::Keyboard& keyboard = game.devices.keyboard;
  devices::GraphicsScreen::PixelPlotter plotter = game.devices.screen.pixel_plotter();
  for (int row = 0; row < fighter_rows; ++row) {
    // The break flag is only ever raised while the platform delivers input, never while
    // the game draws, so a check before each row stops where one before each cell would.
    keyboard.check_break();
    const FighterRow& cells = fighter_rows_of_cells[row];
    // At a tie the even one of below + row and below + row + 1.
    const long py = ties ? (below_first + row + 1) & ~1L : first_py + row;
    plotter.plot_row(left_px, py, cells.colours, cells.mask);
  }
}

}  // namespace flight
