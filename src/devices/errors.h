// The fixed set of failures, and the ways out of the program.
// Services fail by throwing; the program's top level reports and ends.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace devices {

enum class Error : std::uint8_t {
  illegal_function_call,
  file_not_found,
  input_past_end_of_file,
  bad_file_mode,
  overflow,
};

// One row per error, in the enum's order.
constexpr std::array<std::string_view, 5> error_messages = {
    "Illegal function call", "File not found", "Input past end of file",
    "Bad file mode",         "Overflow",
};
constexpr std::string_view message(Error error) { return error_messages[static_cast<int>(error)]; }

// Thrown by a failing service; the top level reports it (message, key wait, exit status 1).
// `where` names the failing operation for the report's location suffix (empty: none known);
// it is a string literal, so it outlives the throw.
struct Failure {
  Error error;
  std::string_view where = {};
};
[[noreturn]] inline void fail(Error error, std::string_view where = {}) {
  throw Failure{error, where};
}

// Thrown by check_break when Ctrl+Break was struck.
struct BreakRequest {};

// How the program ends without an error report of its own.
enum class Ending : std::uint8_t {
  esc,         // Esc during the flight
  quit,        // window closed, SIGINT, SIGTERM
  tape_end,    // a replayed tape ran out where a key was needed
  read_limit,  // a replay made as many reads as it may
};
// Thrown to leave the program at once; files are closed on the way out.
struct ProgramEnd {
  Ending how;
};

}  // namespace devices
