// The API's JSON answers, in the shapes its clients read: a submission's games and a
// page of the board. Names go out as UTF-8, escaped.
#pragma once

#include <span>
#include <string>

#include "board/storage.h"

namespace board {

// {"tape":ID,"games":[{"name":...,"score":N,"rank":R,"id":GAME,"known":false},...]}, where
// a known game (on the board before) carries its first flyer's name.
std::string submission_json(const Submission& submission);
// [{"rank":R,"name":...,"score":N,"tape":ID,"submitted":"2026-12-26T09:45:40.123Z"},...]
std::string board_json(std::span<const BoardRow> rows);

}  // namespace board
