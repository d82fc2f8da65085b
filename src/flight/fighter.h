// The player's fighter: a fixed picture plotted pixel by pixel in the same
// columns every frame, shaken up and down by a random amount.
#pragma once

#include "devices/real.h"
#include "flight/game_state.h"

namespace flight {

constexpr float fighter_anchor_x = 128;
constexpr devices::Real fighter_shake_rows = 3;
constexpr devices::Real fighter_anchor_top = 120;

// r * 3 + 120, the product first, held as a single: 120 <= anchor_y <= 123.
float fighter_anchor_y(float r);
// Takes one random value, then plots all 493 cells; records anchor_y in the frame report.
void draw_fighter(Game& game);
// Plots every cell at (anchor_x + dx, anchor_y + dy), rounded to the pixel as plot_point does.
void plot_fighter(Game& game, float anchor_y);

}  // namespace flight
