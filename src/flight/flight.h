// The program's cycle and the flight's frame loop.
#pragma once

#include "flight/game_state.h"

namespace flight {

// Title screen, flight, high-score screen, without end; the program ends by throwing.
[[noreturn]] void main_cycle(Game& game);
// Prepares the pages and the record for a flight.
void init_flight(Game& game);
// One frame per pass; returns when the shield has fallen below 0. Esc ends the program.
void flight_loop(Game& game);

}  // namespace flight
