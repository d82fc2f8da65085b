// The program's cycle: title, flight, high scores, and the title again.
#include "flight/flight.h"
#include "front/high_scores.h"
#include "front/title_screen.h"

namespace flight {

void main_cycle(Game& game) {
  // Holds the title picture's buffer for the whole run.
  front::TitleScreen title;
  for (;;) {
    game.check_break();
    title.title_screen(game);
    game.check_break();
    init_flight(game);
    game.check_break();
    flight_loop(game);
    front::high_score_screen(game);
  }
}

}  // namespace flight
