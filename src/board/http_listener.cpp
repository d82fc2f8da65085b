#include "board/http_listener.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/http_target.h"
#include "board/text.h"
#include "platform/tapes/tape.h"

namespace board {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t io_threads = 2;
constexpr std::size_t chunk_bytes = 64 << 10;   // a body is read so much at a time
constexpr std::size_t buffer_bytes = 80 << 10;  // what a connection buffers beyond its body
constexpr std::size_t logged_bytes = 200;       // of a request's method and path
// After a refused body: how long and how much the board reads and throws away before it
// closes, so that the client reads the answer before the close resets the connection.
constexpr auto linger_time = std::chrono::seconds(1);
constexpr std::size_t linger_bytes = 256 << 10;

// A field of a log line: printable, and without spaces, so the fields stay apart.
std::string log_field(std::string_view text) {
  if (text.empty()) return "-";
  std::string field;
  for (const char c : printable(text, logged_bytes))
    field += c == ' ' ? std::string("\\x20") : std::string(1, c);
  return field;
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

bool all_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// What is wrong with a head the parser took, as the answer to it; none when nothing is.
std::optional<Response> refused_fields(const http::request_parser<http::buffer_body>& parser,
                                       std::size_t most_fields) {
  const auto& head = parser.get();
  std::size_t fields = 0;
  std::size_t lengths = 0;
  for (const auto& field : head) {
    ++fields;
    if (field.name() == http::field::content_length) {
      ++lengths;
      if (!all_digits(view(field.value()))) return Response::text(400, "a bad Content-Length");
    }
  }
  if (fields > most_fields) {
    return Response::text(431, "more than " + std::to_string(most_fields) + " header fields");
  }
  if (lengths > 1) return Response::text(400, "more than one Content-Length");
  if (head.count(http::field::content_encoding) > 0) {
    return Response::text(415, "send the tape as it is, without a Content-Encoding");
  }
  const auto coding = head.find(http::field::transfer_encoding);
  if (coding != head.end() && !beast::iequals(coding->value(), "chunked")) {
    return Response::text(400, "a Transfer-Encoding other than chunked");
  }
  return std::nullopt;
}

Response refusal_of(const beast::error_code& error) {
  if (error == http::error::header_limit)
    return Response::text(431, "the request head is too large");
  if (error == http::error::body_limit) {
    return BoardRoutes::from_outcome(Submissions::too_large());
  }
  return Response::text(400, "the request is no HTTP request the board takes");
}

}  // namespace

class Session;

struct HttpListener::State {
  State(BoardRoutes& the_routes, const ListenerBounds& the_bounds, TrustedProxies trusted,
        RequestLog& the_log)
      : routes(the_routes),
        bounds(the_bounds),
        proxies(std::move(trusted)),
        log(the_log),
        handlers(the_bounds.handler_threads) {}

  BoardRoutes& routes;
  const ListenerBounds bounds;
  const TrustedProxies proxies;
  RequestLog& log;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::thread_pool handlers;
  std::mutex lock;
  std::unordered_map<std::string, std::size_t> per_address;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  bool stopping = false;
  std::atomic<std::size_t> refused = 0;
  std::atomic<std::size_t> evicted = 0;

  void accept();
  std::shared_ptr<Session> longest_waiting();
  void closed(Session* session, const std::string& key);
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpListener::State& state, tcp::socket socket, std::string peer, std::string key)
      : state_(state),
        stream_(std::move(socket)),
        buffer_(buffer_bytes),
        chunk_(chunk_bytes),
        peer_(std::move(peer)),
        key_(std::move(key)) {}
  ~Session() { state_.closed(this, key_); }

  void start() { read_head(); }
  // Since when the connection has waited for a request head (a slow head, or a kept-alive
  // connection between requests); none once a head came. Read from the acceptor's strand.
  std::optional<SteadyClock::rep> waiting_since() const {
    const SteadyClock::rep since = head_since_.load();
    return since == 0 ? std::nullopt : std::optional(since);
  }
  // For a connection that arrives when every one is taken: this one goes if it still
  // waits for a head once the close comes to its strand (a head that just came stays).
  // A head begun and cut off is logged as the board's refusal; an idle one is no request.
  void evict() {
    head_since_ = 0;  // not chosen twice
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (!self->reading_head_) return;
      if (self->buffer_.size() > 0) {
        self->started_ = self->head_started_;  // the time it held the connection
        self->log_line(503, 0);
      }
      self->stream_.socket().close();
    });
  }
  // At the stop: a connection that waits for a request ends now; one being answered
  // ends once its answer is written.
  void stop() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (!self->answering_) self->stream_.socket().close();
    });
  }

 private:
  void read_head() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_.bounds.head_bytes));
    parser_->body_limit(platform::max_tape_bytes);
    request_ = {};
    routing_ = {};
    body_.clear();
    reading_head_ = true;
    head_started_ = SteadyClock::now();
    head_since_ = std::max<SteadyClock::rep>(1, head_started_.time_since_epoch().count());
    stream_.expires_after(state_.bounds.timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->on_head(error);
                            });
  }

  void on_head(beast::error_code error) {
    started_ = SteadyClock::now();
    reading_head_ = false;
    head_since_ = 0;
    if (error == http::error::end_of_stream || error == asio::error::operation_aborted) return;
    if (error == beast::error::timeout || error == asio::error::eof ||
        error == asio::error::connection_reset) {
      if (buffer_.size() > 0) log_line(408, 0);  // a head cut short
      return;
    }
    const auto& head = parser_->get();
    if (parser_->is_header_done()) {  // for the log line, whatever comes of it
      request_.method = std::string(head.method_string());
      request_.path = std::string(view(head.target()));
    }
    if (error) return send(refusal_of(error), true);
    if (std::optional<Response> refused = refused_fields(*parser_, state_.bounds.head_fields)) {
      return send(std::move(*refused), true);
    }
    std::optional<Target> target = decode_target(view(head.target()));
    if (!target) return send(Response::text(400, "a request target that is no plain path"), true);
    request_.path = std::move(target->path);
    request_.query = std::move(target->query);
    for (const auto& field : head)
      request_.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request_.peer = state_.proxies.client(peer_, request_.header("X-Forwarded-For"));
    const auto length = parser_->content_length();
    const std::optional<std::uint64_t> declared =
        length ? std::optional<std::uint64_t>(*length) : std::nullopt;
    const bool has_body = declared ? *declared > 0 : parser_->chunked();
    routing_ = state_.routes.route(request_, declared);
    if (routing_.refusal) return send(std::move(*routing_.refusal), true);
    if (!routing_.route->takes_tape) {
      if (has_body) return send(Response::text(400, "this address takes no body"), true);
      return answer();
    }
    if (!has_body) return answer();
    if (beast::iequals(head[http::field::expect], "100-continue")) {
      return write_continue();
    }
    start_body();
  }

  void write_continue() {
    static constexpr std::string_view go_on = "HTTP/1.1 100 Continue\r\n\r\n";
    stream_.expires_after(state_.bounds.timeout);
    asio::async_write(stream_, asio::buffer(go_on.data(), go_on.size()),
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        if (!error) self->start_body();
                      });
  }

  void start_body() {
    window_start_ = SteadyClock::now();
    window_bytes_ = 0;
    read_body();
  }

  // The body in windows of time, in each of which it must bring its share of bytes.
  void read_body() {
    const SteadyClock::duration window = state_.bounds.body_window;
    if (SteadyClock::now() - window_start_ >= window) {
      const std::size_t due =
          state_.bounds.min_body_rate * static_cast<std::size_t>(state_.bounds.body_window.count());
      if (window_bytes_ < due) {
        return send(Response::text(408, "the body came too slowly"), true);
      }
      window_start_ = SteadyClock::now();
      window_bytes_ = 0;
    }
    auto& body = parser_->get().body();
    body.data = chunk_.data();
    body.size = chunk_.size();
    // A body silent for the timeout is dropped before its window ends.
    stream_.expires_after(std::min<SteadyClock::duration>(
        window - (SteadyClock::now() - window_start_), state_.bounds.timeout));
    http::async_read_some(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                            self->on_body(error);
                          });
  }

  void on_body(beast::error_code error) {
    const std::size_t got = chunk_.size() - parser_->get().body().size;
    if (error == http::error::need_buffer) error = {};
    if (got > 0) {
      window_bytes_ += got;
      if (!routing_.permit->hold(body_.size() + got)) {
        return send(BoardRoutes::from_outcome(Submissions::busy_reading()), true);
      }
      body_.append(chunk_.data(), got);
    }
    if (error == beast::error::timeout) {
      log_line(408, 0);  // nothing came in the rest of the window; the stream is closed
      return;
    }
    if (error == asio::error::operation_aborted) return;
    if (error == asio::error::eof || error == http::error::partial_message) {
      log_line(400, 0);
      return;
    }
    if (error) return send(refusal_of(error), true);
    if (!parser_->is_done()) return read_body();
    request_.body = std::move(body_);
    answer();
  }

  // The routes run on the handler pool (a replay or a database may keep them); the
  // answer comes back to the connection's strand.
  void answer() {
    answering_ = true;
    stream_.expires_never();
    asio::post(state_.handlers, [self = shared_from_this()] {
      Response response = self->state_.routes.answer(self->routing_, self->request_);
      asio::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
        self->answering_ = false;
        self->routing_.permit.reset();  // the body's memory goes back
        const bool close = response.close || !self->parser_->keep_alive();
        self->send(std::move(response), close);
      });
    });
  }

  void send(Response answer, bool close) {
    close = close || answer.close;
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(answer.status));
    response_.set(http::field::content_type, answer.content_type);
    response_.set("X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : answer.headers) response_.set(name, value);
    response_.body() = std::move(answer.body);
    response_.keep_alive(!close);
    response_.prepare_payload();
    log_line(answer.status, response_.body().size());
    // A large answer (the browser build's files) may take a slow client as long as a
    // body of its size may take: the timeout, and the minimum rate for the rest.
    stream_.expires_after(
        state_.bounds.timeout +
        std::chrono::seconds(response_.body().size() / state_.bounds.min_body_rate));
    http::async_write(stream_, response_,
                      [self = shared_from_this(), close](beast::error_code error, std::size_t) {
                        self->on_sent(error, close);
                      });
  }

  void on_sent(beast::error_code error, bool close) {
    if (error) return;
    bool stopping = false;
    {
      const std::lock_guard hold(state_.lock);
      stopping = state_.stopping;
    }
    if (!close && !stopping) return read_head();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    lingered_ = 0;
    linger();
  }

  void linger() {
    stream_.expires_after(linger_time);
    stream_.async_read_some(asio::buffer(chunk_),
                            [self = shared_from_this()](beast::error_code error, std::size_t n) {
                              self->lingered_ += n;
                              if (!error && self->lingered_ < linger_bytes) self->linger();
                            });
  }

  void log_line(int status, std::size_t bytes) {
    state_.routes.answered(routing_.route, status);
    const double ms =
        std::chrono::duration<double, std::milli>(SteadyClock::now() - started_).count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", ms);
    state_.log.write(utc_time(now_ms()) + " " +
                     log_field(request_.peer.empty() ? peer_ : request_.peer) + " " +
                     log_field(request_.method) + " " + log_field(request_.path) + " " +
                     std::to_string(status) + " " + std::to_string(bytes) + " " + duration);
  }

  HttpListener::State& state_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::vector<char> chunk_;
  const std::string peer_;
  const std::string key_;
  std::optional<http::request_parser<http::buffer_body>> parser_;
  Request request_;
  Routing routing_;
  std::string body_;
  http::response<http::string_body> response_;
  SteadyClock::time_point started_ = SteadyClock::now();
  SteadyClock::time_point window_start_;
  std::size_t window_bytes_ = 0;
  std::size_t lingered_ = 0;
  bool answering_ = false;
  bool reading_head_ = false;
  SteadyClock::time_point head_started_;
  std::atomic<SteadyClock::rep> head_since_ = 0;
};

void HttpListener::State::accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (!error) {
      beast::error_code ignored;
      const std::string peer = socket.remote_endpoint(ignored).address().to_string();
      // A trusted proxy brings many clients over its connections: no bound of its own.
      const std::string key = proxies.trusts(peer) ? std::string() : address_key(peer);
      std::shared_ptr<Session> session;
      std::shared_ptr<Session> goes;
      {
        const std::lock_guard hold(lock);
        bool full = !key.empty() && per_address[key] >= bounds.per_address;
        // Every connection taken: the one that has waited longest for a request makes
        // room, so connections held open without a request (from however many addresses)
        // never keep out a client that sends one.
        if (!full && !stopping && sessions.size() >= bounds.max_connections) {
          goes = longest_waiting();
          full = goes == nullptr;
        }
        if (!full && !stopping) {
          if (!key.empty()) ++per_address[key];
          session = std::make_shared<Session>(*this, std::move(socket), peer, key);
          sessions.emplace(session.get(), session);
        }
      }
      if (goes) {
        goes->evict();
        ++evicted;
      }
      if (session) {
        session->start();
      } else {
        ++refused;
        // NOLINTNEXTLINE(bugprone-use-after-move): moved only into a session, and there is none
        socket.close(ignored);
      }
    }
    accept();
  });
}

// Under `lock`. A session in the map is alive while the lock is held (its destructor
// takes the lock to leave the map), so its raw pointer is read; only the one chosen is
// locked, and released by the caller after the lock: none goes while the lock is held.
std::shared_ptr<Session> HttpListener::State::longest_waiting() {
  Session* oldest = nullptr;
  SteadyClock::rep oldest_since = 0;
  for (const auto& [raw, weak] : sessions) {
    const std::optional<SteadyClock::rep> since = raw->waiting_since();
    if (since && (oldest == nullptr || *since < oldest_since)) {
      oldest = raw;
      oldest_since = *since;
    }
  }
  return oldest == nullptr ? nullptr : sessions[oldest].lock();
}

void HttpListener::State::closed(Session* session, const std::string& key) {
  const std::lock_guard hold(lock);
  sessions.erase(session);
  if (!key.empty()) {
    const auto count = per_address.find(key);
    if (count != per_address.end() && --count->second == 0) per_address.erase(count);
  }
  if (stopping && sessions.empty()) io.stop();
}

HttpListener::HttpListener(BoardRoutes& routes, const ListenerBounds& bounds,
                           TrustedProxies proxies, RequestLog& log)
    : state_(std::make_unique<State>(routes, bounds, std::move(proxies), log)) {}

HttpListener::~HttpListener() = default;

int HttpListener::bind(const std::string& address, int port, std::string& problem) {
  beast::error_code error;
  const asio::ip::address ip = asio::ip::make_address(address, error);
  if (error) {
    problem = address + " is no IP address";
    return -1;
  }
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = state_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  // Another board on the same port is an error, not a second listener sharing it.
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    problem = error.message();
    return -1;
  }
  return acceptor.local_endpoint().port();
}

void HttpListener::serve() {
  // Work stays until stop(): the pool's answers come back to the connections' strands.
  auto work = asio::make_work_guard(state_->io);
  state_->accept();
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < io_threads; ++i) threads.emplace_back([this] { state_->io.run(); });
  state_->io.run();
  for (std::thread& thread : threads) thread.join();
  state_->handlers.join();
}

void HttpListener::stop() {
  asio::post(state_->io, [state = state_.get()] {
    beast::error_code ignored;
    state->acceptor.close(ignored);
    std::vector<std::shared_ptr<Session>> open;
    {
      const std::lock_guard hold(state->lock);
      state->stopping = true;
      for (const auto& [raw, weak] : state->sessions) {
        if (auto session = weak.lock()) open.push_back(std::move(session));
      }
      if (state->sessions.empty()) state->io.stop();
    }
    for (const auto& session : open) session->stop();
  });
}

ListenerCounts HttpListener::counts() const {
  const std::lock_guard hold(state_->lock);
  return {state_->sessions.size(), state_->refused.load(), state_->evicted.load()};
}

}  // namespace board
