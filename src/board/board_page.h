// The board as web pages of its own, readable without JavaScript: the best games of today,
// this week and all time, page after page; a game (with its replay to watch and its tape);
// a player's best and latest games. Every name is escaped; times go out in UTC, and a
// small script shows them in the reader's time zone.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board/storage.h"

namespace board {

constexpr int page_rows = 100;

// day, week, all: the query parameter of each period, and back.
std::string_view period_parameter(Period period);
std::optional<Period> period_named(std::string_view parameter);

struct BoardPageView {
  Period period;
  std::span<const BoardRow> rows;
  bool first_page;                 // the best of the board (else: a page further down)
  bool more;                       // whether a next page may hold more
  std::int64_t limit = page_rows;  // rows a page, kept in the links to the next page
};

// `with_player`: whether the browser build is served at /play/ (the watch links need it).
std::string board_page(const BoardPageView& view, bool with_player);
std::string game_page(const BoardRow& game, bool with_player);
std::string player_page(std::string_view name, const PlayerGames& games, bool with_player);
// The script the pages load (/board.js).
std::string_view local_times_script();

}  // namespace board
