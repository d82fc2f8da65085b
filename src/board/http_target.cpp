/*
 * Splits a request target at its first '?' and turns the percent-escapes of both halves into
 * bytes. decode_target() cuts the query into pairs, and decoded() handles the path and each name
 * and value, so one bad piece refuses the whole target.
 */
#include "board/http_target.h"

namespace board {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `plus_is_space` in a query, where a form's spaces come as '+'.
std::optional<std::string> decoded(std::string_view text, bool plus_is_space) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_digit(text[i + 1]);
      const int low = hex_digit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plus_is_space) {
      c = ' ';
    }
    // Tested after decoding, so "%00" is refused like a raw NUL. The cast keeps bytes from 0x80
    // up, as in UTF-8, from counting as negative and being refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    out += c;
  }
  return out;
}

}  // namespace

std::optional<Target> decode_target(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  const std::size_t question = target.find('?');
  const std::optional<std::string> path = decoded(target.substr(0, question), false);
  if (!path) return std::nullopt;
  Target decoded_target{*path, {}};
  std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  while (!query.empty()) {
    // Cut at '&' and '=' before decoding, so escaped ones stay data: "a=1%262&b" gives a = "1&2"
    // and b = "".
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const auto name = decoded(pair.substr(0, equals), true);
    const auto value = decoded(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    if (!name || !value) return std::nullopt;
    decoded_target.query.emplace(*name, *value);
  }
  return decoded_target;
}

}  // namespace board
