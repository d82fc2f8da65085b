// The program's cycle.
#include "flight/flight.h"

namespace flight {

void main_cycle(Game& game) {
  game.check_break();
  game.d.screen.set_screen_mode(7);
  for (;;) {
    init_flight(game);
    flight_loop(game);
  }
}

}  // namespace flight
