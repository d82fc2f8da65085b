#include "flight/fighter.h"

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
  for (const FighterCell& cell : fighter_pixels) {
    game.check_break();
    // The sums stay reals: plot_point rounds them to the pixel, not to a single first.
    game.d.screen.plot_point(Real(fighter_anchor_x) + cell.dx, Real(anchor_y) + cell.dy,
                             cell.colour);
  }
}

}  // namespace flight
