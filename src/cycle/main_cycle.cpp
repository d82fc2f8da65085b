/*
 * Runs the title, the flight and the score table in a loop, with game.state carrying the name and
 * the score from one to the next.
 */
#include "cycle/cycle.h"
#include "flight/flight.h"
#include "front/high_scores.h"

namespace cycle {

void main_cycle(flight::Game& game) {
  // Holds the title picture's buffer for the whole run.
  front::TitleScreen title;
  for (;;) {
    game.check_break();
    title_screen(game, title);
    game.check_break();
    flight::init_flight(game);
    game.check_break();
    // The table follows only a normal return; an exception out of the flight skips it, so that
    // score is not entered.
    flight::flight_loop(game);
    high_score_screen(game);
  }
}

void flight_only(flight::Game& game) {
  game.devices.screen.set_screen_mode(devices::mode_320x200);
  flight::init_flight(game);
  flight::flight_loop(game);
}

void title_screen(flight::Game& game, front::TitleScreen& title) {
  game.state.player_name = title.title_screen(game.devices);
}

void high_score_screen(flight::Game& game) {
  front::high_score_screen(game.devices, game.state.score, game.state.player_name);
}

}  // namespace cycle
