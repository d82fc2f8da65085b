// The trench: thirty square sections receding towards the vanishing point,
// projected with a simple perspective, outlined farthest first, and moved one
// place nearer every frame while the farthest section drifts at random.
#pragma once

#include "devices/real.h"
#include "flight/game_state.h"

namespace flight {

constexpr devices::Real vanishing_x_px = 160;
constexpr devices::Real vanishing_y_px = 100;
constexpr float half_width_units = 7;
constexpr float drift_units = 3;

constexpr int section_blue = 1;
constexpr int section_light_blue = 9;

// The colour 1 + 8 * floor(1.5 * r) of a section for r in [0, 1): blue below 2/3, else light blue.
int section_colour(float r);
// Section 1 at the axis, sections 2 to 30 a random walk away from it (58 random values).
void init_trench(Game& game);
// Sets depth and the corners x1, x2, y1, y2 of section i (1 to 30).
void project_section(Game& game, int i);
// Outlines sections 1 to 30, each in blue or light blue at random (30 random values);
// leaves section 30's corners in x1, x2, y1, y2.
void draw_trench(Game& game);
// Every section one place nearer; the farthest takes a random step (2 random values).
void advance_trench(Game& game);

}  // namespace flight
