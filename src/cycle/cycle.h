// The program's cycle: title, flight, high scores, and the title again. It stands above
// the flight and the screens around it, and passes the name and the score between them.
#pragma once

#include "flight/game_state.h"
#include "front/title_screen.h"

namespace cycle {

// Title screen, flight, high-score screen, without end; the program ends by throwing.
[[noreturn]] void main_cycle(flight::Game& game);
// One flight alone, with no title and no high scores, on a freshly set flight screen
// (blank pages): for replays of a flight, tape making and benchmarks.
void flight_only(flight::Game& game);
// The title picture and the name entry; sets player_name.
void title_screen(flight::Game& game, front::TitleScreen& title);
// Enters the flight's score under player_name and shows the table until Esc.
void high_score_screen(flight::Game& game);

}  // namespace cycle
