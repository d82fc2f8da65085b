// The command line of trench-headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/tapes/tape_input.h"

namespace runner {

struct Options {
  std::optional<std::string> tape;    // none (or "-"): no keys
  std::optional<std::string> trace;   // JSON Lines, one object per flight frame
  std::optional<std::string> frames;  // directory for NNNNNN.bin colour-number dumps
  std::optional<std::string> png;     // directory for NNNNNN.png pictures
  std::uint64_t max_reads = platform::default_max_reads;
  bool flight_only = false;      // one flight on a fresh screen, no title or high-score screen
  bool reduce_flashing = false;  // the frames and PNGs as the player sees them with reduce-flashing
  // Where the game's files are (the program's choice, not an option); empty: the current
  // folder. The tape and the outputs are named from the current folder all the same.
  std::filesystem::path game_folder;
};

constexpr std::string_view usage_text =
    "Usage: trench-headless [--tape FILE] [--trace FILE] [--frames DIR] [--png DIR]\n"
    "                       [--max-reads N] [--flight-only] [--reduce-flashing]\n";
// What --help says after the usage.
inline std::string help_text() {
  return "Plays the game without a window, keys from a tape, in the current folder (which\n"
         "holds ql.pic and scores.txt); the last line on stdout says how the run ended.\n"
         "  --tape FILE      the keys (\"-\" or none: no keys)\n"
         "  --trace FILE     what each flight frame did, as JSON Lines\n"
         "  --frames DIR     each flight frame and high-score repaint (not the title or the\n"
         "                   name prompt) as DIR/NNNNNN.bin, one colour number a pixel\n"
         "  --png DIR        the same pictures as DIR/NNNNNN.png\n"
         "  --max-reads N    end after N key reads (default " +
         std::to_string(platform::default_max_reads) +
         ")\n"
         "  --flight-only    one flight on a fresh screen, no title or high-score screen\n"
         "  --reduce-flashing  the frames and PNGs as the game shows them with reduced\n"
         "                   flashing (the trace and the game are the same either way)\n";
}

// What is wrong with a command line; the program prints it with the usage and exits with 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name; throws UsageError.
Options parse_options(std::span<const std::string_view> args);

}  // namespace runner
