// The board's answers, with no sockets in them: a table of routes, each a named handler;
// one mapping from a submission's outcome to its status; one wrapper that turns a
// database failure into a 503. The listener asks for the route once a request's head has
// come, reads the body only where the route takes one, then asks for the answer.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <span>
#include <string_view>

#include "board/http_exchange.h"
#include "board/metrics.h"
#include "board/storage.h"
#include "board/submissions.h"

namespace board {

class BoardRoutes;

struct Route {
  const char* method;
  const char* pattern;  // the whole path, as a regular expression; its groups become the
                        // request's captures (and the pattern the route's name in /metrics)
  Response (BoardRoutes::*handler)(const Request&);
  bool takes_tape = false;  // the one route that reads a body
  std::regex path{};        // the pattern compiled
};

// What the operator's routes read from the rest of the board.
struct Operations {
  Metrics* metrics = nullptr;
  std::function<std::vector<Gauge>()> gauges;  // sampled at each /metrics
  std::function<bool()> replays_running;       // for /healthz
};

// What the board makes of a request whose head has come.
struct Routing {
  const Route* route = nullptr;
  std::optional<Submissions::Permit> permit;  // for the tape route: the body it may read
  std::optional<Response> refusal;            // answered at once; its body is never read
};

class BoardRoutes {
 public:
  using Note = std::function<void(std::string_view)>;
  // `page_dir`: the browser build served at /play/ (empty: none).
  BoardRoutes(Storage& storage, Submissions& submissions, std::filesystem::path page_dir,
              Note note);

  // `head` without its body; its captures are filled in.
  Routing route(Request& head, std::optional<std::uint64_t> declared_length);
  Response answer(const Routing& routing, const Request& request);
  // After an answer went out: counted in the metrics.
  void answered(const Route* route, int status);
  void operate(Operations operations) { operations_ = std::move(operations); }

  Response submit_tape(const Request& request);
  Response board_rows(const Request& request);
  Response game(const Request& request);
  Response player(const Request& request);
  Response tape(const Request& request);
  Response front_page(const Request& request);
  Response game_page(const Request& request);
  Response player_page(const Request& request);
  Response page_script(const Request& request);
  Response preflight(const Request& request);
  Response no_player(const Request& request);
  Response health(const Request& request);
  Response metrics(const Request& request);
  Response player_file(const Request& request);

  static Response from_outcome(const Outcome& outcome);

 private:
  // The board a request asks for (period, limit, offset or after), or why it cannot be had.
  std::optional<BoardQuery> board_query(const Request& request, std::int64_t default_limit,
                                        Response& refusal) const;
  // The handler's answer, or a 503 when the database fails under it.
  Response from_database(const std::function<Response()>& handler);

  Storage& storage_;
  Submissions& submissions_;
  const std::filesystem::path page_dir_;
  Note note_;
  Operations operations_;
  std::vector<Route> routes_;
};

}  // namespace board
