// The board's HTTP side: the API, the page and the browser build, on the HTTP library's
// connection handling with bounds on bodies, time and connections, one log line a request.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "board/board_routes.h"

namespace httplib {
class Server;
}

namespace board {

struct ServerBounds {
  int timeout_s;                // a connection silent for so long is dropped
  std::size_t max_connections;  // served at once
};

class BoardServer {
 public:
  // `page_dir`: the browser build served at /play/ (empty: none).
  BoardServer(BoardRoutes& routes, const ServerBounds& bounds,
              const std::filesystem::path& page_dir, std::FILE* log);
  ~BoardServer();

  // The port bound (the one given, or the one the system picked for 0); -1 on failure.
  int bind(const std::string& address, int port);
  // Serves until stop(); the requests under way are finished before it returns.
  void serve();
  // From any thread (a signal's).
  void stop();

 private:
  void listen_routes(const std::filesystem::path& page_dir);

  BoardRoutes& routes_;
  const bool with_player_;
  std::FILE* log_;
  std::unique_ptr<httplib::Server> http_;
  int listening_socket_ = -1;
};

}  // namespace board
