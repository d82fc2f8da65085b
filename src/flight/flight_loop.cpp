// The start of a flight and its frame loop.
#include "devices/errors.h"
#include "devices/keyboard.h"
#include "devices/screen.h"
#include "flight/fighter.h"
#include "flight/flight.h"
#include "flight/steering.h"
#include "flight/trench.h"

namespace flight {

using devices::drawing_page;
using devices::Real;
using devices::shown_page;

namespace {

constexpr float full_shield = 320;
constexpr int score_colour = 2;
constexpr int score_row = 2;
constexpr int score_column = 1;
constexpr int shield_fill_colour = 10;
constexpr int shield_outline_colour = 2;
constexpr Real shield_bar_left_px = 1;
constexpr Real shield_bar_bottom_px = 4;
constexpr Real screen_width_px = 320;
constexpr Real screen_height_px = 200;

// The cursor is set anew each frame because the line end after the number moves it to the next
// row.
void print_score(Game& game) {
  game.check_break();
  game.devices.text.locate_cursor(score_row, score_column);
  game.check_break();
  game.devices.text.print_number(game.state.score, true);
}

// A filled bar with an outline, from x = 1 to x = shield - 1. The outline covers the
// fill's edge rows and columns, so only the fill's inside is stored under it: the same
// pixels, fewer stores.
void draw_shield_bar(Game& game) {
  devices::GraphicsScreen& screen = game.devices.screen;
  const long left = devices::pixel_coordinate(shield_bar_left_px);
  const long right = devices::pixel_coordinate(Real(game.state.shield) - 1);
  const long bottom = devices::pixel_coordinate(shield_bar_bottom_px);
  game.check_break();
  screen.fill_pixel_box_inside(left, 0, right, bottom, shield_fill_colour);
  game.check_break();
  screen.draw_pixel_box(left, 0, right, bottom, shield_outline_colour);
}

void show_frame(Game& game) {
  game.check_break();
  game.devices.screen.copy_page_lazily(drawing_page, shown_page);
}

void record_corners(Game& game) {
  const GameState& g = game.state;
  game.frame.corners[0] = g.x1;
  game.frame.corners[1] = g.x2;
  game.frame.corners[2] = g.y1;
  game.frame.corners[3] = g.y2;
}

// The second corner lies one beyond the last column and row; the fill is clipped.
void clear_hidden_page(Game& game) {
  game.check_break();
  game.devices.screen.fill_box(0, 0, screen_width_px, screen_height_px, 0);
}

// Never waits: one key at most per frame, further keys stay queued.
void read_last_key(Game& game) {
  game.check_break();
  // Stays empty in the frame that ends the flight, since the loop returns before it gets here.
  game.frame.read = game.devices.keyboard.reads();
  game.state.last_key = game.devices.keyboard.read_key();
  game.frame.key = game.state.last_key;
}

void count_frame(Game& game) {
  game.check_break();
  // The sum is held as a single, so the score would stop rising at 16,777,216, where adding 1
  // rounds back to the same value.
  game.state.score = devices::round_to_single(Real(game.state.score) + 1);
}

void report_frame(Game& game) {
  if (game.observer != nullptr) game.observer->frame_ended(game);
}

void report_game_over(Game& game) {
  if (game.observer != nullptr) game.observer->flight_ended(game);
}

void end_on_esc(Game& game) {
  game.check_break();
  // Leaves the loop by exception, so flight_loop does not return to its caller in the normal way
  // on Esc.
  if (game.state.last_key == devices::keys::esc) throw devices::ProgramEnd{devices::Ending::esc};
}

}  // namespace

void init_flight(Game& game) {
  GameState& g = game.state;
  game.check_break();
  // Comes before the text colour is set, because a mode change resets the cursor and the colour.
  game.devices.screen.set_screen_mode(devices::mode_320x200, drawing_page, shown_page);
  game.check_break();
  g.half_width = half_width_units;
  init_trench(game);
  game.check_break();
  g.drift = drift_units;
  game.check_break();
  g.shield = full_shield;
  game.check_break();
  g.score = 0;
  game.check_break();
  game.devices.text.set_text_colour(score_colour);
}

void flight_loop(Game& game) {
  if (game.observer != nullptr) game.observer->flight_started(game);
  for (;;) {
    game.frame = {};
    draw_trench(game);
    record_corners(game);
    print_score(game);
    draw_shield_bar(game);
    draw_fighter(game);
    show_frame(game);
    check_walls(game);
    game.check_break();
    if (game.state.shield < 0) {
      report_frame(game);
      report_game_over(game);
      return;
    }
    advance_trench(game);
    clear_hidden_page(game);
    read_last_key(game);
    steer_by_key(game);
    count_frame(game);
    report_frame(game);
    end_on_esc(game);
  }
}

}  // namespace flight
