// The start of a flight and its frame loop.
#pragma once

#include "flight/game_state.h"

namespace flight {

// Prepares the pages and the record for a flight.
void init_flight(Game& game);
// One frame per pass; returns when the shield has fallen below 0. Esc ends the program.
void flight_loop(Game& game);

}  // namespace flight
