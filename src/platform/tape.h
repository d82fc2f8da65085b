// Tapes: recorded key strokes, each with the read number at which it is released.
//   READ TOKEN...   e.g.  12 "Ab 1" enter   or   300 ext:72 char:27 ctrl-break
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TapeEntry {
  std::uint64_t read;  // the non-waiting read number before which it is released
  bool ctrl_break;     // not a stroke: sets the break flag
  std::string bytes;   // the key string (1 byte, or 0 + scan code)
};
using Tape = std::vector<TapeEntry>;

// The largest tape file a reader accepts. Its bound is memory: the costliest tape is one
// long quoted text, an entry per byte, and a growing vector briefly holds room for three
// entries per entry; a quarter of the memory per entry keeps every tape within it.
constexpr std::size_t max_tape_memory_bytes = 256 * 1024 * 1024;
constexpr std::size_t max_tape_bytes = max_tape_memory_bytes / (4 * sizeof(TapeEntry));

struct TapeError : std::runtime_error {
  using std::runtime_error::runtime_error;  // "line N: what is wrong"
};

Tape parse_tape(std::string_view text);     // throws TapeError
std::string format_tape(const Tape& tape);  // one line per entry, parse_tape reads it back

}  // namespace platform
