// The board as a web page of its own: the best games, each with a link that watches its
// replay in the game's browser build.
#pragma once

#include <span>
#include <string>

#include "board/storage.h"

namespace board {

constexpr int page_rows = 100;

// `with_player`: whether the browser build is served at /play/ (the links need it).
std::string board_page(std::span<const BoardRow> rows, bool with_player);

}  // namespace board
