// Tapes: recorded key strokes, each with the read number at which it is released.
//   READ TOKEN...   e.g.  12 "Ab 1" enter   or   300 ext:72 char:27 ctrl-break
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_store.h"

namespace platform {

struct TapeEntry {
  std::uint64_t read;  // the non-waiting read number before which it is released
  bool ctrl_break;     // not a stroke: sets the break flag
  std::string bytes;   // the key string (1 byte, or 0 + scan code)
};
using Tape = std::vector<TapeEntry>;

// What a reader accepts. The bound is memory: the file's text while it is read, and its
// entries, one per key (a long quoted text is the costliest kind, an entry per byte). A
// growing list of entries briefly holds its old and its new room, three entries' room
// for each entry at the most. The text limit leaves room for a whole game's recording
// (a steering stroke every frame for hours); the entry limit keeps the rest in bounds.
constexpr std::size_t max_tape_memory_bytes = 240 * 1024 * 1024;
constexpr std::size_t max_tape_bytes = 16 * 1024 * 1024;
constexpr std::size_t max_tape_entries =
    (max_tape_memory_bytes - max_tape_bytes) / (3 * sizeof(TapeEntry));

struct TapeError : std::runtime_error {
  using std::runtime_error::runtime_error;  // "line N: what is wrong"
};

// Where a reader puts the entries it reads, in tape order.
class TapeEntries {
 public:
  virtual ~TapeEntries() = default;
  // Most lines hold one entry: room for about this many spares the copies of growing.
  virtual void expect(std::size_t entries) = 0;
  virtual void add(std::uint64_t read, bool ctrl_break, std::string_view key) = 0;
  virtual std::size_t size() const = 0;
};

Tape parse_tape(std::string_view text);                             // throws TapeError
void parse_tape_into(std::string_view text, TapeEntries& entries);  // throws TapeError

// A tape file as a store read it, with at most max_tape_bytes: the tape it holds, or a
// TapeError that names the file as `name` ("the tape NAME is larger than ... bytes",
// "NAME: line 3: unknown key: up2"). Every program that replays a tape reads it so.
Tape tape_of_file(const FileRead& read, std::string_view name);
void read_tape_file(const FileRead& read, std::string_view name, TapeEntries& entries);
std::string format_tape(const Tape& tape);  // one line per entry, parse_tape reads it back

}  // namespace platform
