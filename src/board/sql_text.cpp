/*
 * Builds WHERE clauses from optional conditions, an empty string standing for no condition.
 */
#include "board/sql_text.h"

namespace board {

std::string where(std::initializer_list<std::string_view> conditions) {
  std::string clause;
  for (const std::string_view condition : conditions) {
    // {"", "score = ?1", "id < ?2"} gives " WHERE score = ?1 AND id < ?2"; with all empty, nothing
    // is added.
    if (!condition.empty())
      clause += std::string(clause.empty() ? " WHERE " : " AND ") += condition;
  }
  return clause;
}

std::string period_condition(Period period, std::string_view number) {
  switch (period) {
    case Period::day:
      return "day = " + std::string(number);
    case Period::week:
      return "week = " + std::string(number);
    case Period::all:
      break;
  }
  return {};
}

}  // namespace board
