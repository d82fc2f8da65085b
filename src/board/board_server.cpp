#include "board/board_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <optional>

#include "board/api_json.h"
#include "board/board_page.h"
#include "board/connection_threads.h"
#include "board/text.h"
#include "platform/tapes/tape.h"

namespace board {
namespace {

constexpr int max_board_limit = 1000;
constexpr std::int64_t max_board_offset = 1'000'000'000;
constexpr int keep_alive_s = 5;
constexpr const char* plain_text = "text/plain; charset=utf-8";
constexpr const char* json_type = "application/json";

void reply(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(reason + "\n", plain_text);
}

// A whole number from `min` to `max` in a query parameter; the fallback when it is absent.
std::optional<std::int64_t> whole_parameter(const httplib::Request& req, const char* name,
                                            std::int64_t fallback, std::int64_t min,
                                            std::int64_t max) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < min ||
      value > max) {
    return std::nullopt;
  }
  return value;
}

constexpr std::size_t logged_bytes = 200;  // of a request's method and path
constexpr std::size_t reason_bytes = 300;  // of a reader's message in an answer

// What the library's own refusals say (it answers them before any route).
std::string library_reason(int status) {
  switch (status) {
    case 413:
      return "the tape is larger than " + std::to_string(platform::max_tape_bytes) + " bytes";
    case 404:
      return "no such page";
    case 400:
      return "the request was cut short or is no HTTP request";
    default:
      return "the request was refused (" + std::to_string(status) + ")";
  }
}

// The length a request says its body has; 0 when it says none (or nothing readable,
// which the library refuses itself).
std::uint64_t body_length(const httplib::Request& req) {
  const std::string text = req.get_header_value("Content-Length");
  std::uint64_t length = 0;
  std::from_chars(text.data(), text.data() + text.size(), length);
  return length;
}

// A field of a log line: printable, and without spaces, so the fields stay apart.
std::string log_field(std::string_view text) {
  std::string field;
  for (const char c : printable(text, logged_bytes))
    field += c == ' ' ? std::string("\\x20") : std::string(1, c);
  return field;
}

// The connections the kernel holds for the accepting thread while it is busy.
constexpr int listen_backlog = SOMAXCONN;

thread_local std::chrono::steady_clock::time_point request_start;

}  // namespace

BoardServer::BoardServer(Storage& storage, ReplayPool& replays, RateLimit& rate,
                         const ServerBounds& bounds, const std::filesystem::path& page_dir,
                         std::FILE* log, Clock clock)
    : storage_(storage),
      replays_(replays),
      rate_(rate),
      with_player_(!page_dir.empty()),
      log_(log),
      clock_(std::move(clock)),
      bodies_(bounds.body_memory),
      http_(std::make_unique<httplib::Server>()) {
  const std::size_t max_connections = bounds.max_connections;
  http_->new_task_queue = [max_connections] { return new ConnectionThreads(max_connections); };
  http_->set_payload_max_length(platform::max_tape_bytes);
  http_->set_read_timeout(bounds.timeout_s, 0);
  http_->set_write_timeout(bounds.timeout_s, 0);
  http_->set_keep_alive_timeout(std::min(keep_alive_s, bounds.timeout_s));
  // Another board on the same port is an error, not a second listener sharing it.
  http_->set_socket_options([this](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening_socket_ = socket;
  });
  routes(page_dir);
}

BoardServer::~BoardServer() = default;

void BoardServer::routes(const std::filesystem::path& page_dir) {
  // A body longer than a tape is refused from its length, before a byte of it is read.
  http_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    request_start = std::chrono::steady_clock::now();
    res.set_header("X-Content-Type-Options", "nosniff");
    if (body_length(req) > platform::max_tape_bytes) {
      res.set_header("Connection", "close");
      reply(res, 413, library_reason(413));
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) reply(res, res.status, library_reason(res.status));
  });
  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_start)
            .count();
    std::fprintf(log_, "%s %s %s %d %zu %.1fms\n", req.remote_addr.c_str(),
                 log_field(req.method).c_str(), log_field(req.path).c_str(), res.status,
                 res.body.size(), ms);
    std::fflush(log_);
  });

  // The body is read here, whatever its content type says: the library would parse a
  // form's body (curl's default) itself and refuse one over 8 KiB.
  http_->Post("/api/games", [this](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& read_body) {
    if (const int wait_s = rate_.take(req.remote_addr); wait_s > 0) {
      res.set_header("Retry-After", std::to_string(wait_s));
      res.set_header("Connection", "close");  // the body stays unread
      return reply(
          res, 429,
          "too many tapes from this address; try again in " + std::to_string(wait_s) + " s");
    }
    if (req.is_multipart_form_data()) {
      res.set_header("Connection", "close");
      return reply(res, 400, "send the tape itself as the body (text/plain), not a form");
    }
    // A body without a length may grow to the tape limit: it takes that much.
    const std::uint64_t said = body_length(req);
    const std::size_t share = said > 0 ? said : platform::max_tape_bytes;
    if (!bodies_.try_take(share)) {
      res.set_header("Retry-After", "1");
      res.set_header("Connection", "close");
      return reply(res, 503, "the board is busy reading tapes; try again in a moment");
    }
    const MemoryShare held(bodies_, share);
    std::string body;
    bool too_long = false;
    const bool whole = read_body([&](const char* data, std::size_t length) {
      too_long = body.size() + length > std::min<std::size_t>(share, platform::max_tape_bytes);
      if (!too_long) body.append(data, length);
      return !too_long;
    });
    if (!whole) {
      res.set_header("Connection", "close");
      return reply(res, too_long ? 413 : 400, library_reason(too_long ? 413 : 400));
    }
    std::optional<std::future<Verdict>> coming = replays_.verify(body);
    if (!coming) {
      res.set_header("Retry-After", "1");
      return reply(res, 503, "the board is busy replaying tapes; try again in a moment");
    }
    const Verdict verdict = coming->get();
    if (verdict.kind == VerdictKind::not_a_tape) {
      return reply(res, 400, printable(verdict.reason, reason_bytes));
    }
    if (verdict.kind == VerdictKind::no_game) return reply(res, 422, verdict.reason);
    if (verdict.kind == VerdictKind::unavailable) {
      std::fprintf(log_, "replays: %s\n", verdict.reason.c_str());
      return reply(res, 503, "the board cannot replay tapes now; try again later");
    }
    std::vector<NewGame> games;
    for (const VerifiedGame& game : verdict.games)
      games.push_back({game.key, game.name, game.score});
    try {
      const Submission submission = storage_.submit(body, games, clock_());
      // The same answer whether the games are new or known: the tape is on the board.
      res.status = 201;
      res.set_content(submission_json(submission), json_type);
    } catch (const StorageError& failure) {
      std::fprintf(log_, "database: %s\n", failure.what());
      reply(res, 503, "the board's database is not answering; try again later");
    }
  });

  http_->Get("/api/board", [this](const httplib::Request& req, httplib::Response& res) {
    const auto limit = whole_parameter(req, "limit", page_rows, 1, max_board_limit);
    const auto offset = whole_parameter(req, "offset", 0, 0, max_board_offset);
    if (!limit) {
      return reply(res, 400,
                   "limit must be a whole number from 1 to " + std::to_string(max_board_limit));
    }
    if (!offset) {
      return reply(res, 400,
                   "offset must be a whole number from 0 to " + std::to_string(max_board_offset));
    }
    try {
      res.set_content(board_json(storage_.board(*limit, *offset)), json_type);
    } catch (const StorageError& failure) {
      std::fprintf(log_, "database: %s\n", failure.what());
      reply(res, 503, "the board's database is not answering; try again later");
    }
  });

  http_->Get(R"(/api/tapes/(\d{1,18}))",
             [this](const httplib::Request& req, httplib::Response& res) {
               const std::int64_t id = std::stoll(req.matches[1].str());
               try {
                 if (const std::optional<std::string> tape = storage_.tape(id)) {
                   res.set_header("Cache-Control", "public, max-age=31536000, immutable");
                   res.set_content(*tape, plain_text);
                 } else {
                   reply(res, 404, "no tape " + std::to_string(id));
                 }
               } catch (const StorageError& failure) {
                 std::fprintf(log_, "database: %s\n", failure.what());
                 reply(res, 503, "the board's database is not answering; try again later");
               }
             });

  http_->Get("/", [this](const httplib::Request&, httplib::Response& res) {
    try {
      const std::vector<BoardRow> rows = storage_.board(page_rows, 0);
      res.set_header("Content-Security-Policy",
                     "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'");
      res.set_content(board_page(rows, with_player_), "text/html; charset=utf-8");
    } catch (const StorageError& failure) {
      std::fprintf(log_, "database: %s\n", failure.what());
      reply(res, 503, "the board's database is not answering; try again later");
    }
  });

  if (with_player_) {
    http_->set_mount_point("/play", page_dir.string());
  } else {
    http_->Get("/play/.*", [](const httplib::Request&, httplib::Response& res) {
      reply(res, 404, "the game's browser build is not served here");
    });
  }
}

int BoardServer::bind(const std::string& address, int port) {
  const int bound = port == 0 ? http_->bind_to_any_port(address)
                              : (http_->bind_to_port(address, port) ? port : -1);
  // The library listens with a short backlog; a burst of connections would wait for SYN
  // retries of a second or more. Listening again sets the kernel's bound.
  if (bound >= 0) ::listen(listening_socket_, listen_backlog);
  return bound;
}

void BoardServer::serve() { http_->listen_after_bind(); }

void BoardServer::stop() { http_->stop(); }

}  // namespace board
