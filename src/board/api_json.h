// The API's JSON answers, in the shapes its clients read: a submission's games, a page of
// a board, a game and a player's games. Names go out as UTF-8, escaped.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "board/storage.h"

namespace board {

// {"tape":ID,"games":[{"name":...,"score":N,"rank":R,"id":GAME,"known":false},...]}, where
// a known game (on the board before) carries its first flyer's name.
std::string submission_json(const Submission& submission);
// {"id":GAME,"rank":R,"name":...,"score":N,"tape":ID,"submitted":"2026-12-26T09:45:40.123Z"}
std::string game_json(const BoardRow& row);
// [game, ...]
std::string board_json(std::span<const BoardRow> rows);
// {"name":...,"best":[game, ...],"latest":[game, ...]}
std::string player_json(std::string_view name, const PlayerGames& games);

}  // namespace board
