// A device that reaches up into the game: the check must refuse it.
#pragma once

#include "flight/game_state.h"
