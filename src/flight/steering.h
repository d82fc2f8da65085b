// Steering and wall contact: the fighter stays put on the screen, so steering
// and the push-back of a wall contact move the whole trench the other way.
#pragma once

#include "devices/real.h"
#include "flight/game_state.h"

namespace flight {

// The fighter's box on the screen, against which section 30's corners are tested.
constexpr devices::Real fighter_box_left_px = 125;
constexpr devices::Real fighter_box_right_px = 195;
constexpr devices::Real fighter_box_top_px = 115;
constexpr devices::Real fighter_box_bottom_px = 165;

constexpr int contact_tone_hz = 200;
constexpr float contact_tone_ticks = 0.1f;  // a single-precision constant: 3 timer periods
constexpr float contact_penalty = 5;

// Each shifts all 30 sections of one offset array by one trench unit, in index order.
void steer_right(Game& game);  // trench_x - 1: the trench moves left
void steer_left(Game& game);   // trench_x + 1
void steer_up(Game& game);     // trench_y + 1: the trench moves down
void steer_down(Game& game);   // trench_y - 1

// Acts on last_key: the four arrow keys steer, every other key does nothing.
void steer_by_key(Game& game);
// The four wall tests on the corners as drawn: each contact sounds the tone,
// costs the penalty and pushes the trench away from that wall.
void check_walls(Game& game);

}  // namespace flight
