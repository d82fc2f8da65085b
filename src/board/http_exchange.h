// A request as the board's handlers see it and the answer they give, apart from the
// listener that reads and writes them on a connection.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/text.h"

namespace board {

inline constexpr const char* plain_text = "text/plain; charset=utf-8";
inline constexpr const char* json_type = "application/json";

struct Request {
  std::string method;
  std::string path;                               // decoded, without the query
  std::multimap<std::string, std::string> query;  // decoded names and values
  std::vector<std::pair<std::string, std::string>> headers;
  std::string peer;                   // the client's address, as the rate limit keys it
  std::string body;                   // for the tape route only
  std::vector<std::string> captures;  // the route pattern's groups

  // The first field of that name (names compare without case).
  std::optional<std::string_view> header(std::string_view name) const {
    for (const auto& [field, value] : headers) {
      if (std::ranges::equal(field, name,
                             [](char a, char b) { return (a | 0x20) == (b | 0x20); })) {
        return value;
      }
    }
    return std::nullopt;
  }
  std::optional<std::string_view> parameter(const std::string& name) const {
    const auto found = query.find(name);
    if (found == query.end()) return std::nullopt;
    return found->second;
  }
};

struct Response {
  int status = 200;
  std::string content_type = plain_text;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool close = false;  // the connection ends after it (a body left unread)

  std::optional<std::string_view> header_value(std::string_view name) const {
    for (const auto& [field, value] : headers) {
      if (field == name) return value;
    }
    return std::nullopt;
  }
  // One line of text; a refusal or failure (400 and up) as JSON, {"error": "line"}, so
  // that a client tells the board's own answer from a proxy's (nginx's HTML 413, say) and
  // drops a tape only when the board refused it.
  static Response text(int status, const std::string& line) {
    if (status < 400) return {status, plain_text, line + "\n", {}, false};
    return {status, json_type, "{\"error\":" + json_string(line) + "}\n", {}, false};
  }
};

}  // namespace board
