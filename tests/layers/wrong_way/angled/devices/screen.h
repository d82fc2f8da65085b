// A device that reaches up into the game through an angle-bracket include: the check
// must refuse it as it refuses a quoted one.
#pragma once

#include <flight/game_state.h>
