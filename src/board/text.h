// The board's text out: names as UTF-8 from the game's code page 437, and the escapes
// of JSON and HTML, so that no name can close a string or open a tag wherever it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

// Each byte as its code page 437 character; the control codes as the symbols the
// game's font draws for them.
std::string utf8_name(std::string_view cp437);
// The name whose utf8_name this is; none when it is no name's.
std::optional<std::string> name_from_utf8(std::string_view utf8);
// A JSON string, quotes included; <, >, & and every control character as \uXXXX.
std::string json_string(std::string_view utf8);
// Text for HTML content or a quoted attribute.
std::string html_escaped(std::string_view utf8);
// A path segment: every byte but letters, digits and -._~ as %XX, so that a name's bytes
// come back as they are when the path is decoded.
std::string url_escaped(std::string_view bytes);
// At most `most` bytes of text for a log line or a plain answer: every byte outside
// printable ASCII (and the backslash) as \xNN, so that nothing sent can forge a line or
// put bytes in an answer that are no text; "..." when cut.
std::string printable(std::string_view text, std::size_t most);
// 2026-12-26T09:45:40.123Z
std::string utc_time(std::int64_t ms_since_1970);

}  // namespace board
