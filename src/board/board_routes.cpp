/*
 * Matches a request's method and path against a table of patterns and builds the answer from the
 * database, the submissions or the page files, with no socket involved. A request goes through in
 * two steps: route() reads the head and leaves either a table row (with a permit, for a tape) or a
 * refusal, and answer() returns that refusal or runs the row's handler. Handlers read the captures
 * route() wrote into the request, so both calls need the same request object. Lookups of games,
 * players and tapes share one wrapper that turns a storage failure into a 503, and the JSON board
 * and the front page share one reading of the query.
 */
#include "board/board_routes.h"

#include <algorithm>
#include <charconv>

#include "board/api_json.h"
#include "board/board_page.h"
#include "board/page_files.h"
#include "board/text.h"

namespace board {
namespace {

// Holds for the front page as well as the JSON board, since both read their limit through
// board_query; without a limit both use page_rows, 100.
constexpr int max_board_limit = 1000;
// Past so many rows a page is asked for by the row it starts after, which costs the same
// however deep it is.
constexpr std::int64_t max_board_offset = 10'000;
constexpr int player_games = 20;  // best and latest on a player's page
// Only scripts from the board's own origin run under this policy, so an inline script in a page
// would do nothing; the times script comes from its own route, /board.js. Whatever has no entry
// here, such as fetches, fonts or frames, falls back to 'none', so a page that starts to need one
// must extend this string.
constexpr const char* page_policy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; script-src 'self'";
constexpr const char* html_type = "text/html; charset=utf-8";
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
  // Absent and empty differ: with no limit the fallback is returned, unchecked against the range,
  // while "limit=" goes on and is refused below.
  if (!text) return fallback;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars stops at the first character it can't use, so the end has to be compared too: "50"
  // passes, "50x" stops at the x and is refused. A number too large for 64 bits comes back as an
  // error, not as a wrapped value.
  if (text->empty() || error != std::errc{} || end != text->data() + text->size() || value < min ||
      value > max) {
    return std::nullopt;
  }
  return value;
}

// SCORE,ID: the row a page starts after.
std::optional<Cursor> cursor_parameter(std::string_view text) {
  Cursor cursor{};
  const char* end = text.data() + text.size();
  const auto [comma, error] = std::from_chars(text.data(), end, cursor.score);
  // The test against end comes first because a view has no terminator to read: for "1200" the
  // comma pointer is already end. "1200,57" gives score 1200 and id 57, while "1200," fails below
  // for want of an id.
  if (error != std::errc{} || comma == end || *comma != ',') return std::nullopt;
  const auto [last, id_error] = std::from_chars(comma + 1, end, cursor.id);
  if (id_error != std::errc{} || last != end) return std::nullopt;
  return cursor;
}

Response html(std::string page) {
  return {200, html_type, std::move(page), {{"Content-Security-Policy", page_policy}}, false};
}

// Refuses on the head alone. The connection has to close, because body bytes left unread on a kept
// one would be taken for the start of its next request.
Response refused_head(int status, const std::string& reason) {
  Response response = Response::text(status, reason);
  response.close = true;  // the body, if any, stays unread
  return response;
}

}  // namespace

BoardRoutes::BoardRoutes(Storage& storage, Submissions& submissions, std::filesystem::path page_dir,
                         Note note)
    : storage_(storage),
      submissions_(submissions),
      page_dir_(std::move(page_dir)),
      note_(std::move(note)) {
  // The first row that matches wins. Ids stop at 18 digits, so the std::stoll calls in the
  // handlers cannot overflow: 999999999999999999 still fits 64 bits, and a longer id matches no
  // row. Names use [\s\S] because a dot does not match a line break.
  routes_ = {
      {"POST", "/api/games", &BoardRoutes::submit_tape, true},
      {"GET", "/api/board", &BoardRoutes::board_rows},
      {"GET", R"(/api/games/(\d{1,18}))", &BoardRoutes::game},
      {"GET", R"(/api/players/([\s\S]{1,255}))", &BoardRoutes::player},
      {"GET", R"(/api/tapes/(\d{1,18}))", &BoardRoutes::tape},
      {"GET", "/", &BoardRoutes::front_page},
      {"GET", "/healthz", &BoardRoutes::health},
      {"GET", "/metrics", &BoardRoutes::metrics},
      {"GET", R"(/games/(\d{1,18}))", &BoardRoutes::game_page},
      {"GET", R"(/players/([\s\S]{1,255}))", &BoardRoutes::player_page},
      {"GET", "/board.js", &BoardRoutes::page_script},
      {"OPTIONS", "[\\s\\S]*", &BoardRoutes::preflight},
  };
  // Tests the member, since the parameter was moved from in the initialiser list. With no build,
  // paths under /play/ still match a row, so they get a 404 that says why.
  routes_.push_back({"GET", "/play/(.*)",
                     page_dir_.empty() ? &BoardRoutes::no_player : &BoardRoutes::player_file});
  // Comes after the last push_back so that row is compiled too; a default std::regex would match
  // nothing. The table must not grow later, because each matched Routing keeps a pointer into it.
  for (Route& route : routes_) route.path = std::regex(route.pattern);
}

Routing BoardRoutes::route(Request& head, std::optional<std::uint64_t> declared_length) {
  Routing routing;
  std::smatch match;
  for (const Route& route : routes_) {
    if (head.method != route.method || !std::regex_match(head.path, match, route.path)) continue;
    routing.route = &route;
    // Group 0 is the whole path and is skipped: /games/42 leaves "42" as captures.at(0), where the
    // handlers look for it.
    head.captures.assign(match.begin() + 1, match.end());
    break;
  }
  if (routing.route == nullptr) {
    // A path some route serves with another method (a preflight goes with every path).
    const bool other_method = std::ranges::any_of(routes_, [&](const Route& route) {
      // Example: GET /api/games fits only the POST row's path, so it gets a 405, while /nothing
      // gets a 404. Were the OPTIONS row counted, its pattern would fit each path and no 404 would
      // be left.
      return route.method != std::string_view("OPTIONS") && std::regex_match(head.path, route.path);
    });
    routing.refusal =
        other_method
            ? refused_head(405, "the board takes no " + printable(head.method, 20) + " here")
            : refused_head(404, "no such page");
  } else if (routing.route->takes_tape) {
    // Stands before admit(), so a form is turned away without asking for a permit.
    if (head.header("Content-Type").value_or("").starts_with("multipart/form-data")) {
      routing.refusal =
          refused_head(400, "send the tape itself as the body (text/plain), not a form");
      return routing;
    }
    // The kind given here is only a starting value; the outcome is read only when admit() returns
    // no permit. A permit stays inside the Routing, so the caller has to keep that while it reads
    // the body.
    Outcome refusal{OutcomeKind::stored, {}};
    routing.permit = submissions_.admit(head.peer, declared_length, refusal);
    if (!routing.permit) {
      routing.refusal = from_outcome(refusal);
      // Set here and not in from_outcome, which also answers submissions whose body has already
      // been read.
      routing.refusal->close = true;
    }
  }
  return routing;
}

// Every answer may be read by another site's page: a tape proves itself, and the
// address's share of submissions holds whatever page sent it.
Response BoardRoutes::answer(const Routing& routing, const Request& request) {
  // The refusal is tested first because route is null after a 404 or 405; the handler pointer is
  // followed only without one.
  Response response = routing.refusal ? *routing.refusal : (this->*routing.route->handler)(request);
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  return response;
}

Response BoardRoutes::from_outcome(const Outcome& outcome) {
  // A kind with no row in outcome_statuses stays at 500, so a new OutcomeKind needs a row there.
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

// Storage calls belong inside the handler passed in, as only what throws within it is caught.
// Other exceptions than StorageError pass through to the caller. The failure's own text goes to
// the note, and the client gets a general sentence.
Response BoardRoutes::from_database(const std::function<Response()>& handler) {
  try {
    return handler();
  } catch (const StorageError& failure) {
    note_(std::string("database: ") + failure.what());
    // Null until operate() has been called. That call assigns without a lock, so it belongs before
    // requests are served on other threads.
    if (operations_.metrics != nullptr) operations_.metrics->database_error();
    Response response =
        Response::text(503, "the board's database is not answering; try again later");
    response.headers.emplace_back("Retry-After", std::to_string(database_retry_s));
    return response;
  }
}

Response BoardRoutes::submit_tape(const Request& request) {
  return from_outcome(submissions_.submit(request.body));
}

// Gives a query, or nothing with `refusal` filled in; callers must return that refusal before they
// touch the database. On success `refusal` is left as it was.
std::optional<BoardQuery> BoardRoutes::board_query(const Request& request,
                                                   std::int64_t default_limit,
                                                   Response& refusal) const {
  BoardQuery query;
  const std::optional<std::string_view> period = request.parameter("period");
  const std::optional<Period> named = period_named(period.value_or("all"));
  if (!named) {
    refusal = Response::text(400, "period must be day, week or all");
    return std::nullopt;
  }
  query.period = *named;
  query.number = period_number(query.period, submissions_.now_ms());
  const auto limit = whole_parameter(request, "limit", default_limit, 1, max_board_limit);
  const auto offset = whole_parameter(request, "offset", 0, 0, max_board_offset);
  if (!limit) {
    refusal = Response::text(
        400, "limit must be a whole number from 1 to " + std::to_string(max_board_limit));
    return std::nullopt;
  }
  if (!offset) {
    refusal = Response::text(400, "offset must be a whole number from 0 to " +
                                      std::to_string(max_board_offset) +
                                      "; further down, ask for the rows after=SCORE,ID");
    return std::nullopt;
  }
  query.limit = *limit;
  query.offset = *offset;
  if (const std::optional<std::string_view> after = request.parameter("after")) {
    query.after = cursor_parameter(*after);
    // Tests whether an offset was given, not its value: after=1200,57 with offset=0 is refused
    // too. A malformed cursor ends in the same 400.
    if (!query.after || request.parameter("offset")) {
      refusal = Response::text(400, "after must be SCORE,ID of a row, without an offset");
      return std::nullopt;
    }
  }
  return query;
}

Response BoardRoutes::board_rows(const Request& request) {
  Response refusal;
  const std::optional<BoardQuery> query = board_query(request, page_rows, refusal);
  if (!query) return refusal;
  return from_database([&] {
    return Response{200, json_type, board_json(storage_.board(*query)), {}, false};
  });
}

Response BoardRoutes::game(const Request& request) {
  const std::int64_t id = std::stoll(request.captures.at(0));
  return from_database([&] {
    const std::optional<BoardRow> game = storage_.game(id);
    if (!game) return Response::text(404, "no game " + std::to_string(id));
    return Response{200, json_type, game_json(*game), {}, false};
  });
}

Response BoardRoutes::player(const Request& request) {
  // A capture that does not convert is a 404 without a lookup. A name that converts is answered
  // with whatever storage returns for it; no games is not made a 404 here.
  const std::optional<std::string> name = name_from_utf8(request.captures.at(0));
  if (!name) return Response::text(404, "no player of that name");
  return from_database([&] {
    return Response{
        200, json_type, player_json(*name, storage_.player(*name, player_games)), {}, false};
  });
}

Response BoardRoutes::tape(const Request& request) {
  const std::int64_t id = std::stoll(request.captures.at(0));
  return from_database([&] {
    const std::optional<std::string> tape = storage_.tape(id);
    if (!tape) return Response::text(404, "no tape " + std::to_string(id));
    // Lets caches keep a tape for 365 days without asking again, which holds only while the tape
    // of an id never changes. The 404 above is not marked so, as that id may exist later.
    return Response{
        200, plain_text, *tape, {{"Cache-Control", "public, max-age=31536000, immutable"}}, false};
  });
}

Response BoardRoutes::front_page(const Request& request) {
  Response refusal;
  const std::optional<BoardQuery> query = board_query(request, page_rows, refusal);
  if (!query) return refusal;
  return from_database([&] {
    const std::vector<BoardRow> rows = storage_.board(*query);
    // Both parts are needed: a page asked for by cursor has offset 0 as well, yet is not the top
    // of the board.
    const bool first = !query->after && query->offset == 0;
    // A full page is taken to mean there may be more. With 200 games and a limit of 100, the
    // second page is full and still offers a next one, which comes out empty; with 150 it holds 50
    // and offers none.
    return html(
        board_page({query->period, rows, first, std::ssize(rows) == query->limit, query->limit},
                   !page_dir_.empty()));
  });
}

Response BoardRoutes::game_page(const Request& request) {
  const std::int64_t id = std::stoll(request.captures.at(0));
  return from_database([&] {
    const std::optional<BoardRow> game = storage_.game(id);
    if (!game) return Response::text(404, "no game " + std::to_string(id));
    // The board:: prefix is needed: inside the class the bare name finds this member function, not
    // the one that builds the page. The same goes for player_page below.
    return html(board::game_page(*game, !page_dir_.empty()));
  });
}

Response BoardRoutes::player_page(const Request& request) {
  const std::optional<std::string> name = name_from_utf8(request.captures.at(0));
  if (!name) return Response::text(404, "no player of that name");
  return from_database([&] {
    return html(
        board::player_page(*name, storage_.player(*name, player_games), !page_dir_.empty()));
  });
}

Response BoardRoutes::page_script(const Request&) {
  // A browser may run a copy up to an hour old, so a changed script and changed pages have to get
  // along with each other's previous form for that long.
  return {200,
          "text/javascript; charset=utf-8",
          std::string(local_times_script()),
          {{"Cache-Control", "public, max-age=3600"}},
          false};
}

// Another site's page may send its tapes with any content type: its browser asks first.
Response BoardRoutes::preflight(const Request&) {
  // Access-Control-Allow-Origin is missing from this list because answer() adds it. A route with a
  // new method, or a request header beyond Content-Type, has to be added here before other sites'
  // pages can use it; browsers may remember the old reply for up to 86400 seconds, a day.
  return {204,
          plain_text,
          {},
          {{"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
           {"Access-Control-Allow-Headers", "Content-Type"},
           {"Access-Control-Max-Age", "86400"}},
          false};
}

Response BoardRoutes::no_player(const Request&) {
  return Response::text(404, "the game's browser build is not served here");
}

Response BoardRoutes::player_file(const Request& request) {
  std::optional<PageFile> file = page_file(page_dir_, request.captures.at(0));
  if (!file) return Response::text(404, "no such page");
  return {200, std::move(file->content_type), std::move(file->bytes), {}, false};
}

void BoardRoutes::answered(const Route* route, int status) {
  if (operations_.metrics != nullptr) {
    operations_.metrics->request(route != nullptr ? route->pattern : "", status);
  }
}

// 200 when the database answers and the replays run; 503 (and why) otherwise.
Response BoardRoutes::health(const Request&) {
  std::string problems;
  if (!storage_.answers()) problems += "the database does not answer; ";
  // An unset check counts as no problem; calling an empty std::function would throw. Both checks
  // run whatever the first one finds, so one reply can name both troubles.
  if (operations_.replays_running && !operations_.replays_running()) {
    problems += "the replay processes do not start; ";
  }
  if (problems.empty()) return Response::text(200, "ok");
  // Cuts the last "; ", the two characters each problem ends with. At least one was added, so the
  // size cannot fall below zero.
  problems.resize(problems.size() - 2);
  Response response = Response::text(503, problems);
  response.headers.emplace_back("Retry-After", std::to_string(database_retry_s));
  return response;
}

Response BoardRoutes::metrics(const Request&) {
  if (operations_.metrics == nullptr) return Response::text(404, "no metrics here");
  // Sampled anew for each request. With no sampler set the list is empty and the counters still go
  // out.
  const std::vector<Gauge> gauges =
      operations_.gauges ? operations_.gauges() : std::vector<Gauge>{};
  return {200,
          "text/plain; version=0.0.4; charset=utf-8",
          operations_.metrics->text(gauges),
          {},
          false};
}

}  // namespace board
