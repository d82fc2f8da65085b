#include "board/board_routes.h"

#include <charconv>

#include "board/api_json.h"
#include "board/board_page.h"

namespace board {
namespace {

constexpr int max_board_limit = 1000;
constexpr std::int64_t max_board_offset = 1'000'000'000;
constexpr int database_retry_s = 10;

// The status of each outcome of a submission.
constexpr std::pair<OutcomeKind, int> outcome_statuses[] = {
    {OutcomeKind::stored, 201},      {OutcomeKind::not_a_tape, 400}, {OutcomeKind::too_large, 413},
    {OutcomeKind::no_game, 422},     {OutcomeKind::too_many, 429},   {OutcomeKind::busy, 503},
    {OutcomeKind::unavailable, 503},
};

// A whole number from `min` to `max` in a query parameter; the fallback when it is absent.
std::optional<std::int64_t> whole_parameter(const Request& request, const char* name,
                                            std::int64_t fallback, std::int64_t min,
                                            std::int64_t max) {
  const std::optional<std::string_view> text = request.parameter(name);
  if (!text) return fallback;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (text->empty() || error != std::errc{} || end != text->data() + text->size() || value < min ||
      value > max) {
    return std::nullopt;
  }
  return value;
}

Response refused_head(int status, const std::string& reason) {
  Response response = Response::text(status, reason);
  response.close = true;  // the body, if any, stays unread
  return response;
}

}  // namespace

BoardRoutes::BoardRoutes(Storage& storage, Submissions& submissions, bool with_player, Note note)
    : storage_(storage),
      submissions_(submissions),
      with_player_(with_player),
      note_(std::move(note)) {
  routes_ = {
      {"POST", std::regex("/api/games"), &BoardRoutes::submit_tape, true},
      {"GET", std::regex("/api/board"), &BoardRoutes::board_rows},
      {"GET", std::regex(R"(/api/tapes/(\d{1,18}))"), &BoardRoutes::tape},
      {"GET", std::regex("/"), &BoardRoutes::front_page},
  };
  if (!with_player_) routes_.push_back({"GET", std::regex("/play/.*"), &BoardRoutes::no_player});
}

Routing BoardRoutes::route(Request& head, std::optional<std::uint64_t> declared_length) {
  Routing routing;
  std::smatch match;
  for (const Route& route : routes_) {
    if (head.method != route.method || !std::regex_match(head.path, match, route.path)) continue;
    routing.route = &route;
    head.captures.assign(match.begin() + 1, match.end());
    break;
  }
  if (routing.route == nullptr) {
    routing.refusal = refused_head(404, "no such page");
  } else if (routing.route->takes_tape) {
    if (head.header("Content-Type").value_or("").starts_with("multipart/form-data")) {
      routing.refusal =
          refused_head(400, "send the tape itself as the body (text/plain), not a form");
      return routing;
    }
    Outcome refusal{OutcomeKind::stored, {}};
    routing.permit = submissions_.admit(head.peer, declared_length, refusal);
    if (!routing.permit) {
      routing.refusal = from_outcome(refusal);
      routing.refusal->close = true;
    }
  }
  return routing;
}

Response BoardRoutes::answer(const Routing& routing, const Request& request) {
  if (routing.refusal) return *routing.refusal;
  return (this->*routing.route->handler)(request);
}

Response BoardRoutes::from_outcome(const Outcome& outcome) {
  int status = 500;
  for (const auto& [kind, code] : outcome_statuses) {
    if (kind == outcome.kind) status = code;
  }
  if (outcome.kind == OutcomeKind::stored) {
    return {status, json_type, submission_json(outcome.submission), {}, false};
  }
  Response response = Response::text(status, outcome.reason);
  if (outcome.retry_after_s > 0) {
    response.headers.emplace_back("Retry-After", std::to_string(outcome.retry_after_s));
  }
  return response;
}

Response BoardRoutes::from_database(const std::function<Response()>& handler) {
  try {
    return handler();
  } catch (const StorageError& failure) {
    note_(std::string("database: ") + failure.what());
    Response response =
        Response::text(503, "the board's database is not answering; try again later");
    response.headers.emplace_back("Retry-After", std::to_string(database_retry_s));
    return response;
  }
}

Response BoardRoutes::submit_tape(const Request& request) {
  return from_outcome(submissions_.submit(request.body));
}

Response BoardRoutes::board_rows(const Request& request) {
  const auto limit = whole_parameter(request, "limit", page_rows, 1, max_board_limit);
  const auto offset = whole_parameter(request, "offset", 0, 0, max_board_offset);
  if (!limit) {
    return Response::text(
        400, "limit must be a whole number from 1 to " + std::to_string(max_board_limit));
  }
  if (!offset) {
    return Response::text(
        400, "offset must be a whole number from 0 to " + std::to_string(max_board_offset));
  }
  return from_database([&] {
    return Response{200, json_type, board_json(storage_.board(*limit, *offset)), {}, false};
  });
}

Response BoardRoutes::tape(const Request& request) {
  const std::int64_t id = std::stoll(request.captures.at(0));
  return from_database([&] {
    const std::optional<std::string> tape = storage_.tape(id);
    if (!tape) return Response::text(404, "no tape " + std::to_string(id));
    return Response{
        200, plain_text, *tape, {{"Cache-Control", "public, max-age=31536000, immutable"}}, false};
  });
}

Response BoardRoutes::front_page(const Request&) {
  return from_database([&] {
    return Response{200,
                    "text/html; charset=utf-8",
                    board_page(storage_.board(page_rows, 0), with_player_),
                    {{"Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'"}},
                    false};
  });
}

Response BoardRoutes::no_player(const Request&) {
  return Response::text(404, "the game's browser build is not served here");
}

}  // namespace board
