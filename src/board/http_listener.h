// The board's connections: HTTP/1.1 on Boost.Beast over asio, a few threads that only
// move bytes, and a pool that runs the routes. Whatever a client holds is bounded: the
// head's bytes, fields and time; a body only where a route takes one, at a minimum rate,
// with its memory taken as it comes; connections at once, in all and per address (an
// IPv4 address, an IPv6 /64). A refused body closes its connection before more is read;
// pipelined requests are answered in order. One log line a request.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "board/board_routes.h"
#include "board/client_address.h"
#include "board/request_log.h"

namespace board {

struct ListenerBounds {
  std::chrono::seconds timeout;       // for a request's whole head, a write, a silent body
  std::size_t max_connections;        // at once, in all
  std::size_t per_address;            // at once from one address (a trusted proxy: no bound)
  std::size_t handler_threads;        // requests answered at once
  std::size_t head_bytes = 16 << 10;  // the request line and fields together
  std::size_t head_fields = 64;
  std::size_t min_body_rate = 4 << 10;  // bytes a second, over each window
  std::chrono::seconds body_window{5};
};

// What the listener counts, for /metrics.
struct ListenerCounts {
  std::size_t connections;
  std::size_t refused_connections;
  std::size_t evicted_connections;  // closed, waiting for a request, to make room
};

class HttpListener {
 public:
  HttpListener(BoardRoutes& routes, const ListenerBounds& bounds, TrustedProxies proxies,
               RequestLog& log);
  ~HttpListener();

  // The port bound (the one given, or the one the system picked for 0); -1 on failure,
  // with the reason in `problem`.
  int bind(const std::string& address, int port, std::string& problem);
  // Serves until stop(); the requests being answered are finished before it returns,
  // every other connection is closed at once.
  void serve();
  // From any thread (a signal's).
  void stop();
  ListenerCounts counts() const;

  struct State;  // the sockets and threads, in the source file

 private:
  std::unique_ptr<State> state_;
};

}  // namespace board
