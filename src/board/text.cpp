/*
 * Converts text on its way out of the board, and names on their way back in. utf8_name turns code
 * page 437 into UTF-8, and name_from_utf8 reverses it and checks its result by converting it
 * forward again. The escaping functions each serve one destination and work byte by byte:
 * characters beyond ASCII pass unchanged through the JSON and HTML ones, while the URL and log
 * ones escape each of their bytes.
 */
#include "board/text.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/input/cp437.h"

namespace board {
namespace {

// What the font shows for codes 0 to 31 and 127.
constexpr std::array<char32_t, 32> control_symbols = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //   ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ← ∟ ↔ ▲ ▼
};
constexpr char32_t house_symbol = 0x2302;  // ⌂, code 127

// Writes one to three bytes, so `c` must not exceed 0xFFFF. For example 0x263A becomes E2 98 BA.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string utf8_name(std::string_view cp437) {
  std::string out;
  for (const char byte : cp437) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control codes.
    const auto code = static_cast<unsigned char>(byte);
    if (code < control_symbols.size()) {
      append_utf8(out, control_symbols[code]);
    } else if (code == 0x7F) {
      append_utf8(out, house_symbol);
    } else if (code >= 0x80) {
      append_utf8(out, platform::cp437_upper_half[code - 0x80]);
    } else {
      out += byte;
    }
  }
  return out;
}

std::optional<std::string> name_from_utf8(std::string_view utf8) {
  std::string name;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone gives the length. A stray continuation byte counts as 2 and a character
    // cut off at the end gives a shorter piece; the comparison at the end refuses what slips
    // through.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view one = utf8.substr(i, length);
    std::string code = platform::cp437_from_utf8(one);
    // Tries the symbols of the control codes when the platform's table has no answer: a heart, E2
    // 99 A5, comes back as code 3. It starts at 1 because code 0 is shown as a space, which
    // belongs to 0x20.
    for (int control = 1; code.empty() && control < 0x80; ++control) {
      if (utf8_name(std::string(1, static_cast<char>(control))) == one) {
        code = std::string(1, static_cast<char>(control));
      }
    }
    if (code.size() != 1) return std::nullopt;
    name += code;
    i += length;
  }
  // Each character once, as utf8_name writes it (no overlong or stray bytes).
  if (utf8_name(name) != utf8) return std::nullopt;
  return name;
}

std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      // Escaping <, > and & as well lets the string stand inside a script element of a page.
      out += c;
    } else if (code < 0x20 || code == 0x7F || c == '<' || c == '>' || c == '&') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Goes over the input once, so the ampersands it writes are not escaped again. Text that is
// already escaped would be, so call it once, where the text enters the page.
std::string html_escaped(std::string_view utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string url_escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    // isalnum follows the locale, so the bound keeps letters beyond ASCII out. The slash is
    // escaped too, which keeps a name within one segment: A/B becomes A%2FB.
    if ((std::isalnum(code) != 0 && code < 0x80) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", code);
      out += escape;
    }
  }
  return out;
}

// `most` counts bytes of the input, not of the result: each may grow to four characters, so 300
// bytes can give 1200 and the dots. Escaping the backslash keeps a typed \x41 distinct from an
// escaped byte.
std::string printable(std::string_view text, std::size_t most) {
  std::string out;
  for (const char c : text.substr(0, most)) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code > 0x7E || c == '\\') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", code);
      out += escape;
    } else {
      out += c;
    }
  }
  return text.size() > most ? out + "..." : out;
}

// Expects a time from 1970 on, since the remainder of a negative one would be negative. 1500 gives
// second 1 and .500.
std::string utc_time(std::int64_t ms_since_1970) {
  const std::time_t seconds = static_cast<std::time_t>(ms_since_1970 / 1000);
  std::tm parts{};
  // gmtime_r fills the caller's own struct, where gmtime would share one buffer between threads.
  gmtime_r(&seconds, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(ms_since_1970 % 1000));
  return text;
}

}  // namespace board
