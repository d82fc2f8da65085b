// The flight's frame loop written plainly, as the reference that the game's own loop is
// measured and checked against: the same thirteen steps on the same GameState, every
// one through the devices' public operations and nothing else. A point, a line or a box
// at a time, one plot_point per fighter cell, copy_page as a copy of the page; every
// value computed where the rules compute it, with no tables and no shortcuts, and a
// break check before every step. It must keep drawing exactly what the game draws.
#pragma once

#include "devices/devices.h"
#include "devices/errors.h"
#include "devices/keyboard.h"
#include "devices/real.h"
#include "flight/fighter.h"
#include "flight/fighter_picture.h"
#include "flight/game_state.h"
#include "flight/steering.h"
#include "flight/trench.h"
#include "floor_whole.h"

namespace bench {

namespace straightforward {

using devices::Real;
using devices::round_to_single;

inline void shift(flight::Game& game, std::array<float, flight::SECTION_COUNT + 1>& offsets,
                  Real step) {
  for (int i = 1; i <= flight::SECTION_COUNT; ++i) {
    game.check_break();
    offsets[i] = round_to_single(Real(offsets[i]) + step);
  }
}

inline void touch_wall(flight::Game& game, flight::Wall wall,
                       std::array<float, flight::SECTION_COUNT + 1>& offsets, Real push) {
  game.check_break();
  game.devices.tones.play_tone(flight::contact_tone_hz, flight::contact_tone_ticks);
  game.check_break();
  game.state.shield = round_to_single(Real(game.state.shield) - flight::contact_penalty);
  game.frame.contacts[game.frame.contact_count++] = wall;
  shift(game, offsets, push);
}

}  // namespace straightforward

// Runs frames until the shield falls below 0 (and returns) or Esc is read (and ends the
// program), telling the game's observer about each frame as flight_loop does.
inline void straightforward_flight_loop(flight::Game& game) {
  using devices::Real;
  using devices::round_to_single;
  using straightforward::shift;
  using straightforward::touch_wall;
  flight::GameState& g = game.state;
  devices::Devices& d = game.devices;
  if (game.observer != nullptr) game.observer->flight_started(game);
  for (;;) {
    game.frame = {};

    // 1. The trench: each section projected, then outlined in blue or light blue.
    for (int i = 1; i <= flight::SECTION_COUNT; ++i) {
      game.check_break();
      g.depth = round_to_single(Real(i) / 100 * i);
      game.check_break();
      g.x1 =
          round_to_single((Real(g.trench_x[i]) - g.half_width) * g.depth + flight::vanishing_x_px);
      game.check_break();
      g.x2 =
          round_to_single((Real(g.trench_x[i]) + g.half_width) * g.depth + flight::vanishing_x_px);
      game.check_break();
      g.y1 =
          round_to_single((Real(g.trench_y[i]) - g.half_width) * g.depth + flight::vanishing_y_px);
      game.check_break();
      g.y2 =
          round_to_single((Real(g.trench_y[i]) + g.half_width) * g.depth + flight::vanishing_y_px);
      game.check_break();
      const int colour = static_cast<int>(1 + 8 * floor_whole(Real(1.5) * d.random.random_unit()));
      game.check_break();
      d.screen.draw_box(g.x1, g.y1, g.x2, g.y2, colour);
    }
    game.frame.corners[0] = g.x1;
    game.frame.corners[1] = g.x2;
    game.frame.corners[2] = g.y1;
    game.frame.corners[3] = g.y2;

    // 2. The score at row 2, column 1.
    game.check_break();
    d.text.locate_cursor(2, 1);
    game.check_break();
    d.text.print_number(g.score, true);

    // 3. The shield bar, filled and outlined.
    game.check_break();
    d.screen.fill_box(1, 0, Real(g.shield) - 1, 4, 10);
    game.check_break();
    d.screen.draw_box(1, 0, Real(g.shield) - 1, 4, 2);

    // 4. The fighter, cell by cell.
    game.check_break();
    const Real anchor_x = flight::fighter_anchor_x;
    const Real anchor_y = round_to_single(
        Real(d.random.random_unit()) * flight::fighter_shake_rows + flight::fighter_anchor_top);
    game.frame.anchor_y = round_to_single(anchor_y);
    for (const flight::FighterCell& cell : flight::fighter_pixels) {
      game.check_break();
      d.screen.plot_point(anchor_x + cell.dx, anchor_y + cell.dy, cell.colour);
    }

    // 5. The finished page copied onto the shown page.
    game.check_break();
    d.screen.copy_page(devices::drawing_page, devices::shown_page);

    // 6. The wall tests on section 30's corners.
    game.check_break();
    if (g.x1 > flight::fighter_box_left_px) touch_wall(game, flight::Wall::left, g.trench_x, -1);
    game.check_break();
    if (g.x2 < flight::fighter_box_right_px) touch_wall(game, flight::Wall::right, g.trench_x, 1);
    game.check_break();
    if (g.y1 > flight::fighter_box_top_px) touch_wall(game, flight::Wall::ceiling, g.trench_y, -1);
    game.check_break();
    if (g.y2 < flight::fighter_box_bottom_px) touch_wall(game, flight::Wall::floor, g.trench_y, 1);

    // 7. The game-over test.
    game.check_break();
    if (g.shield < 0) {
      if (game.observer != nullptr) game.observer->frame_ended(game);
      return;
    }

    // 8. The trench one section nearer; the farthest drifts.
    for (int i = flight::SECTION_COUNT; i >= 2; --i) {
      game.check_break();
      g.trench_x[i] = g.trench_x[i - 1];
      game.check_break();
      g.trench_y[i] = g.trench_y[i - 1];
    }
    game.check_break();
    g.trench_x[1] =
        round_to_single((Real(d.random.random_unit()) - Real(0.5)) * g.drift + g.trench_x[1]);
    game.check_break();
    g.trench_y[1] =
        round_to_single((Real(d.random.random_unit()) - Real(0.5)) * g.drift + g.trench_y[1]);

    // 9. The drawing page cleared.
    game.check_break();
    d.screen.fill_box(0, 0, 320, 200, 0);

    // 10. At most one key.
    game.check_break();
    game.frame.read = d.keyboard.reads();
    g.last_key = d.keyboard.read_key();
    game.frame.key = g.last_key;

    // 11. Steering by the arrow keys.
    game.check_break();
    if (g.last_key == devices::keys::right) {
      shift(game, g.trench_x, -1);
    } else if (g.last_key == devices::keys::left) {
      shift(game, g.trench_x, 1);
    } else if (g.last_key == devices::keys::down) {
      shift(game, g.trench_y, -1);
    } else if (g.last_key == devices::keys::up) {
      shift(game, g.trench_y, 1);
    }

    // 12. One more frame survived.
    game.check_break();
    g.score = round_to_single(Real(g.score) + 1);
    if (game.observer != nullptr) game.observer->frame_ended(game);

    // 13. Esc ends the program.
    game.check_break();
    if (g.last_key == devices::keys::esc) throw devices::ProgramEnd{devices::Ending::esc};
  }
}

}  // namespace bench
