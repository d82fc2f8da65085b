/*
 * Joins the answers together as plain strings: game_json makes one game's object, board_json puts
 * such objects in an array, and player_json sets two of those arrays under one name. A name passes
 * through utf8_name and then json_string, which adds the quotes too, while numbers are written
 * bare.
 */
#include "board/api_json.h"

#include "board/text.h"

namespace board {

std::string submission_json(const Submission& submission) {
  std::string json = "{\"tape\":" + std::to_string(submission.tape) + ",\"games\":[";
  for (std::size_t i = 0; i < submission.games.size(); ++i) {
    const PostedGame& game = submission.games[i];
    // The std::string is needed because the conditional gives a character pointer, and two of
    // those cannot be added.
    json += (i == 0 ? "{" : ",{") + std::string("\"name\":") + json_string(utf8_name(game.name)) +
            ",\"score\":" + std::to_string(game.score) + ",\"rank\":" + std::to_string(game.rank) +
            ",\"id\":" + std::to_string(game.id) + ",\"known\":" + (game.known ? "true" : "false") +
            "}";
  }
  return json + "]}";
}

std::string game_json(const BoardRow& row) {
  return "{\"id\":" + std::to_string(row.id) + ",\"rank\":" + std::to_string(row.rank) +
         ",\"name\":" + json_string(utf8_name(row.name)) +
         ",\"score\":" + std::to_string(row.score) + ",\"tape\":" + std::to_string(row.tape) +
         ",\"submitted\":" + json_string(utc_time(row.submitted_ms)) + "}";
}

std::string board_json(std::span<const BoardRow> rows) {
  std::string json = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) json += (i == 0 ? "" : ",") + game_json(rows[i]);
  return json + "]";
}

std::string player_json(std::string_view name, const PlayerGames& games) {
  return "{\"name\":" + json_string(utf8_name(name)) + ",\"best\":" + board_json(games.best) +
         ",\"latest\":" + board_json(games.latest) + "}";
}

}  // namespace board
