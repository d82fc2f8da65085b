// ADDRESS:PORT as the board is told to listen: 127.0.0.1:8370, [::1]:8370, 0.0.0.0:80;
// port 0 lets the system pick a free one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace board {

struct ListenAddress {
  std::string host;
  int port;
};

std::optional<ListenAddress> parse_listen_address(std::string_view text);

}  // namespace board
