/*
 * Moves the trench around a fighter that stays put, for an arrow key or as the push-back of a wall
 * contact. Both routes end in shift_all, which gives every section the same step and so keeps the
 * trench's shape. Shifts change only the offsets: check_walls tests the corners as last projected,
 * so section 30 must be projected last before it, as draw_trench does.
 */
#include "flight/steering.h"

#include "devices/keyboard.h"

namespace flight {

using devices::Real;
using devices::round_to_single;

namespace {

constexpr Real steer_step_units = 1;

void shift_all(Game& game, std::array<float, SECTION_COUNT + 1>& offsets, Real step) {
  for (int i = 1; i <= SECTION_COUNT; ++i) {
    game.check_break();
    offsets[i] = round_to_single(offsets[i] + step);
  }
}

// Tone, then penalty; the caller pushes the trench back.
void touch_wall(Game& game, Wall wall) {
  game.check_break();
  game.devices.tones.play_tone(contact_tone_hz, contact_tone_ticks);
  game.check_break();
  game.state.shield = round_to_single(Real(game.state.shield) - contact_penalty);
  game.frame.contacts[game.frame.contact_count++] = wall;
}

}  // namespace

void steer_right(Game& game) { shift_all(game, game.state.trench_x, -steer_step_units); }
void steer_left(Game& game) { shift_all(game, game.state.trench_x, steer_step_units); }
void steer_up(Game& game) { shift_all(game, game.state.trench_y, steer_step_units); }
void steer_down(Game& game) { shift_all(game, game.state.trench_y, -steer_step_units); }

void steer_by_key(Game& game) {
  const std::string& key = game.state.last_key;
  game.check_break();
  if (key == devices::keys::right) {
    steer_right(game);
  } else if (key == devices::keys::left) {
    steer_left(game);
  } else if (key == devices::keys::down) {
    steer_down(game);
  } else if (key == devices::keys::up) {
    steer_up(game);
  }
}

void check_walls(Game& game) {
  const GameState& g = game.state;
  game.check_break();
  // Section 30 has depth 30 * 30 / 100 = 9, so one step is worth 9 pixels there. With half_width
  // 7, trench_x[30] = 4 gives x1 = (4 - 7) * 9 + 160 = 133, a contact; 3 gives 124, none.
  if (g.x1 > fighter_box_left_px) {
    touch_wall(game, Wall::left);
    steer_right(game);
  }
  game.check_break();
  if (g.x2 < fighter_box_right_px) {
    touch_wall(game, Wall::right);
    steer_left(game);
  }
  game.check_break();
  if (g.y1 > fighter_box_top_px) {
    touch_wall(game, Wall::ceiling);
    steer_down(game);
  }
  game.check_break();
  if (g.y2 < fighter_box_bottom_px) {
    touch_wall(game, Wall::floor);
    steer_up(game);
  }
}

}  // namespace flight
