#pragma once
// Pieces of SQL that both storage engines build their queries from; each engine brings
// its own placeholders.
#include <initializer_list>
#include <string>
#include <string_view>

#include "board/storage.h"

namespace board {

// The columns of a board row, in the order the engines read them.
inline constexpr std::string_view row_columns = "id, name, score, tape_id, submitted_ms";

// " WHERE a AND b" of the conditions that are not empty.
std::string where(std::initializer_list<std::string_view> conditions);

// The condition on a game's period, its column equal to `number` (the engine's placeholder
// for the period's number); none for all time.
std::string period_condition(Period period, std::string_view number);

}  // namespace board
