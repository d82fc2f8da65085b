#include "board/board_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <optional>

#include "board/connection_threads.h"
#include "board/text.h"
#include "platform/tapes/tape.h"

namespace board {
namespace {

constexpr int keep_alive_s = 5;

void reply(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(reason + "\n", plain_text);
}

constexpr std::size_t logged_bytes = 200;  // of a request's method and path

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

BoardServer::BoardServer(BoardRoutes& routes, const ServerBounds& bounds,
                         const std::filesystem::path& page_dir, std::FILE* log)
    : routes_(routes),
      with_player_(!page_dir.empty()),
      log_(log),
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
  listen_routes(page_dir);
}

BoardServer::~BoardServer() = default;

namespace {

Request head_of(const httplib::Request& req) {
  Request head{req.method, req.path, {req.params.begin(), req.params.end()}, {}, req.remote_addr,
               {},         {}};
  for (const auto& [name, value] : req.headers) head.headers.emplace_back(name, value);
  return head;
}

void send(const Response& answer, httplib::Response& res) {
  res.status = answer.status;
  for (const auto& [name, value] : answer.headers) res.set_header(name, value);
  if (answer.close) res.set_header("Connection", "close");
  res.set_content(answer.body, answer.content_type);
}

// The routing of the request this connection's thread is serving.
thread_local std::optional<Routing> current;
thread_local Request current_head;

}  // namespace

void BoardServer::listen_routes(const std::filesystem::path& page_dir) {
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    request_start = std::chrono::steady_clock::now();
    res.set_header("X-Content-Type-Options", "nosniff");
    if (with_player_ && req.path.starts_with("/play/")) {
      return httplib::Server::HandlerResponse::Unhandled;  // the mounted folder's files
    }
    current_head = head_of(req);
    const std::optional<std::uint64_t> declared =
        req.has_header("Content-Length") ? std::optional(body_length(req)) : std::nullopt;
    current = routes_.route(current_head, declared);
    if (!current->refusal) return httplib::Server::HandlerResponse::Unhandled;
    send(*current->refusal, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) reply(res, res.status, library_reason(res.status));
  });
  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    current.reset();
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
  http_->Post("/api/games", [this](const httplib::Request&, httplib::Response& res,
                                   const httplib::ContentReader& read_body) {
    const std::size_t most = current->permit->max_bytes();
    bool too_long = false;
    const bool whole = read_body([&](const char* data, std::size_t length) {
      too_long = current_head.body.size() + length > most;
      if (!too_long) current_head.body.append(data, length);
      return !too_long;
    });
    if (!whole) {
      res.set_header("Connection", "close");
      return reply(res, too_long ? 413 : 400, library_reason(too_long ? 413 : 400));
    }
    send(routes_.answer(*current, current_head), res);
  });
  http_->Get(".*", [this](const httplib::Request&, httplib::Response& res) {
    send(routes_.answer(*current, current_head), res);
  });
  http_->Options(".*", [this](const httplib::Request&, httplib::Response& res) {
    send(routes_.answer(*current, current_head), res);
  });
  if (with_player_) http_->set_mount_point("/play", page_dir.string());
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
