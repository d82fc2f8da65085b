// The score board's API as its clients use it: a tape sent to POST /api/games, and a
// tape fetched back from GET /api/tapes/ID. The board's answer is read into what a
// player is told: the games it took with their ranks, why it refused the tape, or why
// it could not be asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "submit/http_client.h"

namespace submit {

struct BoardGame {
  std::string name;  // as the board shows it (UTF-8)
  std::int64_t score = 0;
  std::int64_t rank = 0;
};

struct BoardReply {
  enum class Kind : std::uint8_t {
    taken,    // 201 (200: known already): the board replayed the tape and holds its games
    refused,  // 400, 413, 415 or 422 with the board's {"error": ...}: no tape, or no finished
              // game; no use sending it again
    failed,   // no answer, or any other (503 and 429: busy; a proxy's own refusal): worth
              // sending again later
  };
  Kind kind = Kind::failed;
  std::string tape;              // taken: the tape's ID on the board
  std::vector<BoardGame> games;  // taken: its games, as the board lists them
  std::string reason;            // refused or failed: one line
};

// The board's address for sending tapes to: URL/api/games.
std::string games_url(std::string_view board);

// What the board's answer means (pure: the status and the body as they came).
BoardReply read_reply(long status, std::string_view body);

// Sends a tape to the board and reads the answer.
BoardReply send_tape(HttpClient& client, std::string_view board, std::string_view tape);

// The tape at a board's URL (URL/api/tapes/ID), bounded by the tape limit; none, with
// the problem in one line, when the board does not give it.
std::optional<std::string> fetch_tape(HttpClient& client, const std::string& url,
                                      std::string& problem);

// One line for the player: "rank 3: Joe, 1234" (the last game of a tape with several),
// or the reason.
std::string reply_line(const BoardReply& reply);

}  // namespace submit
